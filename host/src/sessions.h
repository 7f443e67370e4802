// The session record store: one JSON file per scored flight under the records folder.
#pragma once
#include <string>
#include <string_view>

#include "json_text.h"
#include "os.h"
#include "result.h"

// Largest record text the store writes or lists.
constexpr size_t kMaxRecordBytes = 2097152;
// Most record files one listing reads.
constexpr size_t kMaxListedRecords = 2000;

// Documents (else the application's configuration folder), then "HarbenSim" and "drone".
Result<std::string> sessions_dir(const Os& os);

// Validates the document, derives its place and writes the text unchanged through a
// temporary file; answers the record's full path.
Result<std::string> session_save(Os& os, std::string_view json);

// Summaries of the newest records, as a JSON array.
Result<Json> sessions_list(const Os& os);

// The stored text of one record, by record name: a plain file below the records
// folder, reached without following a link, of at most kMaxRecordBytes.
Result<std::string> session_read(const Os& os, std::string_view name);

// Creates the records folder when missing and shows it in the file manager.
Result<std::string> sessions_open(Os& os);

// The listing entry of one file, or nothing when it is not a readable record.
std::optional<Json> record_summary(const Os& os, const std::string& records_folder, const std::string& name);
