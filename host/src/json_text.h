// The one JSON reading rule of the host (records, listing, remote settings) and its
// compact writer.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;  // std::map objects: written back with keys in byte order

// Deepest nesting of arrays and objects that still reads.
constexpr int kMaxJsonDepth = 127;

// One complete JSON value, white space around it allowed; nothing on a syntax error,
// trailing text, a byte-order mark, or nesting deeper than `max_depth`.
std::optional<Json> parse_json(std::string_view text, int max_depth = kMaxJsonDepth);

// Arrays and objects nested at most `max_depth` deep, brackets inside strings aside.
bool nesting_within(std::string_view text, int max_depth);

// A \uD800 to \uDFFF escape without its pair, as JavaScript writes a lone surrogate;
// such text has no UTF-8 form, so the parser refuses it.
bool has_lone_surrogate_escape(std::string_view text);

// As parse_json, but the top-level member `skipped` is checked and then left out
// without being built, which is most of the work for a long member.
std::optional<Json> parse_json_without(std::string_view text, const std::string& skipped);

// Compact text, no white space outside strings, no final line break.
std::string compact_json(const Json& value);

bool is_utf8(std::string_view text);
