// The computer's identifier text from the system's own HMAC-SHA-256 (Os::hmac_sha256):
// the same machine secret gives the same text wherever the program runs.
#pragma once
#include <string>
#include <string_view>

#include "os.h"

// The 64 lower-case hexadecimal digits of HMAC-SHA-256(key, message); empty when
// the system cannot compute it.
std::string hmac_sha256_hex(const Os& os, std::string_view key, std::string_view message);
