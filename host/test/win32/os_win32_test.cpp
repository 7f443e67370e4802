// The record store on Windows: known folders, wide paths, the replacing rename and
// the listing, against the real file system of a scratch wine prefix.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <utility>

#include "app_info.h"
#include "os_win32.h"
#include "record_names.h"
#include "scratch_win32.h"
#include "sessions.h"
#include "user_folders.h"
#include "wide_text.h"

namespace {

const std::string kRecord =
    R"({"schema":"harben.sim.session/1","product":"drone","session":"3f2a9c4e-1b2d-4c5e-9f00-123456789abc",)"
    R"("started_local":"2026-03-07T09:05:03","learner":{"name":"홍길동"},"app":{},"mode":"exam",)"
    R"("track":{"cols":["t"],"rows":[[0]]}})";
const std::string kRecordName = "2026-03-07/090503_홍길동_3f2a9c4e.json";

std::string windows_path(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string known_folder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = from_wide(path);
  CoTaskMemFree(path);
  return folder;
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string records() { return documents_known_folder() + "\\HarbenSim\\drone"; }

std::string listed_files(const Os& os) {
  Result<Json> list = sessions_list(os);
  if (!list.ok()) return "! " + list.error();
  std::string files;
  for (const Json& summary : list.value()) files += summary["file"].get<std::string>() + " ";
  return files;
}

TEST_F(RecordsTest, RecordsFolderFromDocumentsElseRoamingAppData) {
  ASSERT_FALSE(documents_known_folder().empty());
  Result<std::string> folder = sessions_dir(os);
  ASSERT_TRUE(folder.ok());
  EXPECT_EQ(folder.value(), records());
  EXPECT_EQ(app_data_folder(os), known_folder(FOLDERID_LocalAppData) + "\\kr.harben.drone");

  DocumentsFolderSetting unavailable(L"Q:\\nowhere");
  ASSERT_TRUE(documents_known_folder().empty());
  folder = sessions_dir(os);
  ASSERT_TRUE(folder.ok());
  EXPECT_EQ(folder.value(), known_folder(FOLDERID_RoamingAppData) + "\\kr.harben.drone\\HarbenSim\\drone");
}

TEST_F(RecordsTest, KoreanLearnerNameRoundTrips) {
  Result<std::string> saved = session_save(os, kRecord);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved.value(), records() + "\\" + windows_path(kRecordName));
  EXPECT_EQ(slurp(saved.value()), kRecord);
  for (const std::string& name : {kRecordName, windows_path(kRecordName)}) {
    Result<std::string> read = session_read(os, name);
    ASSERT_TRUE(read.ok()) << name;
    EXPECT_EQ(read.value(), kRecord);
  }
}

// The names learners type, whatever the system's code page (949 on Korean Windows,
// which has no emoji and no letters outside the BMP): the name on disk is their
// UTF-16, never a code-page guess, and the record is listed and read back by it.
TEST_F(RecordsTest, LearnerNamesAreNamedInUtf16AndListed) {
  struct Case { std::string learner; std::wstring label; };
  const Case cases[] = {
      {"홍길동", L"\xD64D\xAE38\xB3D9"},
      // The 30 characters the name field takes; the label keeps 20.
      {repeated("가", 30), std::wstring(20, L'\xAC00')},
      {"🚁김🚁", L"\xAE40"},
      // Letters outside the BMP: two UTF-16 units each.
      {"𠀀𠀁 이", L"\xD840\xDC00\xD840\xDC01\xC774"},
  };
  for (const Case& c : cases) {
    std::string record = kRecord;
    record.replace(record.find("홍길동"), std::string("홍길동").size(), c.learner);
    Result<std::string> saved = session_save(os, record);
    ASSERT_TRUE(saved.ok()) << c.learner << ": " << saved.error();
    std::filesystem::directory_iterator date_folder(std::filesystem::u8path(records() + "\\2026-03-07"));
    EXPECT_EQ(date_folder->path().filename().wstring(), L"090503_" + c.label + L"_3f2a9c4e.json") << c.learner;
    std::string name = "2026-03-07/" + from_wide(date_folder->path().filename().wstring());
    Result<Json> list = sessions_list(os);
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list.value().size(), 1u) << c.learner;
    EXPECT_EQ(list.value()[0]["file"], name);
    EXPECT_EQ(list.value()[0]["learner"]["name"], c.learner);
    Result<std::string> read = session_read(os, name);
    ASSERT_TRUE(read.ok()) << c.learner << ": " << read.error();
    EXPECT_EQ(read.value(), record);
    remove_all(records());
  }
}

