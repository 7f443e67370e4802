#pragma once
// Off-screen targets: the 4x multisampled HDR colour and depth the scene is drawn
// into, the single-sample texture it is resolved to for tone mapping, and the
// depth atlas of the shadow cascades.
#include <GLES3/gl3.h>

class SceneTargets {
 public:
  // float_color: half-float colour is renderable (EXT_color_buffer_float);
  // without it the scene is drawn in 8 bits and highlights clip. samples: 1 for
  // no multisampling.
  void init(bool float_color, int samples);
  // True when the targets were made anew (which binds their texture to the active unit).
  bool ensure(int width, int height);
  GLuint scene_fbo() const { return msaa_fbo_; }
  void resolve() const;
  GLuint resolved_texture() const { return resolved_; }

 private:
  void release();
  bool float_color_ = false;
  int samples_ = 4;
  int width_ = 0, height_ = 0;
  GLuint msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  GLuint resolve_fbo_ = 0, resolved_ = 0;
};

class ShadowAtlas {
 public:
  // True when the atlas was made anew (which binds its texture to the active unit).
  bool ensure(int tile, int tiles);
  GLuint fbo() const { return fbo_; }
  GLuint texture() const { return depth_; }
  int width() const { return tile_ * tiles_; }
  int height() const { return tile_; }

 private:
  int tile_ = 0, tiles_ = 0;
  GLuint fbo_ = 0, depth_ = 0;
};
