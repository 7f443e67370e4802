/*
 * Builds the FrameView a frame is drawn with: viewport size, exposure and clear colour first, then
 * matrices, ambient light and fog from the first Camera3d entity, then the sun from the first
 * DirectionalLight, its cascades fitted to that camera. Without a camera that has a
 * GlobalTransform, the view comes back with has_camera false and only size, exposure and clear
 * colour set.
 */
#include "frame_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "agx.h"
#include "components.h"
#include "light_units.h"

namespace {

// A camera that asks for a degenerate frustum still gets a usable one.
glm::mat4 projection_of(const Camera3d& cam, float aspect) {
  // Each bad value falls back on its own: a field of view outside 1e-3..3.1, a near plane at or
  // below zero, or a far plane not past the near one. For example, near 0.5 and far 0 give far
  // 1000.5.
  float fov = cam.fov_y > 1e-3f && cam.fov_y < 3.1f ? cam.fov_y : 0.87266463f;
  float near = cam.near > 0.0f ? cam.near : 0.1f;
  float far = cam.far > near ? cam.far : near + 1000.0f;
  return glm::perspective(fov, aspect, near, far);
}

// Gives the default SunView, with no shadows and no cascades, when no light entity has a
// GlobalTransform. Cascades are fitted only when the light casts shadows, from its ShadowCascades
// or the default settings.
SunView sun_view(World& world, const CascadeCamera& camera, float exposure, int map_size) {
  SunView sun;
  Entity e = world.first<DirectionalLight>();
  const GlobalTransform* global = e == kNoEntity ? nullptr : world.get<GlobalTransform>(e);
  if (!global) return sun;
  const DirectionalLight& light = *world.get<DirectionalLight>(e);
  glm::vec3 forward = -glm::vec3(global->matrix[2]);
  if (glm::length(forward) > 0.0f) sun.direction = glm::normalize(forward);
  sun.radiance = exposed_light(light.color, light.illuminance, exposure);
  sun.depth_bias = light.shadow_depth_bias;
  sun.normal_bias = light.shadow_normal_bias;
  sun.shadows = light.shadows;
  if (sun.shadows) {
    const ShadowCascades* config = world.get<ShadowCascades>(e);
    for (const CascadeRange& range : cascade_ranges(config ? *config : ShadowCascades{}))
      sun.cascades.push_back(fit_cascade(camera, range, sun.direction, map_size));
  }
  return sun;
}

}  // namespace

FrameView frame_view(World& world, int shadow_map_size) {
  FrameView fv;
  fv.exposure = exposure_from_ev100(kCameraEv100);
  if (world.has_resource<Viewport>()) {
    const Viewport& vp = world.res<Viewport>();
    // At least 1, so the aspect ratio below never divides by zero.
    fv.width = std::max(vp.width, 1);
    fv.height = std::max(vp.height, 1);
  }
  glm::vec4 clear = world.has_resource<ClearColor>() ? world.res<ClearColor>().color : ClearColor{}.color;
  fv.clear_color = agx::inverse(glm::vec3(clear));

  Entity cam = world.first<Camera3d>();
  const GlobalTransform* global = cam == kNoEntity ? nullptr : world.get<GlobalTransform>(cam);
  if (!global) return fv;
  const Camera3d& camera = *world.get<Camera3d>(cam);
  float aspect = static_cast<float>(fv.width) / static_cast<float>(fv.height);
  fv.has_camera = true;
  fv.camera_world = global->matrix;
  fv.eye = glm::vec3(global->matrix[3]);
  fv.view = glm::inverse(global->matrix);
  fv.projection = projection_of(camera, aspect);
  fv.view_projection = fv.projection * fv.view;

  if (const AmbientLight* ambient = world.get<AmbientLight>(cam))
    fv.ambient = exposed_light(ambient->color, ambient->brightness, fv.exposure);
  if (const DistanceFog* fog = world.get<DistanceFog>(cam)) {
    fv.fog = true;
    fv.fog_color = agx::inverse(glm::vec3(fog->color));
    fv.fog_start = fog->start;
    // Kept at least 1e-3 past the start, so the fog range is never empty.
    fv.fog_end = std::max(fog->end, fog->start + 1e-3f);
  }
  CascadeCamera cc{global->matrix, camera.fov_y, aspect};
  fv.sun = sun_view(world, cc, fv.exposure, shadow_map_size);
  return fv;
}
