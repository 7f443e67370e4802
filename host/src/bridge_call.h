// One call as the bridge script in the page sends it: the text
// {"key": ..., "name": ..., "args": {...}}, read into a Call or refused with the
// bridge's own text.
#pragma once
#include <string_view>

#include "commands.h"
#include "result.h"
#include "sessions.h"

// A record at its limit, every byte of it escaped once more inside the message,
// and room for the rest of the call.
constexpr size_t kMaxCallBytes = 2 * kMaxRecordBytes + 4096;

// Checked for size and nesting before anything is parsed, so no message can make
// the window's thread work long or answer at length. Only a message carrying `key`
// is taken: the web view does not say which frame sent a message, and only the
// bridge script, injected into the trainer's own pages, knows the key.
Result<Call> read_call(std::string_view message, std::string_view key);

extern const char kBridgeRefused[];
