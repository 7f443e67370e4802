/*
 * Builds the off-screen targets and rebuilds them only when their size changes.
 * SceneTargets::ensure makes a depth renderbuffer and either a multisampled colour renderbuffer
 * that resolve() blits into a single-sample texture, or, without multisampling, attaches that
 * texture directly. ShadowAtlas::ensure makes a depth-only texture, a row of square tiles, sampled
 * with depth comparison. init must come before the first ensure, since ensure reads the colour
 * format and sample count it stores. Each ensure leaves the framebuffer binding at 0.
 */
#include "gpu_targets.h"

#include <algorithm>

namespace {

// The bound 2D texture: sampled linearly, edges clamped rather than repeated.
void filter_linear_clamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Only stores the choice: targets already built keep their format and samples until ensure remakes
// them for a new size.
void SceneTargets::init(bool float_color, int samples) {
  float_color_ = float_color;
  samples_ = samples;
}

void SceneTargets::release() {
  // GL ignores the name 0, so this also works on targets never made or made only in part.
  glDeleteFramebuffers(1, &msaa_fbo_);
  glDeleteRenderbuffers(1, &msaa_color_);
  glDeleteRenderbuffers(1, &msaa_depth_);
  glDeleteFramebuffers(1, &resolve_fbo_);
  glDeleteTextures(1, &resolved_);
  // Zeroed so that ensure's msaa_fbo_ test and resolve's resolve_fbo_ test see no targets.
  msaa_fbo_ = msaa_color_ = msaa_depth_ = resolve_fbo_ = resolved_ = 0;
}

bool SceneTargets::ensure(int width, int height) {
  // The msaa_fbo_ test makes a first call build even when its size matches the zero defaults.
  if (width == width_ && height == height_ && msaa_fbo_) return false;
  release();
  width_ = width;
  height_ = height;
  const GLenum color_format = float_color_ ? GL_RGBA16F : GL_RGBA8;
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // Clamped to what the driver takes: samples_ 4 with a maximum of 8 gives 4, and 16 with a
  // maximum of 4 gives 4. Any samples_ of 1 or less gives 0, the single-sample path.
  const GLsizei samples = samples_ > 1 ? std::min<GLint>(samples_, max_samples) : 0;

  glGenTextures(1, &resolved_);
  glBindTexture(GL_TEXTURE_2D, resolved_);
  glTexStorage2D(GL_TEXTURE_2D, 1, color_format, width, height);
  // Linear, for when the scene is drawn smaller than the canvas and scaled up.
  filter_linear_clamped();

  glGenRenderbuffers(1, &msaa_depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
  // With 0 samples this is an ordinary single-sample depth buffer.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &msaa_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth_);
  if (samples == 0) {
    // Without multisampling the scene is drawn straight into the texture the
    // tone mapper reads; there is nothing to resolve.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolved_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }
  glGenRenderbuffers(1, &msaa_color_);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, color_format, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
  glGenFramebuffers(1, &resolve_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolved_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void SceneTargets::resolve() const {
  // Without a resolve framebuffer the scene was drawn into the texture itself.
  if (!resolve_fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
  // Both rectangles match, as a blit from a multisampled source requires.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

bool ShadowAtlas::ensure(int tile, int tiles) {
  if (tile == tile_ && tiles == tiles_ && fbo_) return false;
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &depth_);
  tile_ = tile;
  tiles_ = tiles;
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  // For example, tile 2048 and tiles 4 give an 8192 by 2048 texture.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, width(), height());
  // Linear filtering with comparison: each lookup is already a 2x2 PCF.
  filter_linear_clamped();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // A lookup then returns the share of texels whose stored depth is at least the reference, so it
  // yields 1 where the point is lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // The atlas has no colour attachment, so no colour buffer is drawn to or read.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}
