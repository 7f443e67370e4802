// The page URL's query as the module reads cam and sky from it.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "url_query.h"

namespace {

// Names match exactly and case-sensitively, leading question marks are skipped, the first of
// repeated names wins, a bare name reads as "1", and the value is kept raw, percent escapes and
// later equals signs included.
TEST(QueryParam, ReadsTheFirstMatchingPieceWithoutDecoding) {
  // Stands for a name that is not found, which differs from a found empty value such as "?sky=".
  const std::optional<std::string> none;
  struct Row {
    const char* search;
    const char* name;
    std::optional<std::string> want;
  } rows[] = {
      {"?cam=chase&sky=night", "cam", "chase"},
      {"?cam=chase&sky=night", "sky", "night"},
      {"??sky=fog", "sky", "fog"},
      {"?sky", "sky", "1"},
      {"?sky=", "sky", ""},
      {"?cam=top%20", "cam", "top%20"},
      {"?cam=a=b", "cam", "a=b"},
      {"?cam=first&cam=second", "cam", "first"},
      {"?Cam=chase", "cam", none},
      {"?camera=chase", "cam", none},
      {"?x=1&&cam=fpv", "cam", "fpv"},
      {"", "cam", none},
      {"?", "cam", none},
      {"???", "sky", none},
  };
  // Each failure prints its search and name so the failing row can be told apart.
  for (const Row& row : rows)
    EXPECT_EQ(query_param(row.search, row.name), row.want) << row.search << " " << row.name;
}

}  // namespace
