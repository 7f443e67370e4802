/*
 * Builds a JsonNode tree from JSON text by running the nlohmann SAX parser with a TreeBuilder as
 * its handler. The builder keeps a stack of pointers to the containers still open. Each scalar or
 * new container becomes the root when the stack is empty, or is appended to the innermost
 * container's items, while object keys go into that container's parallel keys list. The first
 * handler that returns false stops the parse, and the first message recorded is the one reported.
 * json_kind_name turns a node kind into the word used in type errors.
 */
#include "json_tree.h"

#include <nlohmann/json.hpp>

namespace {

class TreeBuilder {
 public:
  using json = nlohmann::json;

  bool null() { return add(JsonNode{}); }
  bool boolean(bool v) {
    JsonNode n;
    n.kind = JsonNode::Kind::Bool;
    n.boolean = v;
    return add(std::move(n));
  }
  // Only negative integers arrive here, since the parser reports non-negative ones through
  // number_unsigned, so Integer marks a written minus sign.
  bool number_integer(json::number_integer_t v) {
    JsonNode n;
    n.kind = JsonNode::Kind::Integer;
    n.number = static_cast<double>(v);
    return add(std::move(n));
  }
  // The exact 64-bit value is kept beside the widened double, because a double rounds counts above
  // 2^53.
  bool number_unsigned(json::number_unsigned_t v) {
    JsonNode n;
    n.kind = JsonNode::Kind::Unsigned;
    n.unsigned_value = v;
    n.number = static_cast<double>(v);
    return add(std::move(n));
  }
  bool number_float(json::number_float_t v, const std::string&) {
    JsonNode n;
    n.kind = JsonNode::Kind::Float;
    n.number = v;
    return add(std::move(n));
  }
  bool string(std::string& v) {
    JsonNode n;
    n.kind = JsonNode::Kind::String;
    n.text = std::move(v);
    return add(std::move(n));
  }
  bool binary(json::binary_t&) { return fail("binary values are not JSON text"); }
  bool start_object(std::size_t) { return open(JsonNode::Kind::Object); }
  // The key is pushed just before its value is placed into the same object, so keys[i] and
  // items[i] stay paired.
  bool key(std::string& k) {
    stack_.back()->keys.push_back(std::move(k));
    return true;
  }
  // Popping relies on the parser pairing each start with an end; depth is checked only when a
  // container opens.
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return open(JsonNode::Kind::Array); }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    return fail(ex.what());
  }

  std::optional<JsonNode> take_root() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  // Only the first message is kept, and returning false makes sax_parse stop at once.
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // The parent's item list only grows while the parent is the innermost open
  // container, so the pointers kept on the stack stay valid.
  JsonNode* place(JsonNode&& node) {
    if (stack_.empty()) {
      root_ = std::move(node);
      return &*root_;
    }
    auto& items = stack_.back()->items;
    items.push_back(std::move(node));
    return &items.back();
  }
  bool add(JsonNode&& node) {
    place(std::move(node));
    return true;
  }
  bool open(JsonNode::Kind kind) {
    // The stack holds one pointer per open container, so 128 nested arrays read and the 129th is
    // refused.
    if (stack_.size() >= kJsonMaxDepth) return fail("JSON nested too deeply");
    JsonNode n;
    n.kind = kind;
    stack_.push_back(place(std::move(n)));
    return true;
  }

  std::optional<JsonNode> root_;
  std::vector<JsonNode*> stack_;
  std::string error_;
};

}  // namespace

std::optional<JsonNode> parse_json_tree(std::string_view text, std::string* error) {
  auto report = [error](const std::string& message) {
    if (error) *error = message;
    return std::nullopt;
  };
  // The JSON library skips a byte-order mark; a table text may hold only white
  // space around its value.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") return report("byte-order mark before the JSON value");
  TreeBuilder builder;
  // The final true makes the parse strict, so anything but white space after the value fails.
  const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                            nlohmann::json::input_format_t::json, true);
  // Falls back to a general message when the parse failed without the builder recording one.
  if (!ok) return report(builder.error().empty() ? "invalid JSON" : builder.error());
  return builder.take_root();
}

std::string_view json_kind_name(JsonNode::Kind kind) {
  switch (kind) {
    case JsonNode::Kind::Null: return "null";
    case JsonNode::Kind::Bool: return "boolean";
    // The three number kinds share one name, so a type error reads the same however the number was
    // written.
    case JsonNode::Kind::Unsigned:
    case JsonNode::Kind::Integer:
    case JsonNode::Kind::Float: return "number";
    case JsonNode::Kind::String: return "string";
    case JsonNode::Kind::Array: return "array";
    case JsonNode::Kind::Object: return "object";
  }
  // Reached only for a value outside the enumerators.
  return "value";
}
