/*
 * Tests for sim_config, which asks a server for the simulator settings and otherwise answers a
 * cached file or kDefaultSimConfig. Each SimConfig test gets a fresh ScratchOs, whose
 * XDG_CONFIG_HOME locates the cache, and a LocalHttp server whose scripted reply the test sets and
 * whose request count and last request it reads. An accepted reply is answered in compact form and
 * written to the cache. A rejected reply leaves the cache untouched and the cache's bytes are
 * answered instead. SecureRedirects calls fetch_json directly over TLS to check the redirect limit
 * and that https never falls back to http.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "local_http.h"
#include "scratch.h"
#include "sim_config.h"

namespace {

class SimConfig : public ::testing::Test {
 protected:
  ScratchOs os;
  LocalHttp server;
  // vars.at throws std::out_of_range when XDG_CONFIG_HOME is missing, so a test that clears
  // os.vars must not call this.
  std::string cache() const { return os.vars.at("XDG_CONFIG_HOME") + "/kr.harben.drone/sim-config.json"; }
  std::string ask() { return sim_config(os, server.origin()); }
  // An origin where nothing listens.
  static std::string nowhere() { return "http://127.0.0.1:9"; }
};

TEST_F(SimConfig, AcceptedReplyIsAnsweredAndCachedCompactAndSorted) {
  server.reply.body = "{ \"version\": 3, \"values\": { \"b\": 1, \"a\": 2 } }\n";
  // Whitespace is dropped and keys come out sorted: "b" before "a" in the reply becomes "a" then
  // "b", and "values" goes before "version".
  EXPECT_EQ(ask(), R"({"values":{"a":2,"b":1},"version":3})");
  EXPECT_EQ(slurp(cache()), R"({"values":{"a":2,"b":1},"version":3})");
  EXPECT_NE(server.last_request.find("GET /api/v1/public/sim/config?product=drone HTTP/1.1"), std::string::npos);
  EXPECT_NE(server.last_request.find("Accept: */*"), std::string::npos);

  // A reply without "version" is still accepted, and each call asks the server again, so requests
  // reaches 2.
  server.reply.body = R"({"values":{}})";
  EXPECT_EQ(ask(), R"({"values":{}})");
  EXPECT_EQ(slurp(cache()), R"({"values":{}})");
  EXPECT_EQ(server.requests, 2);
}

TEST_F(SimConfig, UnusableRepliesFallBackToTheCacheUntouched) {
  // The spaces and trailing newline make it plain that a fallback answers the cache's exact bytes,
  // not a compacted copy.
  const std::string cached = "{ \"values\": {\"k\": 1}, \"version\": 1 }\n";
  put_file(cache(), cached);
  struct Case { const char* why; ScriptedReply reply; };
  const Case cases[] = {
      {"version alone", {200, R"({"version":4})", "", 0}},
      {"values an array", {200, R"({"values":[]})", "", 0}},
      {"bare array", {200, "[1]", "", 0}},
      {"status 404", {404, R"({"values":{}})", "", 0}},
      {"status 500", {500, R"({"values":{}})", "", 0}},
      {"trailing text", {200, R"({"values":{}} more)", "", 0}},
      {"byte-order mark", {200, "\xEF\xBB\xBF{\"values\":{}}", "", 0}},
      {"too deep", {200, "{\"values\":{}, \"x\":" + std::string(127, '[') + std::string(127, ']') + "}", "", 0}},
      {"redirect loop", {302, "", "/api/v1/public/sim/config?product=drone", 0}},
  };
  for (const Case& c : cases) {
    server.reply = c.reply;
    EXPECT_EQ(ask(), cached) << c.why;
    EXPECT_EQ(slurp(cache()), cached) << c.why;
  }
}

TEST_F(SimConfig, ARedirectToPlainHttpIsNotFollowed) {
  // Only one request is counted, and with no cache the default is answered.
  server.reply = {301, "", server.origin() + "/moved", 0};
  EXPECT_EQ(ask(), kDefaultSimConfig);
  EXPECT_EQ(server.requests, 1);
}

// Redirects over TLS, to a server that the agents of these tests alone trust.
class SecureRedirects : public ::testing::Test {
 protected:
  LocalHttp secure{LocalHttp::Transport::tls};
  LocalHttp plain;

