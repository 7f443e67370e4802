// The command bridge's host side: picks a command by name, takes its arguments and
// answers exactly once with a value or an error text.
#pragma once
#include <functional>
#include <string>

#include "json_text.h"
#include "os.h"
#include "result.h"

struct Call {
  std::string name;
  Json args;  // the page's object of named arguments
};

// Answers the page's promise; may be called from any thread.
using Reply = std::function<void(Result<Json>)>;

struct HostContext {
  Os& os;
  std::string admin_origin;
  // Runs a blocking task away from the window's thread; throws std::system_error,
  // as std::thread does, when no thread can be started.
  std::function<void(std::function<void()>)> spawn;
};

// True when the name is one of the host's commands (it is then answered, maybe
// later); false for any other name, which the caller rejects.
bool dispatch_command(HostContext& host, const Call& call, const Reply& reply);

// The bridge's own texts for calls no command body sees; a long name is cut short.
std::string command_not_found_text(const std::string& name);
std::string invalid_argument_text(const std::string& command, const std::string& argument, const Json* given);
