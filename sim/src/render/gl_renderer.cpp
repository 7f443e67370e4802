/*
 * Drives WebGL drawing of the world in a fixed order of calls: the constructor enables extensions
 * and picks quality, compile() hands all three programs to the driver, programs_done() may be
 * polled, and link() collects them and makes buffers and targets. Then each draw() plans camera
 * and shadow draws, places each batch's instances in a persistent slot of one instance buffer and
 * sends only the floats that changed. It renders the shadow atlas, then the HDR scene, resolves it
 * and tone-maps it to the page. GL state (capabilities, depth mask, texture bindings, uniforms,
 * material page) is recorded on the CPU so that repeated settings make no GL call.
 */
#include "gl_renderer.h"

#include <emscripten/em_js.h>
#include <emscripten/html5_webgl.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <utility>

#include "changed_spans.h"
#include "components.h"
#include "instance_data.h"
#include "shader_sources.h"

namespace {

// Uniforms of the program in use, each sent only when it differs from what the
// program holds.
void send(SentUniforms& sent, GLint at, int v) {
  if (sent.change(at, &v, sizeof v)) glUniform1i(at, v);
}
void send(SentUniforms& sent, GLint at, float v) {
  if (sent.change(at, &v, sizeof v)) glUniform1f(at, v);
}
void send(SentUniforms& sent, GLint at, const glm::vec2& v) {
  if (sent.change(at, &v, sizeof v)) glUniform2f(at, v.x, v.y);
}
void send(SentUniforms& sent, GLint at, const glm::vec3& v) {
  if (sent.change(at, &v, sizeof v)) glUniform3fv(at, 1, glm::value_ptr(v));
}
// All count matrices are compared as one block, so a change in any one cascade resends the whole
// array.
void send_matrices(SentUniforms& sent, GLint at, const GLfloat* m, int count) {
  if (sent.change(at, m, sizeof(GLfloat) * 16 * static_cast<std::size_t>(count)))
    glUniformMatrix4fv(at, count, GL_FALSE, m);
}

// Cascades past this are dropped in draw(), and the cascade uniform arrays are always sent at this
// full length, zero past the used ones.
constexpr int kMaxCascades = 4;
// Unit 0 carries the base texture in the scene pass and the resolved HDR image in the tonemap
// pass.
constexpr GLuint kShadowUnit = 1;

// The unmasked renderer name, where the browser gives it.
EM_JS(int, software_renderer, (), {
  const gl = GL.currentContext && GL.currentContext.GLctx;
  if (!gl) return 0;
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const name = "" + gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
  return /swiftshader|llvmpipe|software/i.test(name) ? 1 : 0;
});

bool enable_extension(const char* name) {
  return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), name) == EM_TRUE;
}

// Points the instance attributes of the bound VAO at a run of the instance
// buffer: a mat4 in four columns, then the pass's extra columns of the given sizes.
void point_instances(GLintptr offset, int stride_floats, std::initializer_list<int> extras) {
  // Attribute locations run on from kInstanceFirst, one per column. For camera extras the mat4
  // takes floats 0, 4, 8 and 12, and the extras start at 16, 19, 22 and 25, ending at float 26.
  // The divisor of 1 advances every column once per instance.
  const GLsizei stride = stride_floats * static_cast<GLsizei>(sizeof(float));
  GLuint loc = kInstanceFirst;
  GLintptr at = 0;
  auto column = [&](int size) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + at * static_cast<GLintptr>(sizeof(float))));
    glVertexAttribDivisor(loc, 1);
    ++loc;
    at += size;
  };
  for (int c = 0; c < 4; ++c) column(4);
  for (int size : extras) column(size);
}

// Normal matrix columns, then the material's place.
constexpr std::initializer_list<int> kCameraExtras = {3, 3, 3, 1};
// The cascade.
constexpr std::initializer_list<int> kShadowExtras = {1};

// The uniform buffer binding of the material block.
constexpr GLuint kMaterialBinding = 0;
// Each page is bound alone with glBindBufferRange, at page times this many bytes into the material
// buffer.
constexpr GLsizeiptr kMaterialPageBytes = kPageMaterials * kMaterialFloats * sizeof(float);

// First part of a slot key, so the same mesh gets separate slots in the camera pass, the shadow
// pass and the merged casters.
enum SlotPass : std::uint32_t { kCameraPass, kShadowPass, kMergedPass };

}  // namespace

