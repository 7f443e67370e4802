// The WinHTTP client against a local server on loopback.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "local_http.h"
#include "scratch_win32.h"
#include "user_folders.h"
#include "sim_config.h"
#include "wide_text.h"

namespace {

// A nonzero trickle_ms makes the server send the body one byte at a time, pausing that many
// milliseconds after each byte.
ScriptedReply answer(int status, std::string body, std::string location = "", int trickle_ms = 0) {
  return ScriptedReply{status, std::move(body), std::move(location), trickle_ms};
}

// Makes a fresh agent for each call with the time-out in seconds and reads at most max_bytes. A
// failure to make the agent counts as no reply.
std::optional<Json> fetch(LocalHttp& server, long seconds = 4, const std::string& path = "/c",
                          size_t max_bytes = 4096) {
  Result<HttpAgent> agent = http_agent(seconds);
  if (!agent.ok()) return std::nullopt;
  return fetch_json(std::move(agent.value()), server.origin() + path, max_bytes);
}

TEST(HttpClientWinHttp, ReadsOneJsonValueBelowStatus400) {
  struct Case { int status; std::string body; bool read; };
  // These give no value: status 400 and above, text after the value, a leading byte order mark and
  // an empty body. A value that is read must equal the body parsed.
  const Case cases[] = {
      {200, R"({"version":3,"values":{"b":1}})", true},
      {203, "[1]", true},
      {400, R"({"values":{}})", false},
      {404, R"({"values":{}})", false},
      {500, "{}", false},
      {200, R"({"values":{}} trailing)", false},
      {200, "\xEF\xBB\xBF{}", false},
      {200, "", false},
  };
  LocalHttp server;
  for (const Case& c : cases) {
    server.reply = answer(c.status, c.body);
    std::optional<Json> got = fetch(server);
    EXPECT_EQ(got.has_value(), c.read) << c.status << " " << c.body;
    if (got && c.read) {
      EXPECT_EQ(*got, Json::parse(c.body));
    }
  }
}

TEST(HttpClientWinHttp, AsksWithTheQueryNoProxyAndItsOwnHeadersOnly) {
  LocalHttp server;
  server.reply = answer(200, "{}");
  // The environment's proxy settings are not the client's.
  _putenv_s("http_proxy", "http://127.0.0.1:9");
  ASSERT_TRUE(fetch(server, 4, "/api/v1/public/sim/config?product=drone"));
  // Cleared again right after the fetch, so the setting does not reach later tests.
  _putenv_s("http_proxy", "");
  // rfind at offset 0 checks that the request starts with this line, so the query must reach the
  // server unchanged.
  EXPECT_EQ(server.last_request.rfind("GET /api/v1/public/sim/config?product=drone HTTP/1.1\r\n", 0), 0u)
      << server.last_request;
  EXPECT_NE(server.last_request.find("Accept: */*\r\n"), std::string::npos);
  EXPECT_NE(server.last_request.find("User-Agent: Skyrill/0.1.2\r\n"), std::string::npos);
}

TEST(HttpClientWinHttp, RedirectsFollowedBelowTheLimit) {
  // Four redirects are followed; a chain that reaches five fails.
  for (int hops : {4, 5}) {
    LocalHttp server;
    // Each hop is a 302 pointing back to this server under a new path.
    for (int i = 0; i < hops; ++i) server.first.push_back(answer(302, "", server.origin() + "/" + std::to_string(i)));
    server.reply = answer(200, R"({"values":{}})");
    EXPECT_EQ(fetch(server).has_value(), hops < 5) << hops;
  }
}

TEST(HttpClientWinHttp, TheTimeOutBoundsASlowBody) {
  LocalHttp server;
  // The body is 54 bytes, so with a 100 ms pause per byte it takes about 5.4 seconds, well past
  // the one-second time-out.
  server.reply = answer(200, R"({"values":{"slow":"................................"}})", "", 100);
  EXPECT_FALSE(fetch(server, 1));
}

TEST(HttpClientWinHttp, ABodyPastTheBoundIsNoReply) {
  LocalHttp server;
  for (bool unsized : {false, true}) {
    for (size_t bytes : {16, 17}) {
      // The body is "[1", then bytes-3 spaces, then "]", exactly bytes long. 16 bytes fit the
      // 16-byte bound and 17 do not, whether or not the reply is unsized.
      std::string body = "[1" + std::string(bytes - 3, ' ') + "]";
      server.reply = answer(200, body);
      server.reply.unsized = unsized;
      EXPECT_EQ(fetch(server, 4, "/c", 16).has_value(), bytes == 16) << bytes << " unsized " << unsized;
    }
  }
}

TEST(SimConfigOnWindows, CachedInTheRoamingApplicationFolder) {
  SystemOs os;
  std::string cache = app_config_folder(os).value() + "\\sim-config.json";
  remove_all(cache);
  LocalHttp server;
  server.reply = answer(200, R"({"version": 3, "values": {"b": 1, "a": 2}})");
  // The cache and the result hold the compact text with keys sorted, not the bytes served. A 404
  // keeps the cached value, and with no cache the default is returned.
  const std::string compact = R"({"values":{"a":2,"b":1},"version":3})";
  EXPECT_EQ(sim_config(os, server.origin()), compact);
  EXPECT_EQ(slurp(cache), compact);
  server.reply = answer(404, R"({"values":{}})");
  EXPECT_EQ(sim_config(os, server.origin()), compact);
  remove_all(cache);
  EXPECT_EQ(sim_config(os, server.origin()), kDefaultSimConfig);
}

TEST(SimConfigOnWindows, AReadOnlyCacheKeepsItsContent) {
  SystemOs os;
  std::string cache = app_config_folder(os).value() + "\\sim-config.json";
  // A read-only cache stays untouched while the fresh reply is still returned; once it is writable
  // again, the next fetch replaces it.
  put_file(cache, "[\"old\"]");
  std::wstring wide = *system_path(cache);
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY);
  LocalHttp server;
  server.reply = answer(200, R"({"values":{"new":1}})");
  EXPECT_EQ(sim_config(os, server.origin()), R"({"values":{"new":1}})");
  EXPECT_EQ(slurp(cache), "[\"old\"]");
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(sim_config(os, server.origin()), R"({"values":{"new":1}})");
  EXPECT_EQ(slurp(cache), R"({"values":{"new":1}})");
  remove_all(cache);
}

}  // namespace
