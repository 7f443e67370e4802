// The folders of the program's own data on Linux: where the page's storage (the
// practice log and flight time) lives must not move between starts, or a learner's
// records would seem lost.
#include <gtest/gtest.h>

#include "scratch.h"
#include "user_folders.h"

namespace {

TEST(UserFolders, PageDataFollowsTheXdgDataFolderElseTheHomeFolder) {
  struct Case {
    std::optional<std::string> home, data_home;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {"/home/kim", std::nullopt, "/home/kim/.local/share/kr.harben.drone"},
      {"/home/kim", "/data", "/data/kr.harben.drone"},
      {"/home/kim", "", "/home/kim/.local/share/kr.harben.drone"},
      {"/home/kim", "data", "/home/kim/.local/share/kr.harben.drone"},
      {std::nullopt, "/data", "/data/kr.harben.drone"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"home/kim", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ScratchOs os;
    os.vars.clear();
    if (c.home) os.vars["HOME"] = *c.home;
    if (c.data_home) os.vars["XDG_DATA_HOME"] = *c.data_home;
    EXPECT_EQ(app_data_folder(os), c.folder) << c.home.value_or("-") << " " << c.data_home.value_or("-");
  }
}

}  // namespace
