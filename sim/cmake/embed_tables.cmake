# Writes a C++ source that holds the shipped tables byte for byte, so the module's
# fallback copies can never drift from the files the page serves.
# Usage: cmake -DDRONE=<drone.json> -DCOURSE=<course.json> -DOUT=<file.cpp> -P embed_tables.cmake
function(bytes_of file out_var)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  set(${out_var} "${hex}" PARENT_SCOPE)
endfunction()

bytes_of("${DRONE}" drone)
bytes_of("${COURSE}" course)
set(text "// Generated from web/drone.json and web/course.json; do not edit.
#include \"compiled_tables.h\"

namespace {
constexpr unsigned char kDrone[] = {${drone}};
constexpr unsigned char kCourse[] = {${course}};
}  // namespace

std::string_view compiled_drone_json() { return {reinterpret_cast<const char*>(kDrone), sizeof kDrone}; }
std::string_view compiled_course_json() { return {reinterpret_cast<const char*>(kCourse), sizeof kCourse}; }
")
# Only touch the output when it changes, so unchanged tables rebuild nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
