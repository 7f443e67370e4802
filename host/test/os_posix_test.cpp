// The POSIX layer's whole-file reader of system and settings files, and its writer
// of new files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "scratch.h"

namespace {

TEST(PosixOs, ReadFileReadsOnlyRegularFilesUpToTheBound) {
  ScratchOs os;
  using Fault = FileRead::Fault;
  std::string dir = os.root + "/files";
  put_file(dir + "/small", "12345");
  std::filesystem::create_symlink(dir + "/small", dir + "/link-to-small");
  std::filesystem::create_symlink("/dev/zero", dir + "/link-to-zero");
  // A system file that says it is empty and then gives more.
  std::filesystem::create_symlink("/proc/self/maps", dir + "/link-to-maps");
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  struct Case { const char* name; size_t max_bytes; Fault fault; };
  const Case cases[] = {
      {"small", 5, Fault::none},
      {"small", 4, Fault::too_large},
      {"link-to-small", 5, Fault::none},
      {"link-to-zero", 1 << 20, Fault::not_a_file},
      {"link-to-maps", 5, Fault::too_large},
      {"pipe", 1 << 20, Fault::not_a_file},
      {"", 1 << 20, Fault::not_a_file},
      {"missing", 1 << 20, Fault::unreadable},
  };
  for (const Case& c : cases) {
    FileRead file = os.read_file(dir + "/" + c.name, c.max_bytes);
    EXPECT_EQ(file.fault, c.fault) << c.name << " " << c.max_bytes;
    if (file.ok()) {
      EXPECT_EQ(file.text, "12345");
    }
  }
  // A device named directly.
  EXPECT_EQ(os.read_file("/dev/zero", 1 << 20).fault, Fault::not_a_file);
}

// A new file is only ever made: whatever already has the name, a link to a file
// outside or a link to nowhere included, is left as it was and nothing is written
// where it points.
TEST(PosixOs, WriteNewFileNeverReplacesOrFollowsWhatHasTheName) {
  ScratchOs os;
  std::string dir = os.root + "/files";
  put_file(dir + "/taken", "old");
  put_file(os.root + "/outside/target", "outside");
  std::filesystem::create_symlink(os.root + "/outside/target", dir + "/link-to-file");
  std::filesystem::create_symlink(os.root + "/outside/made-by-link", dir + "/dangling");
  std::filesystem::create_directory(dir + "/folder");
  for (const char* name : {"taken", "link-to-file", "dangling", "folder"}) {
    Status written = os.write_new_file(dir + "/" + name, "new", true);
    EXPECT_EQ(written.code, EEXIST) << name << ": " << written.error;
  }
  EXPECT_EQ(slurp(dir + "/taken"), "old");
  EXPECT_EQ(slurp(os.root + "/outside/target"), "outside");
  EXPECT_FALSE(exists(os.root + "/outside/made-by-link"));
  // A NUL byte would cut the path short and name another file.
  EXPECT_EQ(os.write_new_file(dir + "/taken" + std::string(1, '\0') + "x", "new", false).code, EINVAL);
  EXPECT_EQ(os.remove_file(dir + "/taken" + std::string(1, '\0') + "x").code, EINVAL);
  EXPECT_EQ(slurp(dir + "/taken"), "old");
  ASSERT_TRUE(os.write_new_file(dir + "/fresh", "new", false).ok());
  EXPECT_EQ(slurp(dir + "/fresh"), "new");
}

}  // namespace
