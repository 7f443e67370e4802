/*
 * Formats the system's HMAC-SHA-256 digest as hexadecimal text, or returns empty when the system
 * fails.
 */
#include "hmac_sha256.h"

std::string hmac_sha256_hex(const Os& os, std::string_view key, std::string_view message) {
  Result<std::string> digest = os.hmac_sha256(key, message);
  if (!digest.ok()) return {};
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest.value()) {
    // The high nibble comes first, so byte 0xA5 becomes "a5".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}
