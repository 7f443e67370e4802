// The shipped tables, embedded byte for byte from web/drone.json and web/course.json
// when the module is built, so a page that hands over nothing usable still flies.
#pragma once

#include <string_view>

std::string_view compiled_drone_json();
std::string_view compiled_course_json();
