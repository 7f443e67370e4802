#include "bridge_call.h"

#include <string>

const char kBridgeRefused[] = "command bridge is not available to this page";

namespace {

// Compared in full whatever differs, so the time taken tells nothing of the key.
bool same_key(const Json& given, std::string_view key) {
  if (!given.is_string()) return false;
  const std::string& text = given.get_ref<const std::string&>();
  if (text.size() != key.size()) return false;
  unsigned char differs = 0;
  for (size_t i = 0; i < key.size(); ++i) differs |= static_cast<unsigned char>(text[i] ^ key[i]);
  return differs == 0;
}

}  // namespace

Result<Call> read_call(std::string_view message, std::string_view key) {
  using R = Result<Call>;
  if (message.size() > kMaxCallBytes)
    return R::fail("command message too large: more than " + std::to_string(kMaxCallBytes) + " bytes");
  // The call's own object is one level, so the arguments may nest as deep as
  // any JSON the host reads.
  constexpr int kCallDepth = kMaxJsonDepth + 1;
  if (!nesting_within(message, kCallDepth))
    return R::fail("command arguments nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  std::optional<Json> value = parse_json(message, kCallDepth);
  if (!value) {
    if (has_lone_surrogate_escape(message)) return R::fail("command arguments hold a lone surrogate, which is no Unicode text");
    return R::fail("command message is not one JSON value");
  }
  if (!value->is_object() || !same_key(value->value("key", Json()), key)) return R::fail(kBridgeRefused);
  Call call;
  if (auto name = value->find("name"); name != value->end() && name->is_string()) call.name = *name;
  if (auto args = value->find("args"); args != value->end()) call.args = std::move(*args);
  return R::ok(std::move(call));
}
