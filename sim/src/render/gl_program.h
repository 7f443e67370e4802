#pragma once
// Compiling and linking GLSL programs in two halves: the sources are handed to
// the driver at once, and the result is asked for later, so that a driver which
// compiles in the background (KHR_parallel_shader_compile) never holds a frame.
// A failure comes back as text for the console instead of a broken program
// silently drawing nothing.
#include <string>

#include <GLES3/gl3.h>

// A program whose compile and link were asked for and not yet looked at.
struct PendingProgram {
  GLuint program = 0;
  GLuint vertex = 0;
  GLuint fragment = 0;
};

PendingProgram start_program(const std::string& vertex, const std::string& fragment);

// Whether the driver has finished with it. Only meaningful where
// KHR_parallel_shader_compile is on; asking does not wait.
bool program_done(const PendingProgram& pending);

// The linked program, or 0 and the compiler's log in *error when either stage or
// the link failed. Waits for the driver where it is still compiling.
GLuint finish_program(const PendingProgram& pending, std::string* error);
