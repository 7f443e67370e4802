/*
 * Tests dispatch_command against a scratch system. It checks which names are taken, how text
 * arguments are checked before any command body runs, and what the session commands answer. It
 * also checks that sim_config answers later from a spawned task, or from the cache at once when no
 * thread can be had.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "commands.h"
#include "local_http.h"
#include "scratch.h"

namespace {

// Each test gets a fresh scratch system. The host's spawn function only starts a thread and keeps
// it.
class Commands : public ::testing::Test {
 protected:
  ScratchOs os;
  std::vector<std::thread> tasks;
  HostContext host{os, "http://127.0.0.1:9", [this](std::function<void()> task) { tasks.emplace_back(std::move(task)); }};

  // Joining here runs before the members are destroyed, so no task outlives the os and host it was
  // given.
  ~Commands() override {
    for (auto& t : tasks) t.join();
  }

  // Dispatches and collects the answer of a synchronous command.
  std::pair<bool, Result<Json>> call(const std::string& name, Json args = Json::object()) {
    // The sentinel tells a name that was not taken, and so got no reply, from one that answered.
    Result<Json> answer = Result<Json>::fail("not answered");
    int replies = 0;
    bool taken = dispatch_command(host, {name, std::move(args)}, [&](Result<Json> r) {
      answer = std::move(r);
      ++replies;
    });
    // answer is read right after dispatch returns, so this helper serves only commands that reply
    // before returning, and at most once.
    EXPECT_LE(replies, 1);
    return {taken, answer};
  }
};

TEST_F(Commands, UnregisteredNamesAreNotTaken) {
  // Names match exactly: other case, a trailing space, a prefix or an added suffix are not taken.
  for (const char* name : {"", "App_Info", "APP_INFO", "app_info ", "session", "sessions_list2"}) {
    auto [taken, answer] = call(name);
    EXPECT_FALSE(taken) << name;
    EXPECT_EQ(answer.error(), "not answered");
  }
  EXPECT_EQ(command_not_found_text("nope"), "command nope not found");
  // A long name is shown only in part, cut between characters.
  EXPECT_EQ(command_not_found_text(std::string(50000000, 'x')), "command " + std::string(64, 'x') + "… not found");
  std::string korean;
  for (int i = 0; i < 30; ++i) korean += "가";
  // Each "가" is three bytes, so 64 bytes would end inside the 22nd character; the cut falls back
  // to 63 bytes, 21 whole characters. A name of exactly 63 bytes fits and is shown whole, with no
  // ellipsis.
  EXPECT_EQ(command_not_found_text(korean), "command " + korean.substr(0, 63) + "… not found");
  EXPECT_EQ(command_not_found_text(korean.substr(0, 63)), "command " + korean.substr(0, 63) + " not found");
}

TEST_F(Commands, AppInfoIgnoresArgumentsAndIsStable) {
  auto [taken, plain] = call("app_info");
  ASSERT_TRUE(taken);
  auto with_extra = call("app_info", {{"x", 1}}).second;
  EXPECT_EQ(compact_json(plain.value()), compact_json(with_extra.value()));
  const Json& info = plain.value();
  ASSERT_TRUE(info.is_object());
  EXPECT_EQ(info.size(), 2u);
  EXPECT_EQ(info["version"], "0.1.2");
  EXPECT_EQ(info["device"].get<std::string>().size(), 32u);
  // The compact text starts with "device", which sorts before "version".
  EXPECT_EQ(compact_json(info).rfind("{\"device\":", 0), 0u);
}

TEST_F(Commands, TextArgumentsAreCheckedBeforeAnyBodyRuns) {
  struct Case { const char* name; Json args; std::string error; };
  const Case cases[] = {
      {"session_save", Json::object(), "invalid args `json` for command `session_save`: missing required key json"},
      {"session_save", {{"json", 5}}, "invalid args `json` for command `session_save`: expected a string, got number"},
      {"session_save", Json::array(), "invalid args `json` for command `session_save`: missing required key json"},
      {"session_save", {{"JSON", "{}"}}, "invalid args `json` for command `session_save`: missing required key json"},
      {"session_read", {{"name", nullptr}}, "invalid args `name` for command `session_read`: expected a string, got null"},
  };
  for (const Case& c : cases) {
    auto [taken, answer] = call(c.name, c.args);
    EXPECT_TRUE(taken);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), c.error);
  }
  // No Documents folder was made, so none of the refused calls reached the session code.
  EXPECT_FALSE(exists(os.vars["HOME"] + "/Documents"));
}

TEST_F(Commands, SessionCommandsAnswerTextsAndErrors) {
  std::string doc = R"({"schema":"harben.sim.session/1","session":"abc","extra":1})";
  auto saved = call("session_save", {{"json", doc}, {"unused", 2}}).second;
  ASSERT_TRUE(saved.ok()) << saved.error();
  // A document with only schema, session and extra goes under 0000-00-00, with 000000 and 익명
  // before its session.
  EXPECT_EQ(saved.value(), os.records() + "/0000-00-00/000000_익명_abc.json");
  auto listed = call("sessions_list").second;
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(compact_json(listed.value()),
            R"([{"extra":1,"file":"0000-00-00/000000_익명_abc.json","schema":"harben.sim.session/1","session":"abc"}])");
  // A backslash separator in the name reaches the same record as a slash.
  EXPECT_EQ(call("session_read", {{"name", "0000-00-00\\000000_익명_abc.json"}}).second.value(), doc);
  // An upper-case extension is not taken as a record name.
  EXPECT_EQ(call("session_read", {{"name", "x.JSON"}}).second.error(), "기록 파일이 아니에요");
  EXPECT_EQ(call("session_save", {{"json", "[]"}}).second.error(), "기록 형식이 아니에요");
  EXPECT_EQ(call("sessions_open").second.value(), os.records());
  EXPECT_EQ(os.opened, std::vector<std::string>{os.records()});
}

TEST_F(Commands, SimConfigAnswersLaterFromItsOwnTask) {
  LocalHttp server;
  server.reply.body = R"({"values":{"x":1}})";
  server.reply.trickle_ms = 30;  // still arriving while other commands run
  host.admin_origin = server.origin();
  std::mutex m;
  std::condition_variable done;
  std::optional<Result<Json>> answer;
  // dispatch takes the name and returns at once. The reply arrives later from the spawned thread,
  // under the mutex.
  ASSERT_TRUE(dispatch_command(host, {"sim_config", Json::object()}, [&](Result<Json> r) {
    std::lock_guard<std::mutex> lock(m);
    answer = std::move(r);
    done.notify_one();
  }));
  // The call returned before the server finished; a synchronous command runs meanwhile.
  EXPECT_TRUE(call("app_info").second.ok());
  {
    std::lock_guard<std::mutex> lock(m);
    EXPECT_FALSE(answer.has_value());
  }
  std::unique_lock<std::mutex> lock(m);
  done.wait(lock, [&] { return answer.has_value(); });
  ASSERT_TRUE(answer->ok());
  EXPECT_EQ(answer->value(), R"({"values":{"x":1}})");
}

// A system out of threads must not end the program: the call is answered at once
// from the cache, as when the server gives nothing.
TEST_F(Commands, SimConfigWithoutAThreadAnswersFromTheCache) {
  // Thrown as when the system has no thread to give.
  host.spawn = [](std::function<void()>) { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); };
  auto [taken, answer] = call("sim_config");
  EXPECT_TRUE(taken);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), R"({"version":0,"values":{}})");
  // The cache only has to be one JSON value to be answered, even without a values object.
  put_file(os.vars["XDG_CONFIG_HOME"] + "/kr.harben.drone/sim-config.json", "[7]");
  EXPECT_EQ(call("sim_config").second.value(), "[7]");
}

}  // namespace
