// The web engine's local-storage database checked before the engine opens it: the
// practice log, the settings and the flight time live in it, so a whole one is left
// alone, a damaged one gives up every entry that can still be read, and a repair
// broken off by a power cut never leaves the learner with nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "scratch.h"
#include "storage_repair.h"

namespace {

using Items = std::map<std::string, std::string>;

constexpr char kItemTable[] =
    "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)";

// The engine keeps each value as the UTF-16 bytes of its text.
std::string utf16(const std::u16string& text, size_t repeat = 1) {
  std::string bytes;
  for (size_t i = 0; i < repeat; i++) {
    for (char16_t c : text) bytes += {static_cast<char>(c & 0xff), static_cast<char>(c >> 8)};
  }
  return bytes;
}

// What the page keeps, in the order the page first writes it; the log is long
// enough to run over many pages of its own.
Items page_items() {
  return {{"drone.set", utf16(u"{\"wind\":\"1\",\"learner\":\"김하늘\"}")},
          {"drone.pad", utf16(u"{\"axes\":[0,1,2,3]}")},
          {"drone.log", utf16(u"{\"item\":\"8자 비행\",\"ok\":true},", 2000)},
          {"drone.fly", utf16(u"{\"김하늘\":360000}", 100)},
          {"drone.sound", utf16(u"1")}};
}
std::vector<std::string> keys(const Items& items) {
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item.first);
  return names;
}
const char* const kWriteOrder[] = {"drone.set", "drone.pad", "drone.log", "drone.fly", "drone.sound"};

void exec(sqlite3* db, const std::string& sql) { ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

// A database as the engine writes it. With `log_pending` the last writes stay in the
// write-ahead log, as when the program was killed before the engine folded it in.
void write_storage(const std::string& path, const Items& items, bool log_pending = false) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  exec(db, "PRAGMA journal_mode=WAL");
  sqlite3_exec(db, kItemTable, nullptr, nullptr, nullptr);  // unless it is there
  if (log_pending) {
    exec(db, "PRAGMA wal_autocheckpoint=0");
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  for (const char* key : kWriteOrder) {
    auto item = items.find(key);
    if (item == items.end()) continue;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ItemTable VALUES (?, ?)", -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, item->first.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, item->second.data(), static_cast<int>(item->second.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
  }
  sqlite3_close(db);
}

// A whole salvage as a repair writes it, in SQLite's plain journal mode.
void write_salvage(const std::string& path, const Items& items) {
  write_storage(path, items);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  exec(db, "PRAGMA journal_mode=DELETE");
  sqlite3_close(db);
}

// Every entry the engine would find, empty when it finds none.
Items stored_items(const std::string& path) {
  Items items;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM ItemTable", -1, &select, nullptr) == SQLITE_OK) {
      while (sqlite3_step(select) == SQLITE_ROW) {
        auto bytes = static_cast<const char*>(sqlite3_column_blob(select, 1));
        items[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
            std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(select, 1)));
      }
      sqlite3_finalize(select);
    }
  }
  sqlite3_close(db);
  return items;
}

// Overwrites the database's page `n` (from 1) with bytes no reader can take.
void garble_page(const std::string& path, int n) {
  std::string bytes = slurp(path);
  bytes.replace(static_cast<size_t>(n - 1) * 4096, 4096, std::string(4096, '\xa5'));
  put_file(path, bytes);
}

// A page in the middle of the log's value, beyond the table's own page: the log is
// the first entry to run over into pages of its own.
int log_value_page(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* pages = nullptr;
  int page = 0;
  sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE pagetype = 'overflow' ORDER BY path LIMIT 1 OFFSET 3", -1,
                     &pages, nullptr);
  if (sqlite3_step(pages) == SQLITE_ROW) page = sqlite3_column_int(pages, 0);
  sqlite3_finalize(pages);
  sqlite3_close(db);
  return page;
}

int index_page(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* root = nullptr;
  int page = 0;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &root, nullptr);
  if (sqlite3_step(root) == SQLITE_ROW) page = sqlite3_column_int(root, 0);
  sqlite3_finalize(root);
  sqlite3_close(db);
  return page;
}

std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct Storage {
  ScratchOs os;
  std::string folder = os.root + "/김하늘/localstorage";  // a learner's own name in the path
  std::string database = folder + "/drone_localhost_0.localstorage";
};

// The page's latest write, the flight time of a run, which must not give way to an
// older value.
Items latest_items() {
  Items items = page_items();
  items["drone.fly"] = utf16(u"{\"김하늘\":720000}", 100);
  return items;
}

