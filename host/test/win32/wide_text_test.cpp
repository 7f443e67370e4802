/*
 * Checks the text and path conversions that the Windows host uses. UTF-8 names must round-trip
 * through UTF-16, and bad byte sequences must be refused. system_path must add the extended prefix
 * and normalise separators, "." and "..", except for paths that already carry the prefix, which
 * are kept exactly as given. root_length must cover the drive or the server and share.
 * command_line_argument must quote and escape backslashes by the rules Windows programs use to
 * split their command lines.
 */
#include <gtest/gtest.h>

#include "command_line.h"
#include "wide_text.h"

namespace {

TEST(WideText, KoreanRoundTripsAndBrokenUtf8IsRefused) {
  std::optional<std::wstring> wide = to_wide("홍길동.json");
  ASSERT_TRUE(wide);
  EXPECT_EQ(*wide, L"\xD64D\xAE38\xB3D9.json");
  EXPECT_EQ(from_wide(*wide), "홍길동.json");
  // A character beyond 16 bits needs a pair of UTF-16 units and must still round-trip.
  EXPECT_EQ(from_wide(L"😀"), "😀");
  EXPECT_FALSE(to_wide("\xED\xA0\x80"));
  EXPECT_FALSE(to_wide("a\xFF"));
}

TEST(WideText, SystemPathsAreExtendedAndNormalised) {
  struct Case { std::string path; std::wstring want; };
  const Case cases[] = {
      {"C:\\Users\\홍\\Documents/HarbenSim/drone", L"\\\\?\\C:\\Users\\\xD64D\\Documents\\HarbenSim\\drone"},
      {"C:/a/./b//c/", L"\\\\?\\C:\\a\\b\\c"},
      {"c:\\a\\..\\..\\b", L"\\\\?\\c:\\b"},
      {"C:\\", L"\\\\?\\C:\\"},
      {"C:\\d\\nul.json", L"\\\\?\\C:\\d\\nul.json"},  // a file, not the device
      {"\\\\server\\share\\a\\.\\x.json", L"\\\\?\\UNC\\server\\share\\a\\x.json"},
      {"\\\\?\\C:\\kept\\.\\as given", L"\\\\?\\C:\\kept\\.\\as given"},
      {"relative/x.json", L"relative\\x.json"},
  };
  for (const Case& c : cases) {
    std::optional<std::wstring> got = system_path(c.path);
    ASSERT_TRUE(got) << c.path;
    EXPECT_EQ(*got, c.want) << c.path;
  }
  // The explicit length of 6 keeps the embedded null, which must be refused rather than quietly
  // cutting the path short.
  EXPECT_FALSE(system_path(std::string("C:\\a\0b", 6)));
  EXPECT_FALSE(system_path("C:\\\xC0\xAF"));
}

TEST(WideText, RootsAreNeverShortened) {
  // 6 is the length of the "\\?\C:" prefix; 20 runs to the end of "\\?\UNC\server\share".
  EXPECT_EQ(root_length(L"\\\\?\\C:\\a\\b"), 6u);
  EXPECT_EQ(root_length(L"\\\\?\\UNC\\server\\share\\a"), 20u);
  EXPECT_EQ(root_length(L"a\\b"), 0u);
}

TEST(CommandLine, ArgumentsQuotedByTheUsualRules) {
  struct Case { std::wstring argument, want; };
  const Case cases[] = {
      {L"C:\\Users\\kim\\Documents\\HarbenSim\\drone", L"C:\\Users\\kim\\Documents\\HarbenSim\\drone"},
      {L"C:\\Users\\Kim Lee\\Documents", L"\"C:\\Users\\Kim Lee\\Documents\""},
      {L"C:\\My Files\\", L"\"C:\\My Files\\\\\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},
      {L"", L"\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(command_line_argument(c.argument), c.want);
}

}  // namespace
