/*
 * Writes each of the six shader sources to a file in the test temp directory and runs
 * glslangValidator on it. A test fails on a nonzero exit status and prints the tool's log.
 */
#include "shader_sources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Every program the renderer builds must compile as GLSL ES 3.00; checking here
// finds a broken shader without a browser.
TEST(ShaderSources, CompileAsGlslEs300) {
  struct Case {
    const char* name;
    const char* stage;
    std::string source;
  };
  const Case cases[] = {
      {"mesh", "vert", mesh_vertex_source()},       {"mesh", "frag", mesh_fragment_source()},
      {"shadow", "vert", shadow_vertex_source()},   {"shadow", "frag", shadow_fragment_source()},
      {"tonemap", "vert", tonemap_vertex_source()}, {"tonemap", "frag", tonemap_fragment_source()},
  };
  const std::string dir = ::testing::TempDir();
  for (const Case& c : cases) {
    // The .vert or .frag extension is how glslangValidator picks the shader stage.
    std::string path = dir + "render_" + c.name + "." + c.stage;
    std::ofstream(path) << c.source;
    std::string command = "glslangValidator " + path + " > " + path + ".log 2>&1";
    // Needs glslangValidator on the PATH; its stdout and stderr both go to the .log file that is
    // read back below.
    int rc = std::system(command.c_str());
    std::ifstream log(path + ".log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rc, 0) << c.name << "." << c.stage << ":\n" << text;
  }
}

}  // namespace
