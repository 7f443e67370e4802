// The folders of the program's own data on Linux: where the page's storage (the
// practice log and flight time) lives must not move between starts, or a learner's
// records would seem lost.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "folder_probe.h"
#include "page_storage.h"
#include "scratch.h"
#include "user_folders.h"

namespace {

TEST(UserFolders, PageDataFollowsTheXdgDataFolderElseTheHomeFolder) {
  struct Case {
    std::optional<std::string> home, data_home;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {"/home/kim", std::nullopt, "/home/kim/.local/share/kr.harben.drone"},
      {"/home/kim", "/data", "/data/kr.harben.drone"},
      {"/home/kim", "", "/home/kim/.local/share/kr.harben.drone"},
      {"/home/kim", "data", "/home/kim/.local/share/kr.harben.drone"},
      {std::nullopt, "/data", "/data/kr.harben.drone"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"home/kim", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ScratchOs os;
    os.vars.clear();
    if (c.home) os.vars["HOME"] = *c.home;
    if (c.data_home) os.vars["XDG_DATA_HOME"] = *c.data_home;
    EXPECT_EQ(app_data_folder(os), c.folder) << c.home.value_or("-") << " " << c.data_home.value_or("-");
  }
}

// The records go below the desktop's Documents folder as xdg-user-dirs names it;
// an entry that names no absolute folder would put them wherever the program was
// started, where the learner never finds them.
TEST(UserFolders, DocumentsFollowTheUserDirsEntryElseTheHomeFolder) {
  struct Case {
    std::optional<std::string> user_dirs;
    std::string folder;  // "~" for the home folder
  };
  const Case cases[] = {
      {std::nullopt, "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/문서\"\n", "~/문서"},
      {"XDG_DOCUMENTS_DIR=\"/data/문서\"", "/data/문서"},
      {"XDG_DOCUMENTS_DIR=\"문서\"\n", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/문서/\"\n", "~/문서"},
      {"XDG_DOCUMENTS_DIR=\"/\"\n", "/"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DOCUMENTS_DIR=\"$HOME/문서\"\n", "~/문서"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/문서\"\nXDG_DOCUMENTS_DIR=\"docs\"\n", "~/문서"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/문서\n", "~/Documents"},  // no closing quote
      {"XDG_DOCUMENTS_DIR=\"\"\n", "~/Documents"},
      {"# XDG_DOCUMENTS_DIR=\"/data/old\"\n", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/문서\"\r\n", "~/문서"},
  };
  for (const Case& c : cases) {
    ScratchOs os;
    if (c.user_dirs) put_file(os.vars.at("XDG_CONFIG_HOME") + "/user-dirs.dirs", *c.user_dirs);
    std::string home = os.vars.at("HOME");
    std::string expected = c.folder[0] == '~' ? home + c.folder.substr(1) : c.folder;
    EXPECT_EQ(documents_folder(os), expected) << c.user_dirs.value_or("-");
  }
}

// The web engine keeps the page's storage in memory only when its folder cannot
// take files, and says nothing: the program must find out for itself.
TEST(UserFolders, AFolderTakesFilesOnlyWhenOneCanBeMadeInIt) {
  struct Case {
    const char* what;
    void (*prepare)(ScratchOs& os, const std::string& folder);
    bool takes;
  };
  const Case cases[] = {
      {"missing, created", [](ScratchOs&, const std::string&) {}, true},
      {"a stale probe inside", [](ScratchOs&, const std::string& f) { put_file(f + "/.write-probe", "x"); }, true},
      {"a file in its place", [](ScratchOs&, const std::string& f) { put_file(f, "x"); }, false},
      {"a file in place of its parent", [](ScratchOs&, const std::string& f) {
         put_file(f.substr(0, f.rfind('/')), "x");
       }, false},
      {"writes refused", [](ScratchOs& os, const std::string& f) { os.refuse_writes_to = f + "/.write-probe"; }, false},
      {"a disk with a few blocks left", [](ScratchOs& os, const std::string&) {
         os.torn_writes = 16384;
         os.torn_write_error = ENOSPC;
       }, false},
  };
  for (const Case& c : cases) {
    ScratchOs os;
    std::string folder = os.vars.at("HOME") + "/.local/share/kr.harben.drone";
    c.prepare(os, folder);
    EXPECT_EQ(folder_takes_files(os, folder, 1048576), c.takes) << c.what;
    EXPECT_FALSE(exists(folder + "/.write-probe")) << c.what;
  }
}

// The engine writes the page's storage into a folder of its own inside the data
// folder; a folder or database there, or the files SQLite keeps beside it, that
// another user left behind (a start with sudo) or a restored backup made read-only
// loses every run's log as silently.
TEST(UserFolders, PageStorageIsKeptOnlyWhereTheEngineCanWriteIt) {
  struct Case {
    const char* what;
    void (*prepare)(ScratchOs& os, const std::string& data);
    bool kept;
  };
  const Case cases[] = {
      {"a new data folder", [](ScratchOs&, const std::string&) {}, true},
      {"a database from an earlier start", [](ScratchOs&, const std::string& d) {
         put_file(page_storage_database(d), "x");
       }, true},
      {"the data folder itself refuses files", [](ScratchOs& os, const std::string& d) {
         os.refuse_writes_to = d + "/.write-probe";
       }, true},
      {"the engine's folder refuses files", [](ScratchOs& os, const std::string& d) {
         os.refuse_writes_to = page_storage_folder(d) + "/.write-probe";
       }, false},
      {"a file in place of the engine's folder", [](ScratchOs&, const std::string& d) {
         put_file(page_storage_folder(d), "x");
       }, false},
      {"a read-only database", [](ScratchOs&, const std::string& d) {
         put_file(page_storage_database(d), "x");
         chmod(page_storage_database(d).c_str(), 0444);
       }, false},
      // SQLite then opens the database for reading only.
      {"a read-only write-ahead log beside it", [](ScratchOs&, const std::string& d) {
         put_file(page_storage_database(d), "x");
         put_file(page_storage_database(d) + "-wal", "x");
         chmod((page_storage_database(d) + "-wal").c_str(), 0444);
       }, false},
      {"a read-only index of the log beside it", [](ScratchOs&, const std::string& d) {
         put_file(page_storage_database(d), "x");
         put_file(page_storage_database(d) + "-shm", "x");
         chmod((page_storage_database(d) + "-shm").c_str(), 0444);
       }, false},
  };
  for (const Case& c : cases) {
    ScratchOs os;
    std::string data = os.vars.at("HOME") + "/.local/share/kr.harben.drone";
    c.prepare(os, data);
    EXPECT_EQ(page_storage_kept(os, data, 1048576), c.kept) << c.what;
  }
}

}  // namespace