GlRenderer::GlRenderer() {
  float_color_ = enable_extension("EXT_color_buffer_float");
  parallel_compile_ = enable_extension("KHR_parallel_shader_compile");
  // A software rasteriser gets its own Quality in place of the default.
  if (software_renderer()) quality_ = Quality{0.5f, 1, 1024};
  // Before the first upload: the start puts images on the GPU ahead of linking,
  // and each takes its filtering when it is uploaded.
  gpu_.init(enable_extension("EXT_texture_filter_anisotropic"));
}

// Nothing waits here; link() must follow, after programs_done() where parallel compile is on.
void GlRenderer::compile() {
  pending_mesh_ = start_program(mesh_vertex_source(), mesh_fragment_source());
  pending_shadow_ = start_program(shadow_vertex_source(), shadow_fragment_source());
  pending_tonemap_ = start_program(tonemap_vertex_source(), tonemap_fragment_source());
}

bool GlRenderer::programs_done() const {
  return program_done(pending_mesh_) && program_done(pending_shadow_) && program_done(pending_tonemap_);
}

// Expects *error to start empty, since a failure is written only while it is. Returns false when
// any program failed, and then makes no buffers or targets.
bool GlRenderer::link(std::string* error) {
  // Every program is taken, so none is left behind; the first failure is the one told.
  auto take = [error](const PendingProgram& pending) {
    std::string why;
    GLuint id = finish_program(pending, &why);
    if (!id && error->empty()) *error = why;
    return id;
  };
  mesh_.id = take(pending_mesh_);
  shadow_.id = take(pending_shadow_);
  tonemap_.id = take(pending_tonemap_);
  if (!mesh_.id || !shadow_.id || !tonemap_.id) return false;

  auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  GLuint m = mesh_.id;
  mesh_.view_projection = at(m, "u_view_projection");
  mesh_.eye = at(m, "u_eye");
  mesh_.forward = at(m, "u_forward");
  mesh_.to_sun = at(m, "u_to_sun");
  mesh_.sun_radiance = at(m, "u_sun_radiance");
  mesh_.ambient = at(m, "u_ambient");
  mesh_.base_texture = at(m, "u_base_texture");
  mesh_.shadow_map = at(m, "u_shadow_map");
  mesh_.shadows = at(m, "u_shadows");
  mesh_.cascade_count = at(m, "u_cascade_count");
  mesh_.cascade_matrix = at(m, "u_cascade_matrix");
  mesh_.cascade_info = at(m, "u_cascade_info");
  mesh_.depth_bias = at(m, "u_shadow_depth_bias");
  mesh_.normal_bias = at(m, "u_shadow_normal_bias");
  mesh_.fog = at(m, "u_fog");
  mesh_.fog_color = at(m, "u_fog_color");
  mesh_.fog_range = at(m, "u_fog_range");
  shadow_.cascade_matrix = at(shadow_.id, "u_cascade_matrix");
  shadow_.cascade_count = at(shadow_.id, "u_cascade_count");
  shadow_.tile_size = at(shadow_.id, "u_tile_size");
  tonemap_.hdr = at(tonemap_.id, "u_hdr");

  // Targets and buffers are made only once every program linked.
  targets_.init(float_color_, quality_.samples);
  glGenBuffers(1, &instances_);
  glGenBuffers(1, &material_buffer_);
  // Ties the Materials block to binding 0, the binding draw_batches fills with one page of the
  // material buffer.
  glUniformBlockBinding(m, glGetUniformBlockIndex(m, "Materials"), kMaterialBinding);
  glGenVertexArrays(1, &empty_vao_);
  // The samplers' units never change.
  glUseProgram(mesh_.id);
  glUniform1i(mesh_.base_texture, 0);
  glUniform1i(mesh_.shadow_map, kShadowUnit);
  glUseProgram(tonemap_.id);
  glUniform1i(tonemap_.hdr, 0);
  // Nor do the depth test's function and the blend's, where they are on.
  glDepthFunc(GL_LESS);
  // Colour blends by source alpha, while destination alpha becomes source alpha plus destination
  // times one minus source alpha.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return true;
}

