/*
 * Drives the record store end to end through a ScratchOs. session_save checks a page's JSON text,
 * names it, and writes it to a temporary file that is renamed into place. sessions_list walks the
 * records folder for summaries, session_read returns a named file's text, and sessions_open makes
 * the folder and hands it to the file manager. Each test gets a fresh scratch home, and many
 * switch on ScratchOs failure fields or plant links, devices and pipes. They show which message
 * each failure yields and that nothing is written or read outside the records folder.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "scratch.h"
#include "sessions.h"

namespace {

// A page-written record: members in the page's order, compact.
std::string page_record(const std::string& session = "3f2a9c4e-1b2d-4c5e-9f00-123456789abc",
                        const std::string& learner = "홍길동", const std::string& stamp = "2026-03-07T09:05:03") {
  // The record is built by hand as compact text rather than through a JSON library, so tests can
  // compare saved and read bytes exactly against it.
  return R"({"schema":"harben.sim.session/1","product":"drone","session":")" + session +
         R"(","started_local":")" + stamp + R"(","learner":{"name":")" + learner +
         R"("},"app":{"device":"d","version":"0.1.2"},"mode":"exam","settings":{"wind":"1","sky":"day","side":"rand"},)"
         R"("result":{"passed":true,"fail":null,"sec":312,"items":[]},"track":{"cols":["t","x","y","z","yaw","item"],"rows":[[0.5,1,2,3,-0.12,0]]}})";
}

// A valid record padded with white space to exactly `bytes` bytes.
std::string record_of_size(size_t bytes) {
  std::string text = page_record();
  // The spaces go before the closing brace, keeping the JSON valid. `bytes` must be at least the
  // unpadded length, as 2097152 and 2097153 are.
  text.insert(text.size() - 1, bytes - text.size(), ' ');
  return text;
}

// Each test gets a fresh ScratchOs, so its temporary home and failure fields start clean.
class Sessions : public ::testing::Test {
 protected:
  ScratchOs os;
  // This is where the default page_record lands: the stamp's date as the folder, then the time
  // 090503, the learner's name and the first eight characters of the session.
  std::string saved_path() const { return os.records() + "/2026-03-07/090503_홍길동_3f2a9c4e.json"; }
};

TEST_F(Sessions, SaveWritesTheTextUnchangedUnderItsOwnName) {
  std::string text = page_record();
  // session_save returns the full path it chose, and the stored bytes must equal the page's text
  // with no reformatting.
  auto saved = session_save(os, text);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved.value(), saved_path());
  EXPECT_EQ(slurp(saved_path()), text);
  EXPECT_FALSE(exists(saved_path() + ".tmp"));
  // On the disk before it takes the record's name, so a power cut cannot leave it empty.
  EXPECT_EQ(os.durable_writes, std::vector<std::string>{saved_path() + ".tmp"});
}

TEST_F(Sessions, SaveRefusesWithTheStoreMessages) {
  struct Case { std::string text; std::string error; };
  // A text that is not one complete JSON value is refused, even when only trailing bytes or a NUL
  // follow. The schema must be a string that begins exactly with the record prefix and carries a
  // slash and suffix. The session must keep some character once filtered, and more than 2097152
  // bytes is too large. A case with an empty error must save: "--" keeps both hyphens.
  const Case cases[] = {
      {"{", "기록을 읽지 못했어요"},
      {page_record() + "x", "기록을 읽지 못했어요"},
      {page_record() + std::string("\0x", 2), "기록을 읽지 못했어요"},
      {"[1]", "기록 형식이 아니에요"},
      {R"({"session":"abc"})", "기록 형식이 아니에요"},
      {R"({"schema":1,"session":"abc"})", "기록 형식이 아니에요"},
      {R"({"schema":"Harben.sim.session/1","session":"abc"})", "기록 형식이 아니에요"},
      {R"({"schema":"harben.sim.session","session":"abc"})", "기록 형식이 아니에요"},
      {R"({"schema":"x.harben.sim.session/1","session":"abc"})", "기록 형식이 아니에요"},
      {R"({"schema":"harben.sim.session/1"})", "기록 번호가 없어요"},
      {R"({"schema":"harben.sim.session/1","session":"--"})", "", },
      {R"({"schema":"harben.sim.session/1","session":"..."})", "기록 번호가 없어요"},
      {record_of_size(2097153), "기록이 너무 커요"},
  };
  for (const Case& c : cases) {
    auto saved = session_save(os, c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(saved.ok()) << c.text;
      continue;
    }
    ASSERT_FALSE(saved.ok()) << c.text.substr(0, 80);
    EXPECT_EQ(saved.error(), c.error) << c.text.substr(0, 80);
  }
  // Only the one valid document left anything behind.
  EXPECT_TRUE(exists(os.records() + "/0000-00-00/000000_익명_--.json"));
  // None of the refused cases made a stamped date folder.
  EXPECT_FALSE(exists(os.records() + "/2026-03-07"));
}

TEST_F(Sessions, SizeLimitIsExact) {
  // Exactly 2097152 bytes is the largest size allowed, and the listing still includes a record of
  // that size.
  std::string largest = record_of_size(2097152);
  auto saved = session_save(os, largest);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(slurp(saved.value()).size(), 2097152u);
  auto listed = sessions_list(os);
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed.value().size(), 1u);
}

TEST_F(Sessions, SavingTwiceReplacesAndARecordWithoutStampOrLearnerStillLands) {
  ASSERT_TRUE(session_save(os, page_record()).ok());
  std::string second = page_record();
  // The record keeps the same session, stamp and learner, so it gets the same name. The second
  // save must replace the first rather than add a file.
  second.replace(second.find("\"sec\":312"), 9, "\"sec\":999");
  ASSERT_TRUE(session_save(os, second).ok());
  EXPECT_EQ(slurp(saved_path()), second);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(os.records() + "/2026-03-07"), {}), 1);

  // Only the schema prefix is checked, so version 2 saves too. With no stamp or learner, the place
  // falls back to zeros and the default label.
  auto bare = session_save(os, R"({"schema":"harben.sim.session/2","session":"x1"})");
  ASSERT_TRUE(bare.ok()) << bare.error();
  EXPECT_EQ(bare.value(), os.records() + "/0000-00-00/000000_익명_x1.json");
}

TEST_F(Sessions, FailedRenameKeepsTheOldRecordAndRemovesTheTemporaryFile) {
  std::string first = page_record();
  ASSERT_TRUE(session_save(os, first).ok());
  std::string second = page_record();
  second.replace(second.find("\"sec\":312"), 9, "\"sec\":777");
  os.fail_rename = EBUSY;
  auto saved = session_save(os, second);
  ASSERT_FALSE(saved.ok());
  // EBUSY has no Korean wording of its own, so only the system's text and code come back.
  EXPECT_EQ(saved.error(), "Device or resource busy (os error 16)");
  EXPECT_EQ(slurp(saved_path()), first);
  EXPECT_FALSE(exists(saved_path() + ".tmp"));

  // With renames working again, the same text saves over the old record.
  os.fail_rename = 0;
  ASSERT_TRUE(session_save(os, second).ok());
  EXPECT_EQ(slurp(saved_path()), second);
  EXPECT_FALSE(exists(saved_path() + ".tmp"));
}

TEST_F(Sessions, AFailedSaveSaysWhyInKoreanAndLeavesNoTemporaryFile) {
  struct Case { int code; bool torn_write; std::string error; };
  const Case cases[] = {
      {ENOSPC, true, "저장 공간이 부족해요 — No space left on device (os error 28)"},
      {EDQUOT, true, "저장 공간이 부족해요 — Disk quota exceeded (os error 122)"},
      {EROFS, false, "읽기 전용이라 쓸 수 없어요 — Read-only file system (os error 30)"},
      {EACCES, false, "쓰기 권한이 없어요 — Permission denied (os error 13)"},
      {EPERM, true, "쓰기 권한이 없어요 — Operation not permitted (os error 1)"},
      {EIO, true, "드라이브에 쓰지 못했어요(빠졌거나 연결이 끊겼을 수 있어요) — Input/output error (os error 5)"},
      {ESTALE, false, "드라이브에 쓰지 못했어요(빠졌거나 연결이 끊겼을 수 있어요) — Stale file handle (os error 116)"},
      {EMFILE, true, "Too many open files (os error 24)"},
      {ENOSPC, false, "저장 공간이 부족해요 — No space left on device (os error 28)"},
  };
  // ENOSPC and EDQUOT give the space message, and EROFS the read-only one. EACCES and EPERM give
  // the permission message, and EIO and ESTALE the drive one. Any other code, such as EMFILE,
  // keeps only the system text. The wording is the same whether the write or the rename fails, as
  // the two ENOSPC cases show.
  for (const Case& c : cases) {
    // The write itself fails, part-way as on a full disk, or the rename after it.
    if (c.torn_write) {
      // page_record is longer than 100 bytes, so every temporary write keeps 100 bytes and fails
      // with the chosen code.
      os.torn_writes = 100;
      os.torn_write_error = c.code;
    } else {
      os.fail_rename = c.code;
    }
    auto saved = session_save(os, page_record());
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), c.error);
    EXPECT_FALSE(exists(saved_path() + ".tmp")) << c.error;
    EXPECT_FALSE(exists(saved_path())) << c.error;
    // The fixture's os serves every case, so both failure fields are cleared before the next one.
    os.torn_writes.reset();
    os.fail_rename = 0;
  }
}

// A Documents folder moved to another disk by a link, with that disk not there
// (an unplugged drive, a share not mounted): the learner learns why in Korean.
TEST_F(Sessions, ADocumentsLinkToADiskThatIsNotThereSaysSoInKorean) {
  // The link points into the scratch root, at a folder that is never made.
  std::filesystem::create_symlink(os.root + "/unplugged/Documents", os.vars.at("HOME") + "/Documents");
  auto saved = session_save(os, page_record());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "저장할 폴더를 찾을 수 없어요 — " + os_error_text(ENOENT));
  // The save must not create the missing folders through the link.
  EXPECT_FALSE(exists(os.root + "/unplugged"));
}

TEST_F(Sessions, SaveNeverWritesThroughAPlantedLink) {
  std::string outside = os.root + "/outside";
  put_file(outside + "/victim.txt", "keep");
  std::filesystem::create_directories(os.records() + "/2026-03-07");
  std::string text = page_record();
  // A link, to a file or to nowhere, in the temporary file's place.
  for (std::string target : {outside + "/victim.txt", outside + "/created.txt"}) {
    // The planted link sits exactly where the next save's temporary file goes. The save must still
    // succeed and leave no .tmp name behind.
    std::filesystem::create_symlink(target, saved_path() + ".tmp");
    auto saved = session_save(os, text);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(slurp(saved_path()), text);
    EXPECT_FALSE(exists(saved_path() + ".tmp"));
  }
  EXPECT_EQ(slurp(outside + "/victim.txt"), "keep");
  EXPECT_FALSE(exists(outside + "/created.txt"));

  // A date folder that is a link, to a folder or to nowhere.
  std::string elsewhere = page_record("x1", "홍길동", "2026-03-08T10:00:00");
  // A date folder linked to a real folder gets the no-place message, and one linked to nowhere
  // gets the not-found message. Each link is removed after its case, so the next case can plant
  // its own.
  const std::pair<std::string, std::string> links[] = {
      {outside, "저장할 곳이 없어요"},
      {outside + "/missing", "저장할 폴더를 찾을 수 없어요 — " + os_error_text(ENOENT)},
  };
  for (const auto& [target, error] : links) {
    std::filesystem::create_directory_symlink(target, os.records() + "/2026-03-08");
    auto saved = session_save(os, elsewhere);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), error);
    std::filesystem::remove(os.records() + "/2026-03-08");
  }
  // Only victim.txt is in outside, so nothing was written through any link.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), 1);
  EXPECT_FALSE(exists(outside + "/missing"));
}

TEST_F(Sessions, ASaveRemovesTemporaryFilesDatedOverAMinuteFromNowWithoutFollowingLinks) {
  // Leftover .json.tmp files dated over a minute from now, in the past or the future, are removed
  // at the top and in date folders. One just written stays as a save in progress. Other .tmp names
  // stay. A .json.tmp link stays with its target untouched, and the linked folder is not entered.
  long an_hour_ago = static_cast<long>(time(nullptr)) - 3600;
  long an_hour_ahead = static_cast<long>(time(nullptr)) + 3600;
  std::string day = os.records() + "/2026-03-01";
  std::string outside = os.root + "/outside";
  put_file(day + "/080000_a_1.json.tmp", "{\"sch", an_hour_ago);
  put_file(day + "/070000_a_3.json.tmp", "{", an_hour_ahead);  // left while the clock was set ahead
  put_file(os.records() + "/x.json.tmp", "{", an_hour_ago);
  put_file(day + "/080001_a_2.json.tmp", "{");  // a save under way
  put_file(day + "/note.tmp", "x", an_hour_ago);
  put_file(outside + "/y.json.tmp", "keep", an_hour_ago);
  std::filesystem::create_directory_symlink(outside, os.records() + "/linked");
  std::filesystem::create_symlink(outside + "/y.json.tmp", day + "/z.json.tmp");
  struct timespec old_times[2] = {{an_hour_ago, 0}, {an_hour_ago, 0}};
  // AT_SYMLINK_NOFOLLOW dates the link itself an hour back, so only its being a link can keep it
  // from removal.
  ASSERT_EQ(utimensat(AT_FDCWD, (day + "/z.json.tmp").c_str(), old_times, AT_SYMLINK_NOFOLLOW), 0);

  ASSERT_TRUE(session_save(os, page_record()).ok());
  EXPECT_FALSE(exists(day + "/080000_a_1.json.tmp"));
  EXPECT_FALSE(exists(day + "/070000_a_3.json.tmp"));
  EXPECT_FALSE(exists(os.records() + "/x.json.tmp"));
  EXPECT_TRUE(exists(day + "/080001_a_2.json.tmp"));
  EXPECT_TRUE(exists(day + "/note.tmp"));
  EXPECT_TRUE(exists(day + "/z.json.tmp"));
  EXPECT_EQ(slurp(outside + "/y.json.tmp"), "keep");
}

TEST_F(Sessions, AFileWhereAFolderMustGoLeavesNoPlaceToSave) {
  // In the date folder's place, and in the place of a folder above it.
  for (std::string file : {os.records() + "/2026-03-07", os.records()}) {
    // Each case starts with no records folder. A file takes the date folder's name first, then the
    // records folder's own name.
    std::filesystem::remove_all(os.records());
    put_file(file, "x");
    auto saved = session_save(os, page_record());
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "저장할 곳이 없어요");
    std::filesystem::remove(file);
  }
}

// A records folder replaced by a link to itself (a sync tool's or a user's slip)
// names no folder: the learner is told so in Korean, not in the system's words.
TEST_F(Sessions, ARecordsLinkIntoItselfLeavesNoPlaceToSave) {
  std::filesystem::create_directories(std::filesystem::path(os.records()).parent_path());
  // The records path is a link to itself, so resolving it never reaches a folder.
  std::filesystem::create_symlink(os.records(), os.records());
  auto saved = session_save(os, page_record());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "저장할 곳이 없어요");
}

TEST_F(Sessions, RecordsFolderFollowsTheDesktopAndFallsBack) {
  // $HOME in XDG_DOCUMENTS_DIR becomes the scratch home. The desktop entry beside it does not
  // change the result.
  put_file(os.vars["XDG_CONFIG_HOME"] + "/user-dirs.dirs",
           "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/바탕화면\"\nXDG_DOCUMENTS_DIR=\"$HOME/문서\"\n");
  EXPECT_EQ(sessions_dir(os).value(), os.vars["HOME"] + "/문서/HarbenSim/drone");

  std::string home = os.vars["HOME"];
  // Without HOME, the folder moves to an app folder under XDG_CONFIG_HOME. Without both, every
  // entry point fails with "unknown path".
  os.vars.erase("HOME");
  EXPECT_EQ(sessions_dir(os).value(), home + "/.config/kr.harben.drone/HarbenSim/drone");

  os.vars.erase("XDG_CONFIG_HOME");
  EXPECT_EQ(sessions_dir(os).error(), "unknown path");
  // The folder is looked up before the document's kind is tested.
  EXPECT_EQ(session_save(os, "[1]").error(), "unknown path");
  // Here "{" fails on parsing, while "[1]" above parses and fails on the folder. So parsing comes
  // before the folder lookup, and the test of the document's kind comes after it.
  EXPECT_EQ(session_save(os, "{").error(), "기록을 읽지 못했어요");
  EXPECT_EQ(session_read(os, "../x.json").error(), "unknown path");
  EXPECT_EQ(sessions_list(os).error(), "unknown path");
  EXPECT_EQ(sessions_open(os).error(), "unknown path");
}

TEST_F(Sessions, AUserDirsFileThatNeverEndsOrIsHugeCountsAsMissing) {
  std::string user_dirs = os.vars["XDG_CONFIG_HOME"] + "/user-dirs.dirs";
  std::string entry = "XDG_DOCUMENTS_DIR=\"$HOME/문서\"\n";
  std::filesystem::create_directories(os.vars["XDG_CONFIG_HOME"]);
  // A user-dirs file that never ends counts as missing, so the default Documents folder is used.
  std::filesystem::create_symlink("/dev/zero", user_dirs);
  EXPECT_EQ(sessions_dir(os).value(), os.vars["HOME"] + "/Documents/HarbenSim/drone");
  std::filesystem::remove(user_dirs);

  put_file(user_dirs, entry + std::string(65536, '#'));
  EXPECT_EQ(sessions_dir(os).value(), os.vars["HOME"] + "/Documents/HarbenSim/drone");
  // The limit is 65536 bytes. The entry plus 65536 "#" is over it and ignored, while padding to
  // exactly 65536 bytes in all keeps the entry.
  put_file(user_dirs, entry + std::string(65536 - entry.size(), '#'));
  EXPECT_EQ(sessions_dir(os).value(), os.vars["HOME"] + "/문서/HarbenSim/drone");
}

TEST_F(Sessions, ListingWithoutFolderIsEmptyAndOpenCreatesIt) {
  // Listing a folder that does not exist gives an empty array, not an error, and does not create
  // the folder.
  auto listed = sessions_list(os);
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed.value(), Json::array());
  EXPECT_FALSE(exists(os.records()));

  // Opening works both times: the second finds the folder already made, and each hands the path to
  // the file manager.
  for (int i = 0; i < 2; ++i) {
    auto opened = sessions_open(os);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened.value(), os.records());
  }
  EXPECT_TRUE(std::filesystem::is_directory(os.records()));
  EXPECT_EQ(os.opened, (std::vector<std::string>{os.records(), os.records()}));
}

// The notification is all the learner sees: it says in Korean what failed and
// where the folder is, and keeps the system's reason after it.
TEST_F(Sessions, AFolderThatCannotBeOpenedIsExplainedInKorean) {
  struct Case {
    const char* what;
    void (*prepare)(ScratchOs& os);
    std::string reason;
  };
  const Case cases[] = {
      {"no file manager", [](ScratchOs& os) { os.fail_open = ENOENT; }, os_error_text(ENOENT)},
      {"a file in place of the folder", [](ScratchOs& os) { put_file(os.records(), "x"); }, os_error_text(EEXIST)},
      // The records folder moved away (or onto a drive since pulled out) and a link
      // left in its place: the file manager would be started on nothing.
      {"a link to a folder no longer there",
       [](ScratchOs& os) {
         std::filesystem::create_directories(std::filesystem::path(os.records()).parent_path());
         std::filesystem::create_directory_symlink(os.root + "/moved/drone", os.records());
       },
       os_error_text(ENOENT)},
      // A folder the file system will not make, as on a read-only drive: a name
      // too long stands in, for root (who may run these tests) writes anywhere else.
      {"a folder the file system refuses to make",
       [](ScratchOs& os) {
         // A 256-byte folder name in the documents entry makes creating the folder fail with
         // ENAMETOOLONG.
         put_file(os.vars["XDG_CONFIG_HOME"] + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/" + std::string(256, 'd') + "\"\n");
       },
       os_error_text(ENAMETOOLONG)},
  };
  for (const Case& c : cases) {
    // A fresh ScratchOs per case shadows the fixture's, so cases never see each other's files or
    // settings.
    ScratchOs os;
    c.prepare(os);
    auto opened = sessions_open(os);
    ASSERT_FALSE(opened.ok()) << c.what;
    // The message names the folder sessions_dir reports, followed by the system's reason.
    // os.opened stays empty whether making the folder or starting the file manager failed.
    EXPECT_EQ(opened.error(), "기록 폴더를 열지 못했어요: " + sessions_dir(os).value() + " — " + c.reason) << c.what;
    EXPECT_TRUE(os.opened.empty()) << c.what;
  }
}

TEST_F(Sessions, SummaryDropsTrackSetsFileAndSortsKeys) {
  ASSERT_TRUE(session_save(os, page_record()).ok());
  // A record with its own `file` member, placed by hand at the top.
  put_file(os.records() + "/hand.json", R"({"schema":"harben.sim.session/9","file":"elsewhere","n":1.5,"big":12345678901})", 1);
  // hand.json is dated one second after the epoch, so the new save sorts first. Keys come back
  // sorted and the track member is dropped. file is the record's relative name, set even over a
  // member of that name.
  auto listed = sessions_list(os);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed.value().size(), 2u);
  std::vector<std::string> keys;
  for (auto& item : listed.value()[0].items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"app", "file", "learner", "mode", "product", "result", "schema", "session",
                                            "settings", "started_local"}));
  EXPECT_EQ(listed.value()[0]["file"], "2026-03-07/090503_홍길동_3f2a9c4e.json");
  EXPECT_EQ(listed.value()[0].find("track"), listed.value()[0].end());
  // Numbers keep their form: the eleven-digit integer stays whole and 1.5 stays a fraction.
  EXPECT_EQ(compact_json(listed.value()[1]),
            R"({"big":12345678901,"file":"hand.json","n":1.5,"schema":"harben.sim.session/9"})");
  auto read = session_read(os, listed.value()[0]["file"].get<std::string>());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), page_record());
}

TEST_F(Sessions, ListingWalksTwoLevelsSkipsLinksAndOddFiles) {
  std::string r = os.records();
  std::string rec = R"({"schema":"harben.sim.session/1"})";
  // Times 100 to 111 fix the expected order, newest first.
  put_file(r + "/top.json", rec, 100);
  put_file(r + "/a/one.json", rec, 101);
  put_file(r + "/a/b/two.json", rec, 102);
  put_file(r + "/a/b/c/three.json", rec, 103);
  put_file(r + "/upper.JSON", rec, 104);
  put_file(r + "/x.json.tmp", rec, 105);
  put_file(r + "/.json", rec, 106);
  put_file(r + "/notrecord.json", R"({"schema":"other"})", 107);
  put_file(r + "/broken.json", "{", 108);
  put_file(r + "/latin1.json", "{\"schema\":\"harben.sim.session/1\",\"n\":\"\xe9\"}", 109);
  put_file(r + "/toolarge.json", record_of_size(2097153), 110);
  put_file(r + "/outside/elsewhere.json", rec, 111);
  std::filesystem::create_directory_symlink(r, r + "/loop");
  std::filesystem::create_symlink(r + "/top.json", r + "/linked.json");

  auto listed = sessions_list(os);
  ASSERT_TRUE(listed.ok());
  std::vector<std::string> files;
  for (const Json& s : listed.value()) files.push_back(s["file"]);
  EXPECT_EQ(files, (std::vector<std::string>{"outside/elsewhere.json", "a/b/two.json", "a/one.json", "top.json"}));

  // Reading reaches any JSON file below the folder, record or not, at any depth.
  EXPECT_EQ(session_read(os, "a/b/c/three.json").value(), rec);
  // Reading checks the name and the file, not the schema, but text that is not UTF-8 fails as
  // unreadable.
  EXPECT_EQ(session_read(os, "notrecord.json").value(), R"({"schema":"other"})");
  EXPECT_EQ(session_read(os, "latin1.json").error(), "기록을 읽지 못했어요");
  EXPECT_EQ(session_read(os, "missing.json").error(), "기록을 읽지 못했어요");
  // A NUL byte would otherwise cut the name down to another file.
  put_file(r + "/a/top", rec);
  // The 13-byte length keeps the NUL inside the name, so the read fails rather than opening a/top.
  EXPECT_EQ(session_read(os, std::string("a/top\0/x.json", 13)).error(), "기록을 읽지 못했어요");
  for (const char* refused : {"../x.json", "x.JSON", "a:b.json"})
    EXPECT_EQ(session_read(os, refused).error(), "기록 파일이 아니에요") << refused;
}

// The page opens a listed record by the name the listing gives: a name that is no
// UTF-8 would reach it changed, and a backslash in a name reads as a separator.
TEST_F(Sessions, ListingLeavesOutNamesThatCannotBeGivenBack) {
  // "a\\one.json" is one file whose name holds a backslash, and listing it would hand back a name
  // read as a/one.json. The name with a byte that is not UTF-8 is left out as well.
  std::string r = os.records();
  std::string rec = R"({"schema":"harben.sim.session/1"})";
  put_file(r + "/a/one.json", rec, 100);
  put_file(r + "/a\\one.json", R"({"schema":"harben.sim.session/1","other":1})", 101);
  put_file(r + "/caf\xe9.json", rec, 102);
  auto listed = sessions_list(os);
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(compact_json(listed.value()), R"([{"file":"a/one.json","schema":"harben.sim.session/1"}])");
}

TEST_F(Sessions, AFolderThatCannotBeListedHidesOnlyItsOwnRecords) {
  std::string r = os.records();
  for (const char* day : {"2026-03-01", "2026-03-02", "2026-03-03"})
    put_file(r + "/" + day + "/a.json", R"({"schema":"harben.sim.session/1"})");
  // The walk takes the last folder of a listing first: that is the one refused.
  std::vector<DirEntry> days;
  ASSERT_TRUE(os.list_folder(r, days));
  os.refuse_listing_of = r + "/" + days.back().name;
  auto listed = sessions_list(os);
  ASSERT_TRUE(listed.ok());
  // One unlistable folder leaves out only its own record; the listing as a whole still succeeds.
  EXPECT_EQ(listed.value().size(), 2u);
}

TEST_F(Sessions, ReadingOpensOnlyPlainFilesInsideWithoutFollowingLinks) {
  std::string r = os.records();
  std::string outside = os.root + "/outside";
  put_file(outside + "/secret.json", R"({"secret":1})");
  put_file(r + "/d/exact.json", record_of_size(2097152));
  put_file(r + "/d/big.json", record_of_size(2097153));
  std::filesystem::create_symlink(outside + "/secret.json", r + "/p.json");
  std::filesystem::create_directory_symlink(outside, r + "/linked");
  std::filesystem::create_symlink("/dev/zero", r + "/zero.json");
  std::filesystem::create_directory(r + "/folder.json");
  ASSERT_EQ(mkfifo((r + "/pipe.json").c_str(), 0644), 0);

  struct Case { const char* name; const char* error; };
  // A link in the name (to a file or a folder, with either separator), a device, a pipe or a
  // folder all give the not-a-record message. Over 2097152 bytes is too large. A path that runs
  // through a file fails as unreadable.
  const Case cases[] = {
      {"p.json", "기록 파일이 아니에요"},
      {"linked/secret.json", "기록 파일이 아니에요"},
      {"linked\\secret.json", "기록 파일이 아니에요"},
      {"zero.json", "기록 파일이 아니에요"},
      {"pipe.json", "기록 파일이 아니에요"},
      {"folder.json", "기록 파일이 아니에요"},
      {"d/big.json", "기록이 너무 커요"},
      {"d/exact.json/x.json", "기록을 읽지 못했어요"},
  };
  for (const Case& c : cases) {
    auto read = session_read(os, c.name);
    EXPECT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error(), c.error) << c.name;
  }
  // Exactly 2097152 bytes reads back whole, and a "." part in the name is allowed.
  EXPECT_EQ(session_read(os, "d/exact.json").value(), record_of_size(2097152));
  EXPECT_EQ(session_read(os, "d/./exact.json").value().size(), 2097152u);

  // The records folder itself may be a link, as a moved Documents folder is.
  std::filesystem::rename(os.vars["HOME"] + "/Documents", os.root + "/moved");
  std::filesystem::create_directory_symlink(os.root + "/moved", os.vars["HOME"] + "/Documents");
  // With the records folder reached through a Documents link, reading works, while a link inside
  // the folder is still refused.
  EXPECT_EQ(session_read(os, "d/exact.json").value().size(), 2097152u);
  EXPECT_EQ(session_read(os, "p.json").error(), "기록 파일이 아니에요");
}

TEST_F(Sessions, ListingKeepsTheNewestTwoThousandAndEqualTimesInWalkOrder) {
  std::string r = os.records();
  std::string rec = R"({"schema":"harben.sim.session/1"})";
  // There are 2010 files: 1990 records dated 1000 to 2989 and 20 non-records dated 5000 to 5019.
  // The expected 1980 fits a cap of the 2000 newest files taken before non-records are dropped.
  // The non-records fill 20 places and records 10 to 1989 fill the rest, so d/1989.json comes
  // first and d/10.json last.
  for (int i = 0; i < 1990; ++i) put_file(r + "/d/" + std::to_string(i) + ".json", rec, 1000 + i);
  for (int i = 0; i < 20; ++i) put_file(r + "/d/junk" + std::to_string(i) + ".json", "[]", 5000 + i);
  auto listed = sessions_list(os);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed.value().size(), 1980u);
  EXPECT_EQ(listed.value()[0]["file"], "d/1989.json");
  EXPECT_EQ(listed.value()[1979]["file"], "d/10.json");

  // Same time stamp: the walk's own order decides, for more records than a sort
  // leaves in place by chance.
  std::filesystem::remove_all(r + "/d");
  for (int i = 0; i < 40; ++i) put_file(r + "/e/p" + std::to_string(i) + ".json", rec, 7000);
  std::vector<DirEntry> walk;
  // The expected order is read from list_folder itself rather than written out, since the walk's
  // order is not fixed.
  ASSERT_TRUE(os.list_folder(r + "/e", walk));
  std::vector<std::string> walked, listed_in_order;
  for (const DirEntry& e : walk) walked.push_back("e/" + e.name);
  auto again = sessions_list(os);
  ASSERT_TRUE(again.ok());
  for (const Json& summary : again.value()) listed_in_order.push_back(summary["file"]);
  EXPECT_EQ(listed_in_order, walked);
}

}  // namespace
