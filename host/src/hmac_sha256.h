// HMAC-SHA-256, for the computer's identifier: one implementation on every platform,
// so the same machine secret gives the same text wherever the program runs.
#pragma once
#include <string>
#include <string_view>

// The 64 lower-case hexadecimal digits of HMAC-SHA-256(key, message).
std::string hmac_sha256_hex(std::string_view key, std::string_view message);