// Returns false and draws nothing without a camera or Assets. Plans come first, then the instance
// data built from them, slot placement, uploads, and only then the passes that read the slots.
bool GlRenderer::draw(World& world) {
  FrameView fv = frame_view(world, quality_.shadow_tile);
  if (!fv.has_camera || !world.has_resource<Assets>()) return false;
  const Assets& assets = world.res<Assets>();
  collect_draws(world, assets, bounds_, material_states_, fv.camera_world, items_);
  plan_ = plan_camera_pass(items_, fv.view_projection);
  std::vector<glm::mat4> cascades;
  for (const CascadeView& c : fv.sun.cascades) {
    if (cascades.size() == kMaxCascades) break;
    cascades.push_back(c.view_projection);
  }
  // When statics_ reports a change, the merged caster mesh is rebuilt and uploaded. merged_ is
  // also the skip list, so those items are not drawn a second time in the shadow batches.
  if (statics_.update(items_, merged_)) {
    MergedCasters merged = StaticCasters::merge(items_, merged_, assets.meshes);
    upload_positions(merged.positions, merged.indices, merged_mesh_);
  }
  shadow_plan_ = plan_shadow_pass(items_, cascades, merged_);
  material_block_.build(static_cast<std::uint32_t>(assets.materials.size()),
                        [&](Handle<Material> handle) -> const MaterialParams& { return material(assets, handle); });
  camera_instances(items_, plan_, camera_data_);
  shadow_instances(items_, shadow_plan_, shadow_data_);
  // The merged casters are already in world space: one instance per cascade.
  merged_first_ = static_cast<std::uint32_t>(shadow_data_.size() / kShadowInstanceFloats);
  // No merged instances when the merged mesh has no indices.
  merged_count_ = merged_mesh_.index_count > 0 ? static_cast<std::uint32_t>(cascades.size()) : 0;
  for (std::uint32_t c = 0; c < merged_count_; ++c) {
    const glm::mat4 identity(1.0f);
    shadow_data_.insert(shadow_data_.end(), glm::value_ptr(identity), glm::value_ptr(identity) + 16);
    shadow_data_.push_back(static_cast<float>(c));
  }
  place_instances();
  upload_instances();
  upload_materials();

  if (!cascades.empty()) shadow_pass(fv, assets);
  scene_pass(fv, assets);
  targets_.resolve();
  tonemap_pass(fv);
  glBindVertexArray(0);
  return true;
}

// The slot key is pass, mesh index, material index and occurrence. For blended batches of pairs X,
// Y, X in that order, the occurrences are 0, 0 and 1, so the second X run gets a slot apart from
// the first.
void GlRenderer::place_instances() {
  // Blended batches of one pair may come several times in a frame; an opaque
  // pair is one batch.
  std::vector<std::pair<DrawBatch, std::uint32_t>> blended_seen;
  auto nth_of = [&](const DrawBatch& b) -> std::uint32_t {
    if (!b.blend) return 0;
    for (auto& [seen, count] : blended_seen)
      if (seen.mesh == b.mesh && seen.material == b.material) return count++;
    blended_seen.push_back({b, 1});
    return 0;
  };
  camera_slots_.clear();
  for (const DrawBatch& b : plan_.batches) {
    const std::uint32_t nth = nth_of(b);
    camera_slots_.push_back(
        slots_.place({kCameraPass, b.mesh.index, b.material.index, nth}, b.count, kCameraInstanceFloats));
  }
  shadow_slots_.clear();
  for (const ShadowBatch& b : shadow_plan_.batches)
    shadow_slots_.push_back(slots_.place({kShadowPass, b.mesh.index, 0, 0}, b.count, kShadowInstanceFloats));
  if (merged_count_ > 0) merged_slot_ = slots_.place({kMergedPass, 0, 0, 0}, merged_count_, kShadowInstanceFloats);
}

