// Where a session record lives: its date folder and file name come from the
// document itself, and a record name from a caller must stay inside the records folder.
#pragma once
#include <string>
#include <string_view>

#include "json_text.h"
#include "result.h"

// Up to `n` letters or digits of any script, "-" or "_", taken from `text` in order.
std::string label_part(std::string_view text, size_t n);

struct RecordPlace {
  std::string date_folder;  // 2026-03-07
  std::string file_name;    // 090503_홍길동_3f2a9c4e.json
};

// Empty id label: the document carries no usable `session`.
Result<RecordPlace> record_place(const Json& document);

// The records folder joined with a record name, or "기록 파일이 아니에요".
Result<std::string> record_path(const std::string& records_folder, std::string_view name);

extern const char kNotARecordFile[];
extern const char kNoRecordNumber[];