// A Korean user whose Documents folder lies deep, as far as a known folder may
// (under 260 characters): its records then lie past the 260 characters of a plain
// Windows path, named in Hangul, spaces, an apostrophe and signs all the way.
TEST_F(RecordsTest, ADeepKoreanDocumentsFolderKeepsItsRecords) {
  const std::string profile = "C:\\users\\홍 길동's 집 #1";
  std::string documents = profile;
  for (int i = 0; i < 4; ++i) documents += "\\문서 보관함 " + std::to_string(i) + std::string(40, 'x');
  ASSERT_LT(to_wide(documents)->size(), static_cast<size_t>(MAX_PATH));
  put_file(documents + "\\desktop.ini", "");
  DocumentsFolderSetting deep(*to_wide(documents));
  ASSERT_EQ(documents_known_folder(), documents);

  Result<std::string> saved = session_save(os, kRecord);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved.value(), documents + "\\HarbenSim\\drone\\" + windows_path(kRecordName));
  EXPECT_GT(to_wide(saved.value())->size(), static_cast<size_t>(MAX_PATH));
  EXPECT_EQ(slurp(saved.value()), kRecord);
  EXPECT_EQ(listed_files(os), kRecordName + " ");
  Result<std::string> read = session_read(os, kRecordName);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), kRecord);
  remove_all(profile);
}

// Documents moved to the root of a drive, as Windows allows: the records folder is
// then right below the root, its path as the learner is shown it a plain one.
TEST_F(RecordsTest, ADocumentsFolderAtADriveRootKeepsPlainPaths) {
  remove_all("C:\\HarbenSim");
  DocumentsFolderSetting drive_root(L"C:\\");
  ASSERT_EQ(documents_known_folder(), "C:\\");
  Result<std::string> folder = sessions_dir(os);
  Result<std::string> saved = session_save(os, kRecord);
  std::string files = listed_files(os);
  remove_all("C:\\HarbenSim");
  ASSERT_TRUE(folder.ok());
  EXPECT_EQ(folder.value(), "C:\\HarbenSim\\drone");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved.value(), "C:\\HarbenSim\\drone\\" + windows_path(kRecordName));
  EXPECT_EQ(files, kRecordName + " ");
}

TEST_F(RecordsTest, SavingTwiceReplacesAndLeavesNoTemporaryFile) {
  std::string second = kRecord;
  second.replace(second.find("\"exam\""), 6, "\"item\"");
  ASSERT_TRUE(session_save(os, kRecord).ok());
  Result<std::string> saved = session_save(os, second);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(slurp(saved.value()), second);
  EXPECT_FALSE(exists(saved.value() + ".tmp"));
}

TEST_F(RecordsTest, FailedRenameKeepsTheOldRecordAndRemovesTheTemporaryFile) {
  Result<std::string> saved = session_save(os, kRecord);
  ASSERT_TRUE(saved.ok());
  std::optional<std::wstring> path = system_path(saved.value());
  // Another program reading the record without delete sharing: it cannot be replaced.
  HANDLE reader = CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::string second = kRecord;
  second.replace(second.find("\"exam\""), 6, "\"item\"");
  Result<std::string> failed = session_save(os, second);
  CloseHandle(reader);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "쓰기 권한이 없어요 — " + os_error_text(ERROR_ACCESS_DENIED));
  EXPECT_EQ(slurp(saved.value()), kRecord);
  EXPECT_FALSE(exists(saved.value() + ".tmp"));
}

