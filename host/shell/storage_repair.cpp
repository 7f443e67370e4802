// A power cut can leave the web engine's local-storage database half written. The
// engine deletes such a database at its next write and says nothing, so the
// practice log, the settings and the flight time would all be gone. Before the
// engine opens it, a damaged database is moved aside, kept for whoever can mend
// it; the entries still readable go into a new one in its place.
#include "storage_repair.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The engine's own table, made the same way should the damaged file not say.
constexpr char kItemTable[] =
    "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)";

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// What could be read of the database, and whether it showed damage on the way.
struct Reading {
  bool damaged = false;
  std::string table = kItemTable;
  std::map<std::string, std::string> items;  // value by key
};

bool is_damage(int code) {
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Runs `sql` and hands each row to `row`; the result code that ended it.
template <class Row>
int each_row(sqlite3* db, const char* sql, Row row) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string column_bytes(sqlite3_stmt* statement, int column) {
  const void* bytes = sqlite3_column_blob(statement, column);
  int size = sqlite3_column_bytes(statement, column);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

// As UTF-8, whichever text encoding the database was made with.
std::string column_text(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  int size = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

// Row by row: a scan of the table ends at the first page it cannot read, and every
// row after it, the flight time behind a damaged log, would be lost with it. The
// rows are found through the table and through its key index, either of which may
// be the damaged one. Of a key held twice (its index damaged) the row written last,
// the one with the higher row number, is kept.
void read_rows(sqlite3* db, Reading& reading) {
  std::vector<sqlite3_int64> rows;
  auto add_row = [&rows](sqlite3_stmt* s) { rows.push_back(sqlite3_column_int64(s, 0)); };
  each_row(db, "SELECT rowid FROM ItemTable NOT INDEXED", add_row);
  each_row(db, "SELECT rowid FROM ItemTable ORDER BY key", add_row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM ItemTable WHERE rowid = ?", -1, &select, nullptr) != SQLITE_OK) return;
  for (sqlite3_int64 row : rows) {
    sqlite3_bind_int64(select, 1, row);
    if (sqlite3_step(select) == SQLITE_ROW) reading.items[column_text(select, 0)] = column_bytes(select, 1);
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
}

// Nothing when the file cannot be looked at for another reason (no access, held
// by another program): then the engine is left to it as before.
std::optional<Reading> read_database(const std::string& path) {
  sqlite3* opened = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  Database db(opened);
  Reading reading;
  if (rc != SQLITE_OK) {
    if (!is_damage(rc)) return std::nullopt;
    reading.damaged = true;
    return reading;
  }
  bool whole = true;
  // The full check: a power cut can leave a key index older than its table, every
  // page well formed, which only a check of the index against the table finds. The
  // engine's first look-up or write of such an entry finds the database malformed,
  // and deletes it. The database is small: this takes milliseconds.
  rc = each_row(db.get(), "PRAGMA integrity_check", [&whole](sqlite3_stmt* s) {
    whole = whole && column_text(s, 0) == "ok";
  });
  if (rc != SQLITE_OK && !is_damage(rc)) return std::nullopt;
  reading.damaged = rc != SQLITE_OK || !whole;
  if (!reading.damaged) return reading;
  each_row(db.get(), "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'ItemTable'",
           [&reading](sqlite3_stmt* s) { reading.table = column_text(s, 0); });
  read_rows(db.get(), reading);
  return reading;
}

// Every write reaches the disk before the commit returns.
bool write_database(const std::string& path, const Reading& reading) {
  sqlite3* opened = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database db(opened);
  if (rc != SQLITE_OK) return false;
  if (sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  if (sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  if (sqlite3_exec(db.get(), reading.table.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db.get(), "INSERT INTO ItemTable (key, value) VALUES (?, ?)", -1, &insert, nullptr) != SQLITE_OK)
    return false;
  bool written = true;
  for (const auto& [key, value] : reading.items) {
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    written = written && sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  return written && sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The files SQLite keeps beside a database in write-ahead-log mode. They belong to
// that database alone: beside another one, the log would be read into it.
constexpr const char* kJournals[] = {"-wal", "-shm"};
constexpr char kAsideMark[] = ".damaged-";
constexpr size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Renames are only on the disk once their folder is: until then a power cut can
// undo them.
void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A salvage with the journal SQLite keeps while writing it.
void discard(const std::string& salvage) {
  std::remove(salvage.c_str());
  std::remove((salvage + "-journal").c_str());
}

// The database and its journal files, under a name of their own that says when
// they were moved; the journal keeps the name the database's reader looks for.
std::optional<std::string> move_aside(const std::string& database) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[kStampLength + 1];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", localtime_r(&now, &local));
  std::string aside = database + kAsideMark + stamp;
  if (std::rename(database.c_str(), aside.c_str()) != 0) return std::nullopt;
  for (const char* journal : kJournals) std::rename((database + journal).c_str(), (aside + journal).c_str());
  return aside;
}

// The database moved aside last, by the time in its name.
std::optional<std::string> newest_aside(const std::string& database) {
  std::string folder = folder_of(database);
  std::string prefix = database.substr(folder.size() + 1) + kAsideMark;
  std::optional<std::string> newest;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() == prefix.size() + kStampLength && name.compare(0, prefix.size(), prefix) == 0 &&
        (!newest || name > *newest))
      newest = name;
  }
  ::closedir(dir);
  if (!newest) return std::nullopt;
  return folder + "/" + *newest;
}

size_t count_entries(const std::string& path) {
  sqlite3* opened = nullptr;
  sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  Database db(opened);
  size_t count = 0;
  each_row(db.get(), "SELECT count(*) FROM ItemTable",
           [&count](sqlite3_stmt* s) { count = static_cast<size_t>(sqlite3_column_int64(s, 0)); });
  return count;
}

// Where a repair waits until the learner has seen its notice.
std::string untold_file(const std::string& database) { return database + ".untold"; }

// How many entries were kept, then where the damaged databases lie, a line each.
void keep_untold(const std::string& database, const StorageRepair& repair) {
  std::string text = std::to_string(repair.kept_entries);
  for (const std::string& aside : repair.asides) text += "\n" + aside;
  int fd = ::open(untold_file(database).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::fsync(fd);
  ::close(fd);
  if (!written) std::remove(untold_file(database).c_str());
}

// The salvage, when it holds anything, takes the place of the database moved aside.
// From then on the folder shows no damage: a start cut off before its notice (a
// second power cut, a kill) would leave the learner never told what was lost, so
// the repair is written down first, until the notice has been seen, beside any
// earlier one whose notice was cut off too.
StorageRepair put_in_place(const std::string& salvage, const std::string& database, const std::string& aside,
                           size_t entries) {
  StorageRepair repair = untold_repair(database).value_or(StorageRepair{});
  // A repair finished at this start may have written its note before the cut.
  if (std::find(repair.asides.begin(), repair.asides.end(), aside) == repair.asides.end())
    repair.asides.push_back(aside);
  repair.kept_entries = entries;
  keep_untold(database, repair);
  if (entries && std::rename(salvage.c_str(), database.c_str()) != 0) {
    repair.kept_entries = 0;
    keep_untold(database, repair);
  }
  discard(salvage);
  sync_folder(folder_of(database));
  return repair;
}

// A repair broken off by a power cut or a kill after the damaged database was moved
// aside: its salvage was whole on the disk before that, and takes its place now.
// The damaged database's journal files may not have followed it yet.
std::optional<StorageRepair> finish_repair(const std::string& database, const std::string& salvage) {
  if (!exists(salvage)) return std::nullopt;
  std::optional<std::string> aside = newest_aside(database);
  if (!aside) return std::nullopt;
  for (const char* journal : kJournals) {
    if (exists(database + journal)) std::rename((database + journal).c_str(), (*aside + journal).c_str());
  }
  return put_in_place(salvage, database, *aside, count_entries(salvage));
}

}  // namespace

std::optional<StorageRepair> repair_page_storage(const std::string& database) {
  std::string salvage = database + ".rebuilt";
  struct stat st;
  if (::stat(database.c_str(), &st) != 0) return errno == ENOENT ? finish_repair(database, salvage) : std::nullopt;
  // Left by a repair broken off before the damaged database was moved aside.
  discard(salvage);
  // An empty file holds nothing to lose: the engine begins it anew.
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
  std::optional<Reading> reading = read_database(database);
  if (!reading || !reading->damaged) return std::nullopt;
  // The salvage is whole and on the disk before the damaged database is moved, so
  // that a cut at any step leaves the one or the other to the next start.
  size_t entries = reading->items.size();
  if (!entries || !write_database(salvage, *reading)) {
    discard(salvage);
    entries = 0;
  }
  sync_folder(folder_of(database));
  std::optional<std::string> aside = move_aside(database);
  if (!aside) {
    discard(salvage);
    return std::nullopt;
  }
  return put_in_place(salvage, database, *aside, entries);
}

std::optional<StorageRepair> untold_repair(const std::string& database) {
  // A note names at most a few files: a larger one is no note of ours.
  constexpr size_t kMaxNoteBytes = 65536;
  std::FILE* file = std::fopen(untold_file(database).c_str(), "rbe");
  if (!file) return std::nullopt;
  std::string written(kMaxNoteBytes, '\0');
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  StorageRepair repair;
  repair.kept_entries = std::strtoul(written.c_str(), nullptr, 10);
  // Every damaged file is named as move_aside() names it, so each is known by its
  // length even should the folder's path hold a line break. Only a damaged
  // database of this storage's own still lying where the note says is told of.
  const std::string own = database + kAsideMark;
  const size_t length = own.size() + kStampLength;
  size_t at = written.find('\n');
  while (at != std::string::npos && at + 1 + length <= written.size() && written.compare(at + 1, own.size(), own) == 0) {
    std::string aside = written.substr(at + 1, length);
    if (exists(aside)) repair.asides.push_back(aside);
    at += 1 + length;
    if (at == written.size() || written[at] != '\n') break;
  }
  if (repair.asides.empty()) {
    std::remove(untold_file(database).c_str());
    return std::nullopt;
  }
  return repair;
}

void repair_told(const StorageRepair& repair) {
  if (repair.asides.empty()) return;
  const std::string& aside = repair.asides.back();
  std::remove(untold_file(aside.substr(0, aside.rfind(kAsideMark))).c_str());
}

std::string repair_notice(const StorageRepair& repair) {
  std::string paths;
  for (const std::string& aside : repair.asides) paths += "\n" + aside;
  // To the learner "항목" are the exam's items, so what the database held is named.
  std::string lost = repair.kept_entries
                         ? "읽을 수 있는 내용은 되살렸지만 연습 기록, 설정, 모의비행 시간 가운데 일부가 사라졌을 수 있어요."
                         : "연습 기록, 설정, 모의비행 시간을 되살리지 못해서 새로 시작해요.";
  return lost + " 결과가 나온 비행의 기록 파일은 그대로 남아 있어요. 손상된 파일은 지우지 않고 아래 위치에 남겨 두었어요:\n" +
         paths;
}
