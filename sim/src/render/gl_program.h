#pragma once
// Compiling and linking GLSL programs; a failure comes back as text for the
// console instead of a broken program silently drawing nothing.
#include <string>

#include <GLES3/gl3.h>

// 0 and the compiler's log in *error when either stage or the link fails.
GLuint build_program(const std::string& vertex, const std::string& fragment, std::string* error);
