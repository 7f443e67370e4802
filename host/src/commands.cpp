#include "commands.h"

#include <system_error>

#include "app_info.h"
#include "sessions.h"
#include "sim_config.h"

namespace {

Result<Json> as_text(Result<std::string> r) {
  if (!r.ok()) return Result<Json>::fail(r.error());
  return Result<Json>::ok(Json(std::move(r.value())));
}

// The named text argument, or the bridge's error when it is missing or not a string.
Result<std::string> text_argument(const Call& call, const std::string& argument) {
  const Json* given = nullptr;
  if (call.args.is_object()) {
    auto it = call.args.find(argument);
    if (it != call.args.end()) given = &*it;
  }
  if (!given || !given->is_string()) return Result<std::string>::fail(invalid_argument_text(call.name, argument, given));
  return Result<std::string>::ok(given->get<std::string>());
}

}  // namespace

std::string command_not_found_text(const std::string& name) {
  // Only the start of a long name is shown: the answer must not grow with what the
  // page sent.
  constexpr size_t kShownNameBytes = 64;
  if (name.size() <= kShownNameBytes) return "command " + name + " not found";
  size_t cut = kShownNameBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // inside a UTF-8 character
  return "command " + name.substr(0, cut) + "… not found";
}

std::string invalid_argument_text(const std::string& command, const std::string& argument, const Json* given) {
  std::string why = given ? "expected a string, got " + std::string(given->type_name()) : "missing required key " + argument;
  return "invalid args `" + argument + "` for command `" + command + "`: " + why;
}

bool dispatch_command(HostContext& host, const Call& call, const Reply& reply) {
  const std::string& name = call.name;
  if (name == "app_info") {
    reply(Result<Json>::ok(app_info(host.os)));
  } else if (name == "sim_config") {
    Os& os = host.os;
    std::string origin = host.admin_origin;
    try {
      host.spawn([&os, origin, reply] { reply(Result<Json>::ok(Json(sim_config(os, origin)))); });
    } catch (const std::system_error&) {
      // No thread for the request: answered at once as when the server gives nothing.
      reply(Result<Json>::ok(Json(sim_config_offline(os))));
    }
  } else if (name == "session_save") {
    Result<std::string> json = text_argument(call, "json");
    reply(json.ok() ? as_text(session_save(host.os, json.value())) : as_text(json));
  } else if (name == "session_read") {
    Result<std::string> record = text_argument(call, "name");
    reply(record.ok() ? as_text(session_read(host.os, record.value())) : as_text(record));
  } else if (name == "sessions_list") {
    reply(sessions_list(host.os));
  } else if (name == "sessions_open") {
    reply(as_text(sessions_open(host.os)));
  } else {
    return false;
  }
  return true;
}
