#pragma once
// Reading the page URL's query the way the page writes it: no percent-decoding,
// so a value reaches the simulation exactly as typed.
#include <optional>
#include <string>
#include <string_view>

// search: the location's query part ("?cam=chase&sky=night", or empty).
std::optional<std::string> query_param(std::string_view search, std::string_view name);
