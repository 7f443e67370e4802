#include "sessions.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

#include "app_config.h"
#include "record_names.h"
#include "replace_file.h"
#include "user_folders.h"

namespace {

constexpr char kSchemaPrefix[] = "harben.sim.session/";
constexpr char kRecordTooLarge[] = "기록이 너무 커요";
constexpr char kRecordUnreadable[] = "기록을 읽지 못했어요";
constexpr char kNoPlaceToSave[] = "저장할 곳이 없어요";
constexpr int kDeepestListedLevel = 2;

// A failed save in words a learner can act on, with the system's own text after
// the common reasons; a file in the way of a folder has no place to save at all.
std::string save_error(const Status& failed) {
  switch (save_fault(failed.code)) {
    case SaveFault::no_space:
      return "저장 공간이 부족해요 — " + failed.error;
    case SaveFault::read_only:
      return "읽기 전용이라 쓸 수 없어요 — " + failed.error;
    case SaveFault::no_permission:
      return "쓰기 권한이 없어요 — " + failed.error;
    case SaveFault::not_a_folder:
      return kNoPlaceToSave;
    case SaveFault::folder_missing:
      return "저장할 폴더를 찾을 수 없어요 — " + failed.error;
    case SaveFault::in_use:
      return "다른 프로그램이 파일을 사용하고 있어요 — " + failed.error;
    case SaveFault::drive_lost:
      return "드라이브에 쓰지 못했어요(빠졌거나 연결이 끊겼을 수 있어요) — " + failed.error;
    case SaveFault::other:
      break;
  }
  return failed.error;
}

bool has_record_schema(const Json& value) {
  if (!value.is_object()) return false;
  auto schema = value.find("schema");
  if (schema == value.end() || !schema->is_string()) return false;
  return schema->get_ref<const std::string&>().rfind(kSchemaPrefix, 0) == 0;
}

bool is_listed_name(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 && name.compare(dot, std::string::npos, ".json") == 0;
}

bool is_temporary_name(const std::string& name) {
  constexpr std::string_view kTemporary = ".json.tmp";
  return name.size() > kTemporary.size() &&
         name.compare(name.size() - kTemporary.size(), std::string::npos, kTemporary) == 0;
}

struct Candidate {
  std::int64_t mtime_ns;
  std::string name;
};

// Depth-first from the records folder, folders at most two levels down, links never
// followed and nothing opened: the plain files that `wanted` picks, by what the
// folder listing reports.
template <class Wanted>
std::vector<Candidate> walk_files(const Os& os, const std::string& root, Wanted wanted) {
  std::vector<Candidate> found;
  std::vector<std::pair<std::string, int>> stack{{"", 0}};
  while (!stack.empty()) {
    auto [relative, level] = stack.back();
    stack.pop_back();
    std::vector<DirEntry> entries;
    if (!os.list_folder(relative.empty() ? root : root + "/" + relative, entries)) continue;
    for (const DirEntry& e : entries) {
      std::string name = relative.empty() ? e.name : relative + "/" + e.name;
      if (e.kind == DirEntry::Kind::folder) {
        if (level < kDeepestListedLevel) stack.emplace_back(name, level + 1);
      } else if (e.kind == DirEntry::Kind::file && wanted(e)) {
        found.push_back({e.mtime_ns, std::move(name)});
      }
    }
  }
  return found;
}

std::vector<Candidate> walk_records(const Os& os, const std::string& root) {
  return walk_files(os, root, [](const DirEntry& e) { return e.size <= kMaxRecordBytes && is_listed_name(e.name); });
}

// Temporary files of saves killed before their rename: every record has a name of
// its own, so no later save would meet them. A minute is far longer than a save
// takes, so one under way in another copy of the program is left alone. One dated
// more than a minute ahead was left while the clock was set ahead, since
// corrected: waiting for its date would keep it for as long as the clock was wrong.
void remove_stale_temporaries(Os& os, const std::string& root) {
  constexpr std::int64_t kStaleAfterNs = 60'000'000'000;
  std::int64_t now_ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  auto stale = [now_ns](const DirEntry& e) {
    return is_temporary_name(e.name) && (now_ns - e.mtime_ns > kStaleAfterNs || e.mtime_ns - now_ns > kStaleAfterNs);
  };
  for (const Candidate& c : walk_files(os, root, stale)) os.remove_file(root + "/" + c.name);
}

// A record file through the one reader of the store: a plain file below the records
// folder, reached without following a link, of at most kMaxRecordBytes.
FileRead read_record(const Os& os, const std::string& records_folder, const std::string& path) {
  return os.read_file_below(records_folder, path.substr(records_folder.size() + 1), kMaxRecordBytes);
}

}  // namespace