// The buffer's store is made anew only when the slots need more room; otherwise
// only the instances that changed are sent.
void GlRenderer::upload_instances() {
  // A new store is made whenever the total float count differs from the last frame's.
  const bool new_store = slot_data_.size() != slots_.total_floats();
  slot_data_.resize(slots_.total_floats());
  std::vector<FloatSpan> changed;
  // Copies a batch's instances, starting at instance first of the pass's data, into the slot's
  // place in slot_data_, and records the spans that differ at the slot's buffer offset.
  auto put = [&](std::uint32_t slot, const std::vector<float>& from, std::uint32_t first, std::uint32_t count) {
    const InstanceSlot& s = slots_.slot(slot);
    copy_changed(from.data() + static_cast<std::size_t>(first) * s.floats, slot_data_.data() + s.offset, s.offset,
                 static_cast<std::size_t>(count) * s.floats, s.floats, changed);
  };
  for (std::size_t i = 0; i < plan_.batches.size(); ++i)
    put(camera_slots_[i], camera_data_, plan_.batches[i].first, plan_.batches[i].count);
  for (std::size_t i = 0; i < shadow_plan_.batches.size(); ++i)
    put(shadow_slots_[i], shadow_data_, shadow_plan_.batches[i].first, shadow_plan_.batches[i].count);
  if (merged_count_ > 0) put(merged_slot_, shadow_data_, merged_first_, merged_count_);
  // With no instances placed, no GL call is made.
  if (slot_data_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // A new store takes the whole buffer at once, so the recorded spans are not needed.
  if (new_store) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(slot_data_.size() * sizeof(float)), slot_data_.data(),
                 GL_DYNAMIC_DRAW);
    return;
  }
  // About a page apart, two changes go as one: the bytes between cost less to
  // send than another call.
  for (const FloatSpan& span : joined_spans(std::move(changed), 1024))
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(span.first * sizeof(float)),
                    static_cast<GLsizeiptr>(span.count * sizeof(float)), slot_data_.data() + span.first);
}

// Sent only when it changed: most frames it did not, or only in the rotor discs'
// alpha. The store keeps its size while the pages do; then only the stored
// materials go, not the whole 16 KB a page.
void GlRenderer::upload_materials() {
  // With the same size, only the used floats are compared; the tail past them is not looked at.
  const std::vector<float>& data = material_block_.data();
  const std::size_t used = material_block_.used_floats();
  if (data.size() == sent_materials_.size() && std::equal(data.begin(), data.begin() + used, sent_materials_.begin()))
    return;
  glBindBuffer(GL_UNIFORM_BUFFER, material_buffer_);
  // A size change reallocates the whole buffer; otherwise only the used floats are sent from
  // offset 0.
  if (data.size() != sent_materials_.size()) {
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_DYNAMIC_DRAW);
  } else {
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(used * sizeof(float)), data.data());
  }
  // The full data is kept, unused tail included, so the next size comparison matches the buffer's
  // store.
  sent_materials_.assign(data.begin(), data.end());
}

// Params are cached per handle and worked out again when the material changes.
const MaterialParams& GlRenderer::material(const Assets& assets, Handle<Material> handle) {
  return materials_.get(assets.materials, handle,
                        [](const Material& in, MaterialParams& out) { out = material_params(in); });
}

// One VAO per slot, made the first time the slot is drawn. Its vertex and instance pointers are
// set again only when the slot's moves count differs from the one the VAO was set up for.
// Otherwise the VAO is just bound and keeps its pointers.
void GlRenderer::bind_slot(std::uint32_t slot, const GpuMesh& mesh, std::initializer_list<int> extras) {
  if (slot >= slot_vaos_.size()) slot_vaos_.resize(slot + 1);
  SlotVao& v = slot_vaos_[slot];
  if (!v.vao) glGenVertexArrays(1, &v.vao);
  glBindVertexArray(v.vao);
  const InstanceSlot& s = slots_.slot(slot);
  if (v.moves == s.moves) return;
  v.moves = s.moves;
  point_vertices(mesh);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  point_instances(static_cast<GLintptr>(s.offset * sizeof(float)), static_cast<int>(s.floats), extras);
}

// Anything other than depth test, blend and cull falls to the polygon-offset record, the only
// other capability this file passes.
void GlRenderer::set_capability(GLenum capability, bool on) {
  Sent<bool>* sent = capability == GL_DEPTH_TEST ? &depth_test_
                     : capability == GL_BLEND    ? &blend_
                     : capability == GL_CULL_FACE ? &cull_
                                                  : &polygon_offset_;
  if (!sent->change(on)) return;
  if (on) glEnable(capability);
  else glDisable(capability);
}

