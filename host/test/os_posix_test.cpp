// The POSIX layer's whole-file reader of system and settings files.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
