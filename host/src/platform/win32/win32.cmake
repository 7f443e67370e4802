# Windows: the Win32 OS layer and its GoogleTest suite, cross-built with mingw-w64
# and run under wine. There is no Windows shell (its web view runtime is not to be
# had here), so the program files are the test executable and the bench.
# _WIN32_WINNT: mingw-w64 declares the handle-based rename with its flags only for
# Windows 10 version 1607 and later.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, from Debian's googletest package")
# What the Linux build generates with its own tools: the letter-or-digit table and the icons.
set(NATIVE_BUILD_DIR "" CACHE PATH "A Linux build of host/ with its letter_or_digit_ranges and icon_set targets built")
set(LETTER_OR_DIGIT_DIR ${NATIVE_BUILD_DIR}/generated)
set(ICON_DIR ${NATIVE_BUILD_DIR}/icon_set)
if(NOT EXISTS ${LETTER_OR_DIGIT_DIR}/letter_or_digit_ranges.inc OR NOT EXISTS ${ICON_DIR}/icons/icon.ico)
  message(FATAL_ERROR "NATIVE_BUILD_DIR must hold the generated letter-or-digit table and icons")
endif()
enable_language(RC)

# Everything linked in, so the programs run without mingw's DLLs beside them.
add_link_options(-static)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A000007)

# The JSON library is headers only; Debian ships them for the build machine.
set(THIRD_PARTY_DIR ${CMAKE_BINARY_DIR}/third_party)
file(MAKE_DIRECTORY ${THIRD_PARTY_DIR})
file(CREATE_LINK /usr/include/nlohmann ${THIRD_PARTY_DIR}/nlohmann SYMBOLIC)

add_library(host_core STATIC ${CORE_SOURCES}
  src/platform/win32/command_line.cpp
  src/platform/win32/http_client_winhttp.cpp
  src/platform/win32/machine_id_win32.cpp
  src/platform/win32/os_win32.cpp
  src/platform/win32/user_folders_known.cpp
  src/platform/win32/wide_text.cpp)
target_include_directories(host_core PUBLIC src src/platform/win32 PRIVATE ${LETTER_OR_DIGIT_DIR})
target_include_directories(host_core SYSTEM PUBLIC ${THIRD_PARTY_DIR})
target_compile_definitions(host_core PUBLIC
  DRONE_ADMIN_ORIGIN="${ADMIN_ORIGIN}" DRONE_ADMIN_CDN_ORIGIN="${ADMIN_CDN_ORIGIN}")
target_link_libraries(host_core PUBLIC shell32 ole32 uuid advapi32 winhttp bcrypt)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL)

# The program file's resources; the icon and window icon are found in ICON_DIR, the
# manifest beside the script.
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} --codepage=65001 -I${ICON_DIR} -I${CMAKE_SOURCE_DIR}/src/platform/win32")
set(PROGRAM_RESOURCES src/platform/win32/skyrill.rc)
set_source_files_properties(${PROGRAM_RESOURCES} PROPERTIES OBJECT_DEPENDS
  "${ICON_DIR}/icons/icon.ico;${ICON_DIR}/window_icon.rgba;${CMAKE_SOURCE_DIR}/src/platform/win32/skyrill.manifest")

add_executable(host_tests ${CORE_TESTS} ${PROGRAM_RESOURCES}
  test/win32/http_client_test.cpp
  test/scripted_reply.cpp
  test/win32/local_http_winsock.cpp
  test/win32/program_resources_test.cpp
  test/win32/os_win32_test.cpp
  test/win32/scratch_win32.cpp
  test/win32/wide_text_test.cpp)
target_include_directories(host_tests PRIVATE test test/win32)
target_link_libraries(host_tests PRIVATE host_core version ws2_32 gtest gtest_main)

add_executable(bench_sessions_list bench/sessions_list_bench.cpp test/win32/scratch_win32.cpp)
target_include_directories(bench_sessions_list PRIVATE test/win32)
target_link_libraries(bench_sessions_list PRIVATE host_core gtest)
