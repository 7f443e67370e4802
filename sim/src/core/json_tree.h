// A JSON value tree that keeps what the table readers must see and a generic DOM
// hides: duplicate keys in the order written, and whether a number was written as a
// plain non-negative integer, a negative integer or with fraction/exponent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonNode {
  enum class Kind { Null, Bool, Unsigned, Integer, Float, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  uint64_t unsigned_value = 0;
  double number = 0.0;  // every number kind, widened
  std::string text;
  std::vector<std::string> keys;  // objects: keys[i] names items[i]
  std::vector<JsonNode> items;

  bool is_number() const {
    return kind == Kind::Unsigned || kind == Kind::Integer || kind == Kind::Float;
  }
};

// Deeper nesting is refused rather than risking the stack on hostile text; no table
// needs more than a few levels.
constexpr std::size_t kJsonMaxDepth = 128;

// Exactly one JSON value with only white space around it, else nothing and an error.
std::optional<JsonNode> parse_json_tree(std::string_view text, std::string* error);

std::string_view json_kind_name(JsonNode::Kind kind);
