# Linux: the POSIX/XDG OS layer, libcurl, the native tests and the GTK shell.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec)
find_package(nlohmann_json 3 REQUIRED)

# The letter-or-digit classes of record names, taken from ICU's data at build time
# (the Windows build takes the same file from here).
add_executable(letter_or_digit_table tools/letter_or_digit_table.cpp)
target_link_libraries(letter_or_digit_table PRIVATE PkgConfig::ICU)
set(GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${GENERATED_DIR}/letter_or_digit_ranges.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GENERATED_DIR}
  COMMAND letter_or_digit_table ${GENERATED_DIR}/letter_or_digit_ranges.inc
  DEPENDS letter_or_digit_table)
add_custom_target(letter_or_digit_ranges DEPENDS ${GENERATED_DIR}/letter_or_digit_ranges.inc)

# Every icon of the program, drawn from its one drawing at build time (the Windows
# build and the package take them from here).
pkg_check_modules(PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
add_executable(make_icons tools/make_icons.cpp)
target_link_libraries(make_icons PRIVATE PkgConfig::PIXBUF)
set(ICON_DIR ${CMAKE_BINARY_DIR}/icon_set)
set(ICON_FILES ${ICON_DIR}/icons/32x32.png ${ICON_DIR}/icons/128x128.png ${ICON_DIR}/icons/128x128@2x.png
               ${ICON_DIR}/icons/icon.png ${ICON_DIR}/icons/icon.ico ${ICON_DIR}/window_icon.rgba)
add_custom_command(
  OUTPUT ${ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}/icons
  COMMAND make_icons ${CMAKE_SOURCE_DIR}/icons/skyrill.svg ${ICON_DIR}
  DEPENDS make_icons icons/skyrill.svg)
add_custom_target(icon_set ALL DEPENDS ${ICON_FILES})

add_library(host_core STATIC ${CORE_SOURCES}
  src/assets.cpp
  src/platform/posix/http_client_curl.cpp
  src/platform/posix/machine_id_posix.cpp
  src/platform/posix/os_posix.cpp
  src/platform/posix/time_zone.cpp
  src/platform/posix/user_folders_xdg.cpp
  ${GENERATED_DIR}/letter_or_digit_ranges.inc)
target_include_directories(host_core PUBLIC src src/platform/posix PRIVATE ${GENERATED_DIR})
target_compile_definitions(host_core PUBLIC
  DRONE_ADMIN_ORIGIN="${ADMIN_ORIGIN}" DRONE_ADMIN_CDN_ORIGIN="${ADMIN_CDN_ORIGIN}")
target_link_libraries(host_core PUBLIC PkgConfig::CURL PkgConfig::LIBCRYPTO PkgConfig::BROTLI nlohmann_json::nlohmann_json)

find_package(GTest REQUIRED)
add_executable(host_tests ${CORE_TESTS}
  test/assets_test.cpp
  test/commands_test.cpp
  test/os_posix_test.cpp
  test/sessions_test.cpp
  test/sim_config_test.cpp
  test/time_zone_test.cpp
  test/unicode_text_test.cpp
  test/user_folders_test.cpp
  test/scratch.cpp
  test/local_http.cpp
  test/scripted_reply.cpp)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
target_link_libraries(host_tests PRIVATE host_core PkgConfig::ICU GTest::gtest_main PkgConfig::OPENSSL)
include(GoogleTest)
gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 60)

add_executable(bench_sessions_list bench/sessions_list_bench.cpp test/scratch.cpp)
target_link_libraries(bench_sessions_list PRIVATE host_core)

if(WEB_DIR)
  include(shell/shell.cmake)
endif()
