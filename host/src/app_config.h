// The application configuration compiled into the program.
#pragma once

#ifndef DRONE_ADMIN_ORIGIN
#define DRONE_ADMIN_ORIGIN "https://admin.harben.kr"
#endif
#ifndef DRONE_ADMIN_CDN_ORIGIN
#define DRONE_ADMIN_CDN_ORIGIN "https://cdn.harben.kr"
#endif

namespace app_config {
inline constexpr char kProductName[] = "Skyrill";
inline constexpr char kVersion[] = "0.1.2";
// Names the program's own folders under the user's data and configuration folders.
inline constexpr char kIdentifier[] = "kr.harben.drone";
inline constexpr char kWindowTitle[] = "드론 실기 연습 시뮬레이터";
inline constexpr char kProductWord[] = "drone";
// The maker's administration server; a build setting so a test build can point elsewhere.
inline constexpr char kAdminOrigin[] = DRONE_ADMIN_ORIGIN;
inline constexpr char kAdminCdnOrigin[] = DRONE_ADMIN_CDN_ORIGIN;
}  // namespace app_config