void GlRenderer::set_depth_writes(bool on) {
  if (depth_writes_.change(on)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// Drops the records of the active unit and bound textures, so the next bind_texture issues its GL
// calls even for the same texture.
void GlRenderer::forget_textures() {
  active_unit_.forget();
  for (Sent<GLuint>& b : bound_) b.forget();
}

void GlRenderer::bind_texture(GLuint unit, GLuint texture) {
  // A changed upload count drops the texture records, since uploads may have changed the bindings
  // behind them.
  if (gpu_.uploads() != uploads_seen_) {
    uploads_seen_ = gpu_.uploads();
    forget_textures();
  }
  // An unchanged texture on the unit makes no call, not even glActiveTexture.
  if (!bound_[unit].change(texture)) return;
  if (active_unit_.change(unit)) glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

void GlRenderer::shadow_pass(const FrameView& fv, const Assets& assets) {
  const int tiles = static_cast<int>(std::min<std::size_t>(fv.sun.cascades.size(), kMaxCascades));
  // A re-made atlas drops the texture records.
  if (atlas_.ensure(quality_.shadow_tile, tiles)) forget_textures();
  glBindFramebuffer(GL_FRAMEBUFFER, atlas_.fbo());
  glViewport(0, 0, atlas_.width(), atlas_.height());
  set_capability(GL_DEPTH_TEST, true);
  set_depth_writes(true);
  set_capability(GL_BLEND, false);
  set_capability(GL_POLYGON_OFFSET_FILL, false);
  // Thin two-sided parts (vanes, blades) must cast from either side.
  set_capability(GL_CULL_FACE, false);
  // Depth writes are switched on first, because glClear leaves the depth buffer alone while the
  // depth mask is off.
  glClear(GL_DEPTH_BUFFER_BIT);

  glUseProgram(shadow_.id);
  // Zero-filled, so unused cascades compare equal from frame to frame and do not cause a resend.
  GLfloat matrices[16 * kMaxCascades] = {};
  for (int i = 0; i < tiles; ++i)
    std::copy_n(glm::value_ptr(fv.sun.cascades[i].view_projection), 16, matrices + 16 * i);
  send_matrices(shadow_uniforms_, shadow_.cascade_matrix, matrices, kMaxCascades);
  send(shadow_uniforms_, shadow_.cascade_count, tiles);
  send(shadow_uniforms_, shadow_.tile_size, static_cast<float>(quality_.shadow_tile));

  for (std::size_t i = 0; i < shadow_plan_.batches.size(); ++i) {
    const ShadowBatch& batch = shadow_plan_.batches[i];
    const GpuMesh& mesh = gpu_.mesh(assets.meshes, batch.mesh);
    // A mesh with no indices is skipped.
    if (mesh.index_count == 0) continue;
    bind_slot(shadow_slots_[i], mesh, kShadowExtras);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
  }
  // One draw for all cascades: one identity-matrix instance per cascade.
  if (merged_count_ > 0) {
    bind_slot(merged_slot_, merged_mesh_, kShadowExtras);
    glDrawElementsInstanced(GL_TRIANGLES, merged_mesh_.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(merged_count_));
  }
}

// Needs the mesh program in use, since uniforms go to the current program.
void GlRenderer::set_frame_uniforms(const FrameView& fv) {
  SentUniforms& sent = mesh_uniforms_;
  send_matrices(sent, mesh_.view_projection, glm::value_ptr(fv.view_projection), 1);
  send(sent, mesh_.eye, fv.eye);
  // The camera looks down the negative Z column of its world matrix.
  send(sent, mesh_.forward, -glm::normalize(glm::vec3(fv.camera_world[2])));
  send(sent, mesh_.to_sun, -fv.sun.direction);
  send(sent, mesh_.sun_radiance, fv.sun.radiance);
  send(sent, mesh_.ambient, fv.ambient);
  send(sent, mesh_.fog, fv.fog ? 1 : 0);
  send(sent, mesh_.fog_color, fv.fog_color);
  send(sent, mesh_.fog_range, glm::vec2(fv.fog_start, fv.fog_end));

  const int tiles = static_cast<int>(std::min<std::size_t>(fv.sun.cascades.size(), kMaxCascades));
  // Shadows are on exactly when there are cascades, and sun_view fits them only for a light that
  // casts shadows.
  send(sent, mesh_.shadows, tiles > 0 ? 1 : 0);
  send(sent, mesh_.cascade_count, tiles);
  GLfloat matrices[16 * kMaxCascades] = {};
  GLfloat info[4 * kMaxCascades] = {};
  for (int i = 0; i < tiles; ++i) {
    const CascadeView& c = fv.sun.cascades[i];
    std::copy_n(glm::value_ptr(c.view_projection), 16, matrices + 16 * i);
    info[4 * i + 0] = c.near;
    info[4 * i + 1] = c.far;
    // The fourth value of each entry stays 0.
    info[4 * i + 2] = c.texel_world;
  }
  send_matrices(sent, mesh_.cascade_matrix, matrices, kMaxCascades);
  if (sent.change(mesh_.cascade_info, info, sizeof info)) glUniform4fv(mesh_.cascade_info, kMaxCascades, info);
  send(sent, mesh_.depth_bias, fv.sun.depth_bias);
  send(sent, mesh_.normal_bias, fv.sun.normal_bias);
  // Without cascades, texture 0 is bound to the shadow unit.
  bind_texture(kShadowUnit, tiles > 0 ? atlas_.texture() : 0);
}

// Rounds to the nearest pixel, never below 1. At a scale of 0.5, 1001 becomes 501.
int GlRenderer::scaled(int size) const {
  return std::max(1, static_cast<int>(static_cast<float>(size) * quality_.scale + 0.5f));
}

void GlRenderer::scene_pass(const FrameView& fv, const Assets& assets) {
  const int width = scaled(fv.width), height = scaled(fv.height);
  // Re-made targets drop the texture records.
  if (targets_.ensure(width, height)) forget_textures();
  glBindFramebuffer(GL_FRAMEBUFFER, targets_.scene_fbo());
  glViewport(0, 0, width, height);
  glClearColor(fv.clear_color.r, fv.clear_color.g, fv.clear_color.b, 1.0f);
  // Depth writes are switched on before the clear, since the last frame's blended batches left
  // them off.
  set_depth_writes(true);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  set_capability(GL_DEPTH_TEST, true);

  glUseProgram(mesh_.id);
  set_frame_uniforms(fv);

  // Opaque batches first, then blended ones with the depth test still on but writes off. Blended
  // items are then hidden by opaque surfaces in front of them but do not hide one another.
  set_capability(GL_BLEND, false);
  draw_batches(assets, false);
  set_capability(GL_BLEND, true);
  set_depth_writes(false);
  draw_batches(assets, true);
}

// Walks the plan in its order and draws only batches whose blend flag matches.
void GlRenderer::draw_batches(const Assets& assets, bool blended) {
  for (std::size_t i = 0; i < plan_.batches.size(); ++i) {
    const DrawBatch& batch = plan_.batches[i];
    if (batch.blend != blended) continue;
    const MaterialParams& m = material(assets, batch.material);
    const GpuMesh& mesh = gpu_.mesh(assets.meshes, batch.mesh);
    if (mesh.index_count == 0) continue;

    // Back faces are what GL culls unless told otherwise, and nothing tells it.
    set_capability(GL_CULL_FACE, m.cull_back);
    // Pulled toward the camera, so a decal lying a few millimetres above the
    // ground still wins the depth test far out where depth precision is coarse.
    set_capability(GL_POLYGON_OFFSET_FILL, m.depth_bias != 0.0f);
    // The negative offset pulls depth toward the camera. A zero bias only switches the fill offset
    // off and leaves the recorded value as it was.
    if (m.depth_bias != 0.0f && depth_bias_.change(m.depth_bias)) glPolygonOffset(-m.depth_bias, -m.depth_bias);
    bind_texture(0, gpu_.texture(assets.images, m.texture));
    const std::uint32_t page = material_page(batch.material);
    if (material_page_.change(page))
      glBindBufferRange(GL_UNIFORM_BUFFER, kMaterialBinding, material_buffer_, page * kMaterialPageBytes,
                        kMaterialPageBytes);
    bind_slot(camera_slots_[i], mesh, kCameraExtras);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
  }
}

// Draws to the page's framebuffer at full size, not the scaled one: three vertices with no
// attributes, the empty VAO bound.
void GlRenderer::tonemap_pass(const FrameView& fv) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, fv.width, fv.height);
  set_capability(GL_DEPTH_TEST, false);
  set_capability(GL_CULL_FACE, false);
  set_capability(GL_BLEND, false);
  glUseProgram(tonemap_.id);
  bind_texture(0, targets_.resolved_texture());
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}