Result<std::string> sessions_dir(const Os& os) {
  std::optional<std::string> base = documents_folder(os);
  if (!base) base = app_config_folder(os);
  if (!base) return Result<std::string>::fail("unknown path");
  // Documents moved to the root of a drive ("D:\") ends in the separator already.
  if (base->empty() || base->back() != kPathSeparator[0]) *base += kPathSeparator;
  return Result<std::string>::ok(*base + "HarbenSim" + kPathSeparator + "drone");
}

Result<std::string> session_save(Os& os, std::string_view json) {
  using R = Result<std::string>;
  if (json.size() > kMaxRecordBytes) return R::fail(kRecordTooLarge);
  std::optional<Json> document = parse_json(json);
  if (!document) return R::fail(kRecordUnreadable);
  R folder = sessions_dir(os);
  if (!folder.ok()) return folder;
  if (!has_record_schema(*document)) return R::fail("기록 형식이 아니에요");
  Result<RecordPlace> place = record_place(*document);
  if (!place.ok()) return R::fail(place.error());

  remove_stale_temporaries(os, folder.value());
  std::string date_folder = folder.value() + kPathSeparator + place.value().date_folder;
  std::string path = date_folder + kPathSeparator + place.value().file_name;
  if (Status s = os.create_folders(date_folder); !s.ok()) return R::fail(save_error(s));
  // A date folder that is a link would put the record outside the records folder.
  if (!os.is_plain_folder(date_folder)) return R::fail(kNoPlaceToSave);
  if (Status s = replace_file(os, path, json); !s.ok()) return R::fail(save_error(s));
  return R::ok(path);
}

std::optional<Json> record_summary(const Os& os, const std::string& records_folder, const std::string& name) {
  // The page opens a record by the name listed: one that is no UTF-8 would reach it
  // changed, and a backslash in a file's name would name another file.
  if (!is_utf8(name) || name.find('\\') != std::string::npos) return std::nullopt;
  Result<std::string> path = record_path(records_folder, name);
  if (!path.ok()) return std::nullopt;
  FileRead file = read_record(os, records_folder, path.value());
  // Bytes that are not UTF-8 fail the reading below: inside a string the scanner
  // and the parser refuse them, outside one they are no JSON.
  if (!file.ok()) return std::nullopt;
  std::optional<Json> value = parse_json_without(file.text, "track");
  if (!value || !has_record_schema(*value)) return std::nullopt;
  (*value)["file"] = name;
  return value;
}

Result<Json> sessions_list(const Os& os) {
  Result<std::string> folder = sessions_dir(os);
  if (!folder.ok()) return Result<Json>::fail(folder.error());
  std::vector<Candidate> candidates = walk_records(os, folder.value());
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.mtime_ns > b.mtime_ns; });
  if (candidates.size() > kMaxListedRecords) candidates.resize(kMaxListedRecords);
  Json summaries = Json::array();
  for (const Candidate& c : candidates) {
    if (auto summary = record_summary(os, folder.value(), c.name)) summaries.push_back(std::move(*summary));
  }
  return Result<Json>::ok(std::move(summaries));
}

Result<std::string> session_read(const Os& os, std::string_view name) {
  using R = Result<std::string>;
  R folder = sessions_dir(os);
  if (!folder.ok()) return folder;
  R path = record_path(folder.value(), name);
  if (!path.ok()) return path;
  FileRead file = read_record(os, folder.value(), path.value());
  switch (file.fault) {
    case FileRead::Fault::none:
      break;
    case FileRead::Fault::not_a_file:
      return R::fail(kNotARecordFile);
    case FileRead::Fault::too_large:
      return R::fail(kRecordTooLarge);
    case FileRead::Fault::unreadable:
      return R::fail(kRecordUnreadable);
  }
  if (!is_utf8(file.text)) return R::fail(kRecordUnreadable);
  return R::ok(std::move(file.text));
}

Result<std::string> sessions_open(Os& os) {
  using R = Result<std::string>;
  R folder = sessions_dir(os);
  if (!folder.ok()) return folder;
  // The page shows this text alone: a desktop without a file manager leaves the
  // learner the path to find the records by other means.
  auto not_opened = [&folder](const Status& s) {
    return R::fail("기록 폴더를 열지 못했어요: " + folder.value() + " — " + s.error);
  };
  if (Status s = os.create_folders(folder.value()); !s.ok()) return not_opened(s);
  if (Status s = os.open_folder(folder.value()); !s.ok()) return not_opened(s);
  return folder;
}