// Another program (a virus scanner, a sync or backup tool) holding the record's
// temporary file at one step of the save: a stale one left by a killed save, held
// with or without delete sharing, or the new one opened as soon as it is written.
class HeldTemporaryFile : public Win32Os {
 public:
  enum class When { before_save, after_write };
  HeldTemporaryFile(std::string path, DWORD sharing, When when)
      : path_(std::move(path)), sharing_(sharing), when_(when) {
    if (when_ == When::before_save) hold();
  }
  ~HeldTemporaryFile() override { let_go(); }
  Status write_new_file(const std::string& path, std::string_view bytes, bool durable) override {
    Status written = Win32Os::write_new_file(path, bytes, durable);
    if (when_ == When::after_write && path == path_) hold();
    return written;
  }
  void let_go() {
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    held_ = INVALID_HANDLE_VALUE;
  }

 private:
  void hold() {
    held_ = CreateFileW(system_path(path_)->c_str(), GENERIC_READ, sharing_, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held_, INVALID_HANDLE_VALUE);
  }
  std::string path_;
  DWORD sharing_;
  When when_;
  HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_F(RecordsTest, ATemporaryFileHeldByAnotherProgramFailsTheSaveInKoreanAndKeepsTheEarlierRecord) {
  using When = HeldTemporaryFile::When;
  struct Case { const char* step; DWORD sharing; When when; };
  const Case cases[] = {
      {"stale, no delete sharing", FILE_SHARE_READ, When::before_save},
      {"stale, delete sharing", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, When::before_save},
      {"just written", FILE_SHARE_READ, When::after_write},
      {"just written, write sharing", FILE_SHARE_READ | FILE_SHARE_WRITE, When::after_write},
  };
  const std::string record = records() + "\\" + windows_path(kRecordName);
  std::string second = kRecord;
  second.replace(second.find("\"exam\""), 6, "\"item\"");
  for (const Case& c : cases) {
    remove_all(records());
    put_file(record, kRecord);
    if (c.when == When::before_save) put_file(record + ".tmp", "{\"sch");
    HeldTemporaryFile holding(record + ".tmp", c.sharing, c.when);
    Result<std::string> failed = session_save(holding, second);
    ASSERT_FALSE(failed.ok()) << c.step;
    EXPECT_EQ(failed.error().rfind("다른 프로그램이 파일을 사용하고 있어요 — ", 0), 0u) << c.step << ": " << failed.error();
    EXPECT_EQ(slurp(record), kRecord) << c.step;
    EXPECT_EQ(listed_files(os), kRecordName + " ") << c.step;

    holding.let_go();
    Result<std::string> again = session_save(os, second);
    ASSERT_TRUE(again.ok()) << c.step << ": " << again.error();
    EXPECT_EQ(slurp(record), second) << c.step;
    EXPECT_FALSE(exists(record + ".tmp")) << c.step;
  }
}

TEST_F(RecordsTest, ASaveRemovesTemporaryFilesOlderThanAMinute) {
  long long an_hour_ago = static_cast<long long>(time(nullptr)) - 3600;
  std::string day = records() + "\\2026-03-01";
  put_file(day + "\\080000_a_1.json.tmp", "{", an_hour_ago);
  put_file(day + "\\080001_a_2.json.tmp", "{");
  put_file(day + "\\note.tmp", "x", an_hour_ago);
  ASSERT_TRUE(session_save(os, kRecord).ok());
  EXPECT_FALSE(exists(day + "\\080000_a_1.json.tmp"));
  EXPECT_TRUE(exists(day + "\\080001_a_2.json.tmp"));
  EXPECT_TRUE(exists(day + "\\note.tmp"));
}

TEST_F(RecordsTest, AFileWhereAFolderMustGoLeavesNoPlaceToSave) {
  for (std::string file : {records() + "\\2026-03-07", records()}) {
    remove_all(records());
    put_file(file, "x");
    Result<std::string> saved = session_save(os, kRecord);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "저장할 곳이 없어요");
  }
}