TEST(StorageRepair, KeepsEveryEntryThatCanStillBeReadAndRepairsOnlyOnce) {
  struct Case {
    const char* what;
    void (*damage)(const std::string& database, const std::string& before_latest_write);
    bool repaired;
    std::vector<const char*> kept;
  };
  const Case cases[] = {
      {"whole", [](const std::string&, const std::string&) {}, false,
       {"drone.set", "drone.pad", "drone.log", "drone.fly", "drone.sound"}},
      {"a page of the log's value garbled",
       [](const std::string& d, const std::string&) { garble_page(d, log_value_page(d)); },
       true,
       {"drone.set", "drone.pad", "drone.fly", "drone.sound"}},
      {"cut short", [](const std::string& d, const std::string&) { std::filesystem::resize_file(d, 6000); }, true, {}},
      {"its first page garbled", [](const std::string& d, const std::string&) { garble_page(d, 1); }, true, {}},
      // A power cut that kept the key index from before the latest write: every page
      // is well formed, but the index sends a look-up of the flight time to its old
      // row, which is gone, and the engine finds the database malformed.
      {"its key index older than its table",
       [](const std::string& d, const std::string& before) {
         size_t index = static_cast<size_t>(index_page(d) - 1) * 4096;
         std::string bytes = slurp(d);
         bytes.replace(index, 4096, before, index, 4096);
         put_file(d, bytes);
       },
       true,
       {"drone.set", "drone.pad", "drone.log", "drone.fly", "drone.sound"}},
  };
  for (const Case& c : cases) {
    Storage s;
    write_storage(s.database, page_items());
    std::string before = slurp(s.database);
    write_storage(s.database, latest_items());
    c.damage(s.database, before);
    std::optional<StorageRepair> repair = repair_page_storage(s.database);
    ASSERT_EQ(repair.has_value(), c.repaired) << c.what;
    Items expected;
    for (const char* key : c.kept) expected[key] = latest_items()[key];
    Items stored = stored_items(s.database);
    EXPECT_EQ(keys(stored), keys(expected)) << c.what;
    EXPECT_TRUE(stored == expected) << c.what << ": values changed";
    if (repair) {
      EXPECT_EQ(repair->kept_entries, expected.size()) << c.what;
    }
    std::vector<std::string> names = folder_names(s.folder);
    EXPECT_FALSE(repair_page_storage(s.database)) << c.what << ": a second start repairs again";
    EXPECT_EQ(folder_names(s.folder), names) << c.what;
  }
}

TEST(StorageRepair, LeavesAWholeDatabaseWithItsPendingLogAlone) {
  Storage s;
  write_storage(s.database, page_items(), true);
  ASSERT_TRUE(exists(s.database + "-wal"));
  EXPECT_FALSE(repair_page_storage(s.database));
  EXPECT_EQ(stored_items(s.database), page_items());
}

// A database another program holds cannot be looked at now, which says nothing of
// damage: it is left to the engine, never moved aside.
TEST(StorageRepair, LeavesADatabaseHeldByAnotherProgramAlone) {
  Storage s;
  write_storage(s.database, page_items());
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(s.database.c_str(), &holder), SQLITE_OK);
  exec(holder, "PRAGMA locking_mode=EXCLUSIVE");
  exec(holder, "BEGIN EXCLUSIVE");
  EXPECT_FALSE(repair_page_storage(s.database));
  sqlite3_close(holder);
  EXPECT_EQ(folder_names(s.folder), (std::vector<std::string>{"drone_localhost_0.localstorage"}));
  EXPECT_EQ(stored_items(s.database), page_items());
}

// Where a repair broken off by the test moved the damaged database, and where an
// earlier repair moved another.
constexpr char kAside[] = ".damaged-20260101-120000";
constexpr char kEarlierAside[] = ".damaged-20250101-120000";

