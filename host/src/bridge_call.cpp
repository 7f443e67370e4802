#include "bridge_call.h"

#include <string>

Result<Call> read_call(std::string_view message) {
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
  Call call;
  if (value->is_object()) {
    if (auto name = value->find("name"); name != value->end() && name->is_string()) call.name = *name;
    if (auto args = value->find("args"); args != value->end()) call.args = std::move(*args);
  }
  return R::ok(std::move(call));
}
