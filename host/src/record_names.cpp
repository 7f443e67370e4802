/*
 * Derives where a session record is saved from its JSON, and checks record names that callers give
 * before they are joined to the records folder. record_place takes the date folder from the digits
 * of started_local, and builds the file name from the time, the learner label and the session
 * label, each cut by label_part. record_path refuses names that are empty, too long, contain a
 * colon, lack a .json ending, start at a separator or ".", or contain "..".
 */
#include "record_names.h"

#include <vector>

#include "unicode_text.h"

const char kNotARecordFile[] = "기록 파일이 아니에요";
const char kNoRecordNumber[] = "기록 번호가 없어요";

namespace {

constexpr size_t kLearnerLabelLength = 20;
constexpr size_t kIdLabelLength = 8;
constexpr size_t kMaxRecordNameBytes = 299;

bool is_label_char(std::int32_t c) { return c == '-' || c == '_' || is_letter_or_digit(c); }

// The first 14 ASCII digits of `started_local`, or fourteen zeros.
std::string stamp_digits(const Json& document) {
  // Digits are gathered past any separators between them; fewer than 14 digits in all gives the
  // zeros.
  std::string digits;
  auto it = document.find("started_local");
  if (it != document.end() && it->is_string()) {
    for (char c : it->get_ref<const std::string&>()) {
      if (c >= '0' && c <= '9') digits += c;
      if (digits.size() == 14) return digits;
    }
  }
  return std::string(14, '0');
}

std::string learner_label(const Json& document) {
  auto learner = document.find("learner");
  if (learner != document.end() && learner->is_object()) {
    // "no" is tried before "name"; a value with no label characters falls through to the next key,
    // and then to the fixed label.
    for (const char* key : {"no", "name"}) {
      auto candidate = learner->find(key);
      if (candidate == learner->end() || !candidate->is_string()) continue;
      std::string label = label_part(candidate->get_ref<const std::string&>(), kLearnerLabelLength);
      if (!label.empty()) return label;
    }
  }
  return "익명";
}

std::string id_label(const Json& document) {
  auto session = document.find("session");
  if (session == document.end() || !session->is_string()) return {};
  return label_part(session->get_ref<const std::string&>(), kIdLabelLength);
}

std::vector<std::string_view> split_parts(std::string_view name) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs up to and including the size so the last part is kept; "a//b" gives "a", "", "b", and a
  // leading separator gives an empty first part.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Extension of the last real part: ".json" alone (a hidden file) has none.
bool has_json_extension(const std::vector<std::string_view>& parts) {
  std::string_view last;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Empty parts and a "." after the first part are skipped, so the extension is checked on the
    // last part that names something.
    if (parts[i].empty() || (parts[i] == "." && i > 0)) continue;
    last = parts[i];
  }
  if (last == "..") return false;
  size_t dot = last.rfind('.');
  // A dot at index 0 means a bare ".json" with no stem.
  if (dot == std::string_view::npos || dot == 0) return false;
  return last.substr(dot + 1) == "json";
}

}  // namespace

std::string label_part(std::string_view text, size_t n) {
  std::string out;
  size_t taken = 0;
  for (size_t i = 0; i < text.size() && taken < n;) {
    size_t start = i;
    std::int32_t c = next_code_point(text, i);
    // n counts code points kept, not bytes; invalid or non-label code points are dropped without
    // counting toward it.
    if (c < 0 || !is_label_char(c)) continue;
    out.append(text.substr(start, i - start));
    ++taken;
  }
  return out;
}

Result<RecordPlace> record_place(const Json& document) {
  std::string id = id_label(document);
  if (id.empty()) return Result<RecordPlace>::fail(kNoRecordNumber);
  std::string d = stamp_digits(document);
  RecordPlace place;
  // d always has 14 digits, so the slices are fixed: the first eight form the folder and the last
  // six start the file name.
  place.date_folder = d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
  place.file_name = d.substr(8, 6) + "_" + learner_label(document) + "_" + id + ".json";
  return Result<RecordPlace>::ok(std::move(place));
}

Result<std::string> record_path(const std::string& records_folder, std::string_view name) {
  auto refuse = [] { return Result<std::string>::fail(kNotARecordFile); };
  if (name.empty() || name.size() > kMaxRecordNameBytes) return refuse();
  // A colon is refused outright, which keeps out drive prefixes and alternate data streams.
  if (name.find(':') != std::string_view::npos) return refuse();
  std::vector<std::string_view> parts = split_parts(name);
  if (!has_json_extension(parts)) return refuse();
  // An empty first part means the name began with a separator.
  if (parts.front().empty() || parts.front() == ".") return refuse();
  for (std::string_view part : parts)
    if (part == "..") return refuse();
  // Both separators name folders, as they do for the page on every system.
  std::string path = records_folder;
  path += '/';
  for (char c : name) path += (c == '\\') ? '/' : c;
  return Result<std::string>::ok(std::move(path));
}
