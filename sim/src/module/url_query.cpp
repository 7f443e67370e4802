/*
 * Finds a key in a query by splitting pieces on '&' and each piece on '='.
 */
#include "url_query.h"

std::optional<std::string> query_param(std::string_view search, std::string_view name) {
  // Every leading "?" goes, so "??sky=fog" still names the sky.
  std::size_t start = search.find_first_not_of('?');
  if (start == std::string_view::npos) return std::nullopt;
  search.remove_prefix(start);
  while (true) {
    std::size_t amp = search.find('&');
    std::string_view piece = search.substr(0, amp);
    std::size_t eq = piece.find('=');
    if (piece.substr(0, eq) == name) {
      // A bare key such as "?debug" reads as "1"; the first match wins, so "sky=a&sky=b" gives
      // "a".
      return eq == std::string_view::npos ? std::string("1") : std::string(piece.substr(eq + 1));
    }
    if (amp == std::string_view::npos) return std::nullopt;
    search.remove_prefix(amp + 1);
  }
}