  std::optional<Json> fetch() {
    Result<HttpAgent> agent = http_agent(4);
    EXPECT_TRUE(agent.ok());
    std::string pem = secure.certificate_pem();
    // CURL_BLOB_COPY makes libcurl keep its own copy of the PEM, so pem may go out of scope after
    // setopt.
    curl_blob trusted{pem.data(), pem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(agent.value().handle.get(), CURLOPT_CAINFO_BLOB, &trusted);
    return fetch_json(std::move(agent.value()), secure.origin() + "/config", 4096);
  }
  // `count` redirects within the secure server, then the document.
  void chain_of(int count) {
    // Replies in first are served in turn before reply, so a chain of count redirects takes count
    // + 1 requests.
    secure.first.clear();
    for (int i = 1; i <= count; ++i) secure.first.push_back({302, "", secure.origin() + "/r" + std::to_string(i), 0});
    secure.reply = {200, R"({"values":{}})", "", 0};
    // Reset so that each chain counts its requests from zero.
    secure.requests = 0;
  }
};

TEST_F(SecureRedirects, AChainThatReachesFiveFails) {
  for (int count : {0, 1, 4}) {
    chain_of(count);
    std::optional<Json> reply = fetch();
    ASSERT_TRUE(reply) << count;
    EXPECT_EQ(compact_json(*reply), R"({"values":{}})");
    EXPECT_EQ(secure.requests, count + 1);
  }
  // With five redirects the fetch fails after five requests: the document itself is never asked
  // for.
  chain_of(5);
  EXPECT_FALSE(fetch());
  EXPECT_EQ(secure.requests, 5);
}

TEST_F(SecureRedirects, ARedirectFromHttpsToHttpIsNotFollowed) {
  secure.reply = {302, "", plain.origin() + "/config", 0};
  plain.reply.body = R"({"values":{}})";
  EXPECT_FALSE(fetch());
  EXPECT_EQ(secure.requests, 1);
  EXPECT_EQ(plain.requests, 0);
}

TEST_F(SimConfig, SlowBodyPastTheTimeOutGivesNoReply) {
  server.reply.body = R"({"values":{"a":1},"version":2})";
  // No reply is accepted, so no cache is created and the default is answered.
  server.reply.trickle_ms = 200;  // 31 bytes take over 6 s
  EXPECT_EQ(ask(), kDefaultSimConfig);
  EXPECT_FALSE(exists(cache()));
}

TEST_F(SimConfig, CacheOfAnyJsonIsAnsweredByteForByte) {
  struct Case { std::string cache; std::string answer; };
  const Case cases[] = {
      {"[1]", "[1]"},
      {" {\"values\" : {} }\n", " {\"values\" : {} }\n"},
      {"", kDefaultSimConfig},
      {"{\"values\":{", kDefaultSimConfig},
      {"\xEF\xBB\xBF{}", kDefaultSimConfig},
      {"\"\xff\"", kDefaultSimConfig},
  };
  for (const Case& c : cases) {
    put_file(cache(), c.cache);
    EXPECT_EQ(sim_config(os, nowhere()), c.answer) << c.cache;
  }
}

// A document padded with spaces to exactly `bytes` bytes.
std::string settings_of_size(size_t bytes) {
  std::string text = R"({"values":{"a":1}})";
  // The spaces go just before the last '}', so the text stays valid JSON: the base text is 18
  // bytes, so for 20 bytes two spaces are inserted.
  text.insert(text.size() - 1, bytes - text.size(), ' ');
  return text;
}

TEST_F(SimConfig, RepliesAndCachesPastTheBoundCountAsNone) {
  const std::string cached = R"(["cached"])";
  struct Case { const char* why; size_t bytes; bool unsized; const char* answer; };
  const Case cases[] = {
      {"exactly the bound", kMaxSimConfigBytes, false, R"({"values":{"a":1}})"},
      {"one byte more", kMaxSimConfigBytes + 1, false, cached.c_str()},
      {"one byte more, no length given", kMaxSimConfigBytes + 1, true, cached.c_str()},
      {"far more, no length given", 8 * kMaxSimConfigBytes, true, cached.c_str()},
  };
  for (const Case& c : cases) {
    put_file(cache(), cached);
    // The fifth field sends the body without a stated length, so the bound must also hold while
    // the body is read.
    server.reply = {200, settings_of_size(c.bytes), "", 0, c.unsized};
    EXPECT_EQ(ask(), c.answer) << c.why;
  }

  // A cache that never ends, or past the bound, is no cache.
  std::filesystem::remove(cache());
  // Reading the cache must stop at the bound, or a link to an endless file would never be
  // answered.
  std::filesystem::create_symlink("/dev/zero", cache());
  EXPECT_EQ(sim_config(os, nowhere()), kDefaultSimConfig);
  std::filesystem::remove(cache());
  put_file(cache(), settings_of_size(kMaxSimConfigBytes + 1));
  EXPECT_EQ(sim_config(os, nowhere()), kDefaultSimConfig);
  put_file(cache(), settings_of_size(kMaxSimConfigBytes));
  // At exactly the bound the padded cache is answered byte for byte.
  EXPECT_EQ(sim_config(os, nowhere()), settings_of_size(kMaxSimConfigBytes));
}

// The compact form can be longer than the reply ("1e9" is written 1000000000.0): one
// past the bound would be no cache, so the last cache stays.
TEST_F(SimConfig, AReplyWrittenPastTheBoundKeepsTheLastCache) {
  const std::string cached = R"({"values":{"k":1}})";
  put_file(cache(), cached);
  std::string body = R"({"values":{"a":[1e9)";
  while (body.size() < kMaxSimConfigBytes - 8) body += ",1e9";
  server.reply.body = body + "]}}";
  std::string answer = ask();
  ASSERT_GT(answer.size(), kMaxSimConfigBytes);
  EXPECT_EQ(answer.substr(0, 29), R"({"values":{"a":[1000000000.0,)");
  EXPECT_EQ(slurp(cache()), cached);
  EXPECT_EQ(sim_config(os, nowhere()), cached);
}

TEST_F(SimConfig, NoServerNoCacheGivesTheDefaultAndCreatesNothing) {
  std::string answer = sim_config(os, nowhere());
  EXPECT_EQ(answer, R"({"version":0,"values":{}})");
  EXPECT_EQ(answer.size(), 25u);
  // The folder for the cache is not created when there is nothing to cache.
  EXPECT_FALSE(exists(os.vars.at("XDG_CONFIG_HOME") + "/kr.harben.drone"));
}

TEST_F(SimConfig, UnwritableCacheStillAnswersTheReply) {
  put_file(cache(), "[\"old\"]");
  // Writes go through cache() + ".tmp"; refusing it keeps the old cache while the reply is still
  // answered.
  os.refuse_writes_to = cache() + ".tmp";
  server.reply.body = R"({"values":{"z":true}})";
  EXPECT_EQ(ask(), R"({"values":{"z":true}})");
  EXPECT_EQ(slurp(cache()), "[\"old\"]");
}

TEST_F(SimConfig, AReadOnlyCacheKeepsItsContentAndAWritableOneIsReplaced) {
  server.reply.body = R"({"values":{"new":1}})";
  put_file(cache(), "[\"old\"]");
  // The read-only cache is not replaced; adding owner write lets the next reply replace it.
  std::filesystem::permissions(cache(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_EQ(ask(), R"({"values":{"new":1}})");
  EXPECT_EQ(slurp(cache()), "[\"old\"]");

  std::filesystem::permissions(cache(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(ask(), R"({"values":{"new":1}})");
  EXPECT_EQ(slurp(cache()), R"({"values":{"new":1}})");
}

// A program killed while writing the cache must leave the last one usable.
TEST_F(SimConfig, AWriteCutShortKeepsTheLastCache) {
  server.reply.body = R"({"values":{"a":1}})";
  ASSERT_EQ(ask(), R"({"values":{"a":1}})");
  // The write is cut short, yet the reply is answered, and a later offline call finds the earlier
  // cache.
  os.torn_writes = 3;
  server.reply.body = R"({"values":{"b":2}})";
  EXPECT_EQ(ask(), R"({"values":{"b":2}})");
  EXPECT_EQ(sim_config(os, nowhere()), R"({"values":{"a":1}})");

  // The next accepted reply replaces the cache and the stale temporary file.
  os.torn_writes.reset();
  EXPECT_EQ(ask(), R"({"values":{"b":2}})");
  EXPECT_EQ(slurp(cache()), R"({"values":{"b":2}})");
  EXPECT_FALSE(exists(cache() + ".tmp"));
}

TEST_F(SimConfig, WithoutAConfigurationFolderNothingIsCached) {
  // Without XDG_CONFIG_HOME the reply is answered but not cached, so a later offline call gives
  // the default.
  os.vars.clear();
  server.reply.body = R"({"values":{}})";
  EXPECT_EQ(ask(), R"({"values":{}})");
  EXPECT_EQ(sim_config(os, nowhere()), kDefaultSimConfig);
}

}  // namespace
