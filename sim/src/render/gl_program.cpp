#include "gl_program.h"

namespace {

// From KHR_parallel_shader_compile.
constexpr GLenum kCompletionStatus = 0x91B1;

// Shaders and programs report their compile or link log the same way.
template <class GetIv, class GetLog>
std::string info_log(GLuint object, GetIv get_iv, GetLog get_log) {
  GLint length = 0;
  get_iv(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) get_log(object, length, nullptr, log.data());
  return log;
}

GLuint compile(GLenum stage, const std::string& source) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// The log of the first stage that did not compile, or empty when both did.
std::string stage_errors(const PendingProgram& pending) {
  for (GLuint shader : {pending.vertex, pending.fragment}) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
      return (shader == pending.vertex ? "vertex shader: " : "fragment shader: ") +
             info_log(shader, glGetShaderiv, glGetShaderInfoLog);
  }
  return {};
}

}  // namespace

PendingProgram start_program(const std::string& vertex, const std::string& fragment) {
  PendingProgram pending;
  pending.vertex = compile(GL_VERTEX_SHADER, vertex);
  pending.fragment = compile(GL_FRAGMENT_SHADER, fragment);
  pending.program = glCreateProgram();
  glAttachShader(pending.program, pending.vertex);
  glAttachShader(pending.program, pending.fragment);
  glLinkProgram(pending.program);
  return pending;
}

bool program_done(const PendingProgram& pending) {
  GLint done = 0;
  glGetProgramiv(pending.program, kCompletionStatus, &done);
  return done != 0;
}

GLuint finish_program(const PendingProgram& pending, std::string* error) {
  GLint ok = 0;
  glGetProgramiv(pending.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A stage that did not compile explains the failed link better than the link log.
    *error = stage_errors(pending);
    if (error->empty()) *error = "link: " + info_log(pending.program, glGetProgramiv, glGetProgramInfoLog);
  }
  glDeleteShader(pending.vertex);
  glDeleteShader(pending.fragment);
  if (ok) return pending.program;
  glDeleteProgram(pending.program);
  return 0;
}