// A power cut or a kill at any step of a repair: the next start finds the damaged
// database or its salvage, never nothing, and finishes the repair once.
TEST(StorageRepair, ARepairBrokenOffLeavesTheOldEntriesOrTheSalvagedOnes) {
  struct Case {
    const char* what;
    void (*cut)(const std::string& database, const Items& salvage);
  };
  const Case cases[] = {
      {"while the salvage was written",
       [](const std::string& d, const Items&) {
         put_file(d + ".rebuilt", std::string(5000, 'x'));
         put_file(d + ".rebuilt-journal", std::string(512, 'x'));
       }},
      {"after the damaged database was moved aside",
       [](const std::string& d, const Items& salvage) {
         write_salvage(d + ".rebuilt", salvage);
         std::filesystem::rename(d, d + kAside);
         std::filesystem::rename(d + "-wal", d + kAside + "-wal");
       }},
      {"between moving the database and its log",
       [](const std::string& d, const Items& salvage) {
         write_salvage(d + ".rebuilt", salvage);
         std::filesystem::rename(d, d + kAside);
       }},
      {"after the note of the repair was written",
       [](const std::string& d, const Items& salvage) {
         write_salvage(d + ".rebuilt", salvage);
         std::filesystem::rename(d, d + kAside);
         std::filesystem::rename(d + "-wal", d + kAside + "-wal");
         put_file(d + ".untold", std::to_string(salvage.size()) + "\n" + d + kAside);
       }},
  };
  for (const Case& c : cases) {
    Storage s;
    write_storage(s.database, page_items());
    garble_page(s.database, log_value_page(s.database));
    // The engine's last write still in its log, which belongs to the damaged
    // database alone: beside another database it would overwrite its pages.
    write_storage(s.database, {{"drone.sound", utf16(u"0")}}, true);
    ASSERT_TRUE(exists(s.database + "-wal"));
    Items salvage = page_items();
    salvage.erase("drone.log");
    salvage["drone.sound"] = utf16(u"0");
    put_file(s.database + kEarlierAside, "earlier");
    c.cut(s.database, salvage);

    std::optional<StorageRepair> repair = repair_page_storage(s.database);
    ASSERT_TRUE(repair) << c.what;
    EXPECT_EQ(repair->kept_entries, salvage.size()) << c.what;
    EXPECT_EQ(repair->asides, std::vector<std::string>{repair->asides.back()}) << c.what << ": the damaged file named once";
    EXPECT_FALSE(exists(s.database + "-wal")) << c.what;
    EXPECT_TRUE(exists(repair->asides.back() + "-wal")) << c.what;
    EXPECT_FALSE(exists(s.database + kEarlierAside + "-wal")) << c.what;
    Items stored = stored_items(s.database);
    EXPECT_EQ(keys(stored), keys(salvage)) << c.what;
    EXPECT_TRUE(stored == salvage) << c.what << ": values changed";
    std::vector<std::string> names = folder_names(s.folder);
    auto salvage_left = [](const std::string& name) { return name.find(".rebuilt") != std::string::npos; };
    EXPECT_EQ(std::count_if(names.begin(), names.end(), salvage_left), 0) << c.what;
    EXPECT_FALSE(repair_page_storage(s.database)) << c.what << ": a second start repairs again";
  }
}

// A start cut off between its repair and the notice (a second power cut, a kill)
// leaves a whole database behind: the next start still tells the learner what was
// lost and where the damaged file lies, until the notice has been seen.
TEST(StorageRepair, ARepairIsToldAtTheNextStartUntilItsNoticeWasSeen) {
  struct Case {
    const char* what;
    void (*damage)(const std::string& database);
    size_t kept;
  };
  const Case cases[] = {
      {"some entries kept", [](const std::string& d) { garble_page(d, log_value_page(d)); }, 4},
      {"nothing kept", [](const std::string& d) { std::filesystem::resize_file(d, 6000); }, 0},
  };
  for (const Case& c : cases) {
    Storage s;
    write_storage(s.database, page_items());
    EXPECT_FALSE(untold_repair(s.database)) << c.what << ": a whole database has nothing to tell";
    c.damage(s.database);
    std::optional<StorageRepair> repair = repair_page_storage(s.database);
    ASSERT_TRUE(repair) << c.what;
    ASSERT_EQ(repair->kept_entries, c.kept) << c.what;
    for (int start = 0; start < 2; start++) {
      EXPECT_FALSE(repair_page_storage(s.database)) << c.what;
      std::optional<StorageRepair> untold = untold_repair(s.database);
      ASSERT_TRUE(untold) << c.what << ", start " << start;
      EXPECT_EQ(untold->asides, repair->asides) << c.what;
      EXPECT_EQ(untold->kept_entries, c.kept) << c.what;
    }
    repair_told(*repair);
    EXPECT_FALSE(untold_repair(s.database)) << c.what << ": told twice";
  }
}

