# The desktop program: GTK3 + WebKitGTK shell, the page's files compressed into it.
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0 libsoup-3.0 egl glesv2)
# The engine's own storage database, looked at for damage before the engine opens it;
# a library of its own so its tests need no window.
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
add_library(storage_repair STATIC shell/storage_repair.cpp)
target_include_directories(storage_repair PUBLIC shell)
target_link_libraries(storage_repair PUBLIC PkgConfig::SQLITE)
add_executable(storage_repair_tests test/storage_repair_test.cpp test/scratch.cpp)
target_link_libraries(storage_repair_tests PRIVATE storage_repair host_core GTest::gtest_main)
gtest_discover_tests(storage_repair_tests DISCOVERY_TIMEOUT 60)
# Reading the GL driver's extension lists, a library of its own so its tests need no
# display.
add_library(egl_extensions STATIC shell/egl_extensions.cpp)
target_include_directories(egl_extensions PUBLIC shell)
add_executable(egl_extensions_tests test/egl_extensions_test.cpp)
target_link_libraries(egl_extensions_tests PRIVATE egl_extensions GTest::gtest_main)
gtest_discover_tests(egl_extensions_tests DISCOVERY_TIMEOUT 60)
# Telling the keyboard's repeats from presses, a library of its own so its tests
# need no window.
add_library(held_keys STATIC shell/held_keys.cpp)
target_include_directories(held_keys PUBLIC shell)
add_executable(held_keys_tests test/held_keys_test.cpp)
target_link_libraries(held_keys_tests PRIVATE held_keys GTest::gtest_main)
gtest_discover_tests(held_keys_tests DISCOVERY_TIMEOUT 60)
pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)

add_executable(embed_assets tools/embed_assets.cpp)
target_link_libraries(embed_assets PRIVATE PkgConfig::BROTLIENC)

# Reconfigured on every build by host.mk, so added and removed page files are seen.
file(GLOB_RECURSE PAGE_FILES CONFIGURE_DEPENDS "${WEB_DIR}/*")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/page_assets.cpp
  COMMAND embed_assets ${CMAKE_BINARY_DIR}/page_assets.cpp ${CMAKE_BINARY_DIR}/page_blobs kPageAssets
          ${BROTLI_QUALITY} ${WEB_DIR}
  DEPENDS embed_assets ${PAGE_FILES}
  COMMENT "Compressing the page into the program")
add_library(page_assets OBJECT ${CMAKE_BINARY_DIR}/page_assets.cpp)
target_include_directories(page_assets PRIVATE src)

set(SHELL_SOURCES shell/bridge.cpp shell/closing.cpp shell/context.cpp shell/downloads.cpp shell/gl_renderer.cpp shell/graphics.cpp shell/key_repeats.cpp
                  shell/main.cpp shell/navigation.cpp shell/scheme.cpp shell/single_instance.cpp shell/start_failure.cpp
                  shell/test_hooks.cpp shell/window.cpp)

add_executable(drone-trainer ${SHELL_SOURCES} $<TARGET_OBJECTS:page_assets>)
target_include_directories(drone-trainer PRIVATE shell)
target_link_libraries(drone-trainer PRIVATE host_core storage_repair egl_extensions held_keys PkgConfig::WEBKIT)

# The same program with the test pages and hooks, for the end-to-end tests only.
if(TEST_PAGES_DIR)
  file(GLOB_RECURSE TEST_PAGE_FILES CONFIGURE_DEPENDS "${TEST_PAGES_DIR}/*")
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/test_assets.cpp
    COMMAND embed_assets ${CMAKE_BINARY_DIR}/test_assets.cpp ${CMAKE_BINARY_DIR}/test_blobs kTestAssets 5
            ${TEST_PAGES_DIR}=/test
    DEPENDS embed_assets ${TEST_PAGE_FILES})
  add_executable(drone-trainer-test ${SHELL_SOURCES} $<TARGET_OBJECTS:page_assets> ${CMAKE_BINARY_DIR}/test_assets.cpp)
  target_include_directories(drone-trainer-test PRIVATE shell src)
  target_compile_definitions(drone-trainer-test PRIVATE DRONE_TEST_HOOKS)
  target_link_libraries(drone-trainer-test PRIVATE host_core storage_repair egl_extensions held_keys PkgConfig::WEBKIT)
endif()
