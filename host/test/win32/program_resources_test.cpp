// The program file's resources, read back from the built executable itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_config.h"
#include "wide_text.h"

namespace {

// Returns the raw bytes of a resource in the running executable; a missing resource gives an empty
// string, so the size assertions below fail cleanly instead of reading through a null pointer.
std::string resource(const wchar_t* name, const wchar_t* type) {
  HRSRC found = FindResourceW(nullptr, name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found));
}

#pragma pack(push, 2)
// Packed to 2 bytes to match the icon group resource layout: the header is 6 bytes and each entry
// is 14, because the entry ends in a WORD id rather than a file offset.
struct IconGroupHeader {
  WORD reserved, type, count;
};
struct IconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST(ProgramResources, IconGroupOfSevenImages) {
  std::string group = resource(MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_GE(group.size(), sizeof(IconGroupHeader));
  const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
  EXPECT_EQ(header->type, 1);
  ASSERT_EQ(header->count, 7);
  // Seven entries make the group exactly 6 + 7 × 14 = 104 bytes.
  ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + 7 * sizeof(IconGroupEntry));
  const auto* entries = reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof(IconGroupHeader));
  std::vector<int> sizes;
  for (int i = 0; i < 7; ++i) {
    // A width byte of 0 stands for 256 pixels, as in the icon format.
    sizes.push_back(entries[i].width ? entries[i].width : 256);
    // Each entry's byte count must match the RT_ICON resource it names by id.
    EXPECT_EQ(resource(MAKEINTRESOURCEW(entries[i].id), RT_ICON).size(), entries[i].bytes);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
  // Asking the system to load a 32 × 32 image from the group checks that the group is usable, not
  // just well formed.
  HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
  EXPECT_NE(icon, nullptr);
  DestroyIcon(icon);
}

TEST(ProgramResources, VersionBlockNamesTheMakerAndVersion) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));
  auto text = [&](const std::wstring& name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    // The strings are looked up under this single language and code page block; a name that is
    // missing there reads as an empty string.
    std::wstring key = L"\\StringFileInfo\\041204B0\\" + name;
    if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return std::string();
    return from_wide(value);
  };
  EXPECT_EQ(text(L"CompanyName"), "하르벤");
  EXPECT_EQ(text(L"FileDescription"), app_config::kProductName);
  EXPECT_EQ(text(L"ProductName"), app_config::kProductName);
  EXPECT_EQ(text(L"FileVersion"), app_config::kVersion);
  EXPECT_EQ(text(L"ProductVersion"), app_config::kVersion);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 0));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 2));
}

TEST(ProgramResources, ManifestAsksForCommonControlsSix) {
  std::string manifest = resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
  EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"), std::string::npos)
      << manifest;
}

TEST(ProgramResources, WindowIconIsSixteenBySixteenRgba) {
  std::string pixels = resource(L"WINDOW_ICON", RT_RCDATA);
  // 16 × 16 pixels at 4 bytes each is 1024 bytes, stored in rows from the top, with byte 3 of each
  // pixel as alpha.
  ASSERT_EQ(pixels.size(), 16u * 16u * 4u);
  // The rounded corner is clear, the middle is drawn.
  EXPECT_EQ(static_cast<unsigned char>(pixels[3]), 0);
  // Byte (8 × 16 + 8) × 4 + 3 = 547 is the alpha of the pixel at (8, 8).
  EXPECT_EQ(static_cast<unsigned char>(pixels[(8 * 16 + 8) * 4 + 3]), 255);
}

}  // namespace