// Storage damaged again before the notice of its first repair reached the screen
// (the page wrote to the salvage when the second power cut came): the learner is
// told of both damaged files, each of which still holds what the other lacks, and
// the note written by the start before keeps its meaning.
TEST(StorageRepair, ASecondRepairBeforeTheFirstWasToldNamesBothDamagedFiles) {
  Storage s;
  std::string earlier = s.database + kEarlierAside;
  put_file(earlier, "damaged before");
  put_file(s.database + ".untold", "4\n" + earlier);
  write_storage(s.database, page_items());
  garble_page(s.database, 1);

  std::optional<StorageRepair> repair = repair_page_storage(s.database);
  ASSERT_TRUE(repair);
  ASSERT_EQ(repair->asides.size(), 2u);
  EXPECT_EQ(repair->asides.front(), earlier);
  EXPECT_EQ(repair->kept_entries, 0u);
  for (const std::optional<StorageRepair>& told : {repair, untold_repair(s.database)}) {
    ASSERT_TRUE(told);
    EXPECT_EQ(told->asides, repair->asides);
    std::string notice = repair_notice(*told);
    EXPECT_EQ(notice.substr(notice.size() - earlier.size() - repair->asides.back().size() - 1),
              earlier + "\n" + repair->asides.back());
  }

  // The earlier file taken away meanwhile is named no more.
  std::filesystem::remove(earlier);
  std::optional<StorageRepair> untold = untold_repair(s.database);
  ASSERT_TRUE(untold);
  EXPECT_EQ(untold->asides, std::vector<std::string>{repair->asides.back()});
  repair_told(*untold);
  EXPECT_FALSE(untold_repair(s.database));
}

// The learner may have taken the damaged file away before being told of it, or
// brought the data folder over from another place (a new computer, another account)
// with its note, which names the damaged file where it lay there. No notice points
// at a file that is not this storage's own, and its note goes: told of, it would
// never be struck off, and the notice would come at every start.
TEST(StorageRepair, NoNoticeNamesADamagedFileThatIsNotThere) {
  struct Case {
    const char* what;
    // Moves things after the repair; the database the next start opens.
    std::string (*move)(const Storage& s, const StorageRepair& repair);
  };
  const Case cases[] = {
      {"taken away",
       [](const Storage& s, const StorageRepair& repair) {
         std::filesystem::remove(repair.asides.back());
         return s.database;
       }},
      {"its folder brought over from elsewhere",
       [](const Storage& s, const StorageRepair&) {
         std::string brought = s.os.root + "/새 컴퓨터/localstorage";
         std::filesystem::create_directories(brought);
         std::filesystem::copy(s.folder, brought, std::filesystem::copy_options::recursive);
         return brought + "/drone_localhost_0.localstorage";
       }},
      {"another account's, whose damaged file is still there",
       [](const Storage& s, const StorageRepair&) {
         std::string brought = s.os.root + "/박하늘/localstorage";  // as long as the first
         std::filesystem::create_directories(brought);
         std::filesystem::copy(s.folder, brought, std::filesystem::copy_options::recursive);
         return brought + "/drone_localhost_0.localstorage";
       }},
  };
  for (const Case& c : cases) {
    Storage s;
    write_storage(s.database, page_items());
    garble_page(s.database, 1);
    std::optional<StorageRepair> repair = repair_page_storage(s.database);
    ASSERT_TRUE(repair) << c.what;
    std::string database = c.move(s, *repair);
    EXPECT_FALSE(untold_repair(database)) << c.what;
    EXPECT_FALSE(exists(database + ".untold")) << c.what;
  }
}

}  // namespace

// The notice names the damaged file on a line of its own, with no particle run into
// or spaced off its path, and calls what was kept by no name the exam gives its items.
TEST(StorageRepair, TheNoticeSetsThePathApartAndSaysWhatMayBeLost) {
  const std::string aside = "/home/pilot/.local/share/kr.harben.drone/localstorage/"
                            "drone_localhost_0.localstorage.damaged-20260307-090503";
  struct Case {
    size_t kept;
    const char* lost;
  };
  const Case cases[] = {
      {3, "읽을 수 있는 내용은 되살렸지만 연습 기록, 설정, 모의비행 시간 가운데 일부가 사라졌을 수 있어요."},
      {0, "연습 기록, 설정, 모의비행 시간을 되살리지 못해서 새로 시작해요."},
  };
  for (const Case& c : cases) {
    std::string text = repair_notice({{aside}, c.kept});
    EXPECT_EQ(text, std::string(c.lost) +
                        " 결과가 나온 비행의 기록 파일은 그대로 남아 있어요. 손상된 파일은 지우지 않고 아래 위치에 "
                        "남겨 두었어요:\n\n" + aside)
        << c.kept;
    EXPECT_EQ(text.find("항목"), std::string::npos) << c.kept;
  }
}