TEST(Win32Os, SaveFaultsOfTheCommonErrorCodes) {
  struct Case { DWORD code; SaveFault fault; };
  const Case cases[] = {
      {ERROR_DISK_FULL, SaveFault::no_space},
      {ERROR_HANDLE_DISK_FULL, SaveFault::no_space},
      {ERROR_WRITE_PROTECT, SaveFault::read_only},
      {ERROR_ACCESS_DENIED, SaveFault::no_permission},
      {ERROR_ALREADY_EXISTS, SaveFault::not_a_folder},
      {ERROR_DIRECTORY, SaveFault::not_a_folder},
      {ERROR_PATH_NOT_FOUND, SaveFault::folder_missing},
      {ERROR_SHARING_VIOLATION, SaveFault::in_use},
      {ERROR_LOCK_VIOLATION, SaveFault::in_use},
      {ERROR_FILE_EXISTS, SaveFault::in_use},
      {ERROR_NOT_READY, SaveFault::drive_lost},
      {ERROR_DEVICE_NOT_CONNECTED, SaveFault::drive_lost},
      {ERROR_IO_DEVICE, SaveFault::drive_lost},
      {ERROR_GEN_FAILURE, SaveFault::other},
  };
  for (const Case& c : cases) EXPECT_EQ(save_fault(static_cast<int>(c.code)), c.fault) << c.code;
}

TEST(Win32Os, ErrorTextsAreTheSystemsMessageAndCode) {
  std::string denied = os_error_text(ERROR_ACCESS_DENIED);
  EXPECT_GT(denied.size(), std::string(" (os error 5)").size());
  EXPECT_EQ(denied.substr(denied.size() - 13), " (os error 5)");
  EXPECT_EQ(denied.find_first_of("\r\n"), std::string::npos);
  SystemOs os;
  Status missing = os.write_new_file(documents_known_folder() + "\\no such folder\\x.json", "x", false);
  EXPECT_EQ(missing.error, os_error_text(ERROR_PATH_NOT_FOUND));
}

TEST(Win32Os, ReadFileReadsOnlyFilesUpToTheBound) {
  SystemOs os;
  std::string folder = documents_known_folder() + "\\read-file";
  put_file(folder + "\\small", "12345");
  EXPECT_EQ(os.read_file(folder + "\\small", 5).text, "12345");
  EXPECT_EQ(os.read_file(folder + "\\small", 4).fault, FileRead::Fault::too_large);
  EXPECT_EQ(os.read_file(folder, 5).fault, FileRead::Fault::not_a_file);
  EXPECT_EQ(os.read_file(folder + "\\missing", 5).fault, FileRead::Fault::unreadable);
  remove_all(folder);
}

TEST(Win32Os, RandomBytesFromTheSystem) {
  SystemOs os;
  Result<std::string> a = os.random_bytes(32), b = os.random_bytes(32);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a.value().size(), 32u);
  EXPECT_NE(a.value(), b.value());
}

TEST(RecordPathOnWindows, DrivesSharesAndDevicePrefixesAreRefused) {
  EXPECT_EQ(record_path("C:\\r", "2026-03-07\\x.json").value(), "C:\\r/2026-03-07/x.json");
  for (const char* name : {"C:x.json", "C:\\x.json", "\\x.json", "\\\\server\\share\\x.json", "\\\\?\\C:\\x.json",
                           "\\\\.\\COM1.json", "a\\..\\..\\x.json", "NUL:.json"}) {
    EXPECT_FALSE(record_path("C:\\r", name).ok()) << name;
  }
}

TEST_F(RecordsTest, DeviceNamesAreFilesInTheRecordsFolder) {
  for (const char* name : {"nul.json", "CON.json", "aux.json", "COM1.json", "lpt1.json", "con\\x.json"}) {
    Result<std::string> read = session_read(os, name);
    ASSERT_FALSE(read.ok()) << name;
    EXPECT_EQ(read.error(), "기록을 읽지 못했어요") << name;
  }
  put_file(records() + "\\nul.json", kRecord);
  EXPECT_EQ(listed_files(os), "nul.json ");
  Result<std::string> read = session_read(os, "nul.json");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), kRecord);
}

