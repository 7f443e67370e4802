#pragma once
// The WebGL2 frame: shadow cascades, the HDR scene in 4x MSAA, resolve, and the
// AgX pass to the page's canvas.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "culling.h"
#include "draw_list.h"
#include "frame_view.h"
#include "gl_program.h"
#include "gpu_assets.h"
#include "gpu_targets.h"
#include "instance_slots.h"
#include "material_block.h"
#include "material_params.h"
#include "sent_state.h"
#include "static_casters.h"
#include "versioned_cache.h"

class GlRenderer {
 public:
  // How much the GPU is asked to do. A software rasteriser (the browser's
  // fallback without a usable GPU) shades every pixel on the CPU; at full quality
  // it would draw about one frame a second, so there the scene is drawn at half
  // size without multisampling and with smaller shadow maps.
  struct Quality {
    float scale = 1.0f;     // scene size relative to the canvas
    int samples = 4;        // multisampling
    int shadow_tile = 2048; // texels along one side of one cascade's tile
  };

  // Bytes of meshes and images put on the GPU in one frame of the start: a
  // software rasteriser copies (and mipmaps) every byte on the CPU.
  static constexpr std::size_t kUploadBudget = 512 * 1024;

  // Takes the page's WebGL2 context as it is: its extensions and quality tier.
  GlRenderer();
  // The driver compiles in the background (KHR_parallel_shader_compile).
  bool parallel_compile() const { return parallel_compile_; }
  // Hands the programs to the driver.
  void compile();
  // Whether the driver has finished them; asked only when it compiles in the background.
  bool programs_done() const;
  // Takes the linked programs and makes what every frame uses. False, with the
  // reason, when a program did not build; the caller then only clears to the
  // background.
  bool link(std::string* error);
  // The next share of the scene's meshes and images, within kUploadBudget.
  void upload(const Assets& assets) { gpu_.upload_some(assets, kUploadBudget); }
  bool uploads_left(const Assets& assets) const { return gpu_.uploads_left(assets); }
  // False when there is no camera to look through.
  bool draw(World& world);

 private:
  struct MeshProgram {
    GLuint id = 0;
    GLint view_projection, eye, forward, to_sun, sun_radiance, ambient;
    GLint base_texture;
    GLint shadow_map, shadows, cascade_count, cascade_matrix, cascade_info, depth_bias, normal_bias;
    GLint fog, fog_color, fog_range;
  };
  struct ShadowProgram {
    GLuint id = 0;
    GLint cascade_matrix, cascade_count, tile_size;
  };
  struct TonemapProgram {
    GLuint id = 0;
    GLint hdr;
  };

  // A batch's vertex array object, pointed at its mesh and at its slot of the
  // instance buffer where the slot stood after `moves` moves.
  struct SlotVao {
    GLuint vao = 0;
    std::uint32_t moves = 0;
  };

  void place_instances();
  void upload_instances();
  void upload_materials();
  const MaterialParams& material(const Assets& assets, Handle<Material> handle);
  void bind_slot(std::uint32_t slot, const GpuMesh& mesh, std::initializer_list<int> extras);
  // GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE or GL_POLYGON_OFFSET_FILL.
  void set_capability(GLenum capability, bool on);
  void set_depth_writes(bool on);
  void bind_texture(GLuint unit, GLuint texture);
  void forget_textures();
  void shadow_pass(const FrameView& fv, const Assets& assets);
  void scene_pass(const FrameView& fv, const Assets& assets);
  void draw_batches(const Assets& assets, bool blended);
  void tonemap_pass(const FrameView& fv);
  void set_frame_uniforms(const FrameView& fv);
  int scaled(int size) const;

  Quality quality_;
  bool float_color_ = false;
  bool parallel_compile_ = false;
  PendingProgram pending_mesh_, pending_shadow_, pending_tonemap_;
  MeshProgram mesh_;
  ShadowProgram shadow_;
  TonemapProgram tonemap_;
  GpuAssets gpu_;
  SceneTargets targets_;
  ShadowAtlas atlas_;
  GLuint instances_ = 0;
  GLuint empty_vao_ = 0;
  InstanceSlots slots_;
  std::vector<SlotVao> slot_vaos_;  // by slot index
  // What the renderer last sent, so that neighbouring batches send only what
  // differs. Texture units are known for as long as nothing else binds to them.
  Sent<GLuint> active_unit_;
  Sent<GLuint> bound_[2];           // per texture unit
  std::uint32_t uploads_seen_ = 0;  // gpu_.uploads() when the units were last known
  // The switches the passes turn (only the renderer turns them), and the depth
  // offset last given.
  Sent<bool> depth_test_, blend_, cull_, polygon_offset_, depth_writes_;
  Sent<float> depth_bias_;
  Sent<std::uint32_t> material_page_;  // bound to the material block's binding
  SentUniforms mesh_uniforms_, shadow_uniforms_;
  MeshBoundsCache bounds_;
  MaterialStates material_states_;
  VersionedCache<Material, MaterialParams> materials_;
  MaterialBlock material_block_;
  GLuint material_buffer_ = 0;
  std::vector<float> sent_materials_;  // what material_buffer_ holds

  // Rebuilt every frame; kept to reuse their storage.
  std::vector<DrawItem> items_;
  DrawPlan plan_;
  ShadowPlan shadow_plan_;
  std::vector<float> camera_data_;
  std::vector<float> shadow_data_;
  std::vector<std::uint32_t> camera_slots_;  // per camera batch
  std::vector<std::uint32_t> shadow_slots_;  // per shadow batch
  std::uint32_t merged_slot_ = 0;
  std::vector<float> slot_data_;             // what the instance buffer holds
  StaticCasters statics_;
  std::vector<bool> merged_;       // per item: drawn through merged_mesh_
  GpuMesh merged_mesh_;
  std::uint32_t merged_first_ = 0; // its instances (one per cascade) in shadow_data_
  std::uint32_t merged_count_ = 0;
};
