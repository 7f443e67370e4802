// The Windows suite runs against the user's real known folders in a scratch wine
// prefix: each test starts with no HarbenSim folder in Documents, and may point the
// Documents known folder elsewhere for its own length.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "system_os.h"

// Starts and ends each test without records.
class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  SystemOs os;
};

// The Documents known folder, as the user's shell folder settings give it.
std::string documents_known_folder();

// Points the Documents known folder at `folder` (a folder that does not exist makes
// it unavailable) until the guard ends.
class DocumentsFolderSetting {
 public:
  explicit DocumentsFolderSetting(const std::wstring& folder);
  ~DocumentsFolderSetting();

 private:
  std::wstring old_;
};

// Files addressed by UTF-8 paths, made and read without the code under test.
void put_file(const std::string& path, const std::string& bytes, long long unix_seconds = 0);
std::string slurp(const std::string& path);
bool exists(const std::string& path);
void remove_all(const std::string& path);