TEST_F(RecordsTest, ListingGoesTwoLevelsDownAndNeverThroughALink) {
  // The runner made C:\link-fixture\HarbenSim\drone\loop, a folder link back to the
  // records folder there: Windows in this prefix cannot make one itself.
  DocumentsFolderSetting fixture(L"C:\\link-fixture");
  std::string root = "C:\\link-fixture\\HarbenSim\\drone";
  ASSERT_TRUE(exists(root + "\\loop")) << "the folder link is made by the test runner";
  EXPECT_FALSE(SystemOs().is_plain_folder(root + "\\loop"));
  // The listing itself marks the link, so no walk over it (the sweep of stale
  // temporary files among them) ever goes through it.
  std::vector<DirEntry> entries;
  ASSERT_TRUE(SystemOs().list_folder(root, entries));
  auto loop = std::find_if(entries.begin(), entries.end(), [](const DirEntry& e) { return e.name == "loop"; });
  ASSERT_NE(loop, entries.end());
  EXPECT_EQ(loop->kind, DirEntry::Kind::link);
  put_file(root + "\\r0.json", kRecord, 1700000004);
  put_file(root + "\\a\\r1.json", kRecord, 1700000003);
  put_file(root + "\\a\\b\\r2.json", kRecord, 1700000002);
  put_file(root + "\\a\\b\\c\\r3.json", kRecord, 1700000001);
  std::string files = listed_files(os);
  Result<std::string> through_link = session_read(os, "loop/r0.json");
  remove_all(root + "\\r0.json");
  remove_all(root + "\\a");
  EXPECT_EQ(files, "r0.json a/r1.json a/b/r2.json ");
  ASSERT_FALSE(through_link.ok());
  EXPECT_EQ(through_link.error(), "기록 파일이 아니에요");
}

// A synced Documents folder (OneDrive) turns its folders and files into placeholders,
// reparse points that hold their own data: the store saves, lists and reads there as
// in any folder. Links lead elsewhere and are never followed.
TEST(Win32Os, OnlyReparsePointsThatNameAnotherPlaceAreLinks) {
  const DWORD folder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  const DWORD file = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
  struct Case { DWORD attributes; DWORD tag; bool link; };
  const Case cases[] = {
      {folder, IO_REPARSE_TAG_MOUNT_POINT, true},
      {file, IO_REPARSE_TAG_SYMLINK, true},
      {folder, IO_REPARSE_TAG_SYMLINK, true},
      {folder, 0, true},
      {folder, IO_REPARSE_TAG_CLOUD, false},
      {folder, IO_REPARSE_TAG_CLOUD_3, false},
      {file, IO_REPARSE_TAG_CLOUD_3, false},
      {file, IO_REPARSE_TAG_DEDUP, false},
      {FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_SYMLINK, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_link_entry(c.attributes, c.tag), c.link) << c.attributes << " " << c.tag;
}

class OpenedFolders : public SystemOs {
 public:
  Status open_folder(const std::string& path) override {
    opened.push_back(path);
    return Status::done();
  }
  std::vector<std::string> opened;
};

TEST_F(RecordsTest, OpeningCreatesTheRecordsFolder) {
  OpenedFolders shell;
  Result<std::string> opened = sessions_open(shell);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened.value(), records());
  EXPECT_TRUE(SystemOs().is_plain_folder(records()));
  ASSERT_EQ(shell.opened.size(), 1u);
}

// The program may be started from any folder, a downloads folder among them: a
// file named explorer.exe there (here one that is no program at all, which the
// system refuses to start) is never what opens the records folder. The shell is
// shown a folder that is not there, so it ends at once instead of staying open.
TEST_F(RecordsTest, OpeningTheFolderNeverStartsAnExplorerFromTheWorkingFolder) {
  std::string planted = records() + "\\planted";
  put_file(planted + "\\explorer.exe", "not a program");
  wchar_t before[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, before), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(to_wide(planted)->c_str()));
  Status opened = os.open_folder(planted + "\\missing");
  SetCurrentDirectoryW(before);
  EXPECT_TRUE(opened.ok()) << opened.error;
}

TEST(AppInfoOnWindows, DeviceIsStableAndHidesTheMachineGuid) {
  SystemOs os;
  std::string device = device_id(os);
  EXPECT_EQ(device.size(), 32u);
  EXPECT_EQ(device.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(device_id(os), device);
  EXPECT_EQ(compact_json(app_info(os)), R"({"device":")" + device + R"(","version":"0.1.2"})");
}

}  // namespace
