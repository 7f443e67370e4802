#pragma once
// Cascaded shadow maps for the one directional light: where each cascade begins
// and ends along the view, and the orthographic light-space matrix that covers its
// slice of the view frustum.
#include <vector>

#include <glm/glm.hpp>

#include "components.h"

struct CascadeRange {
  float near = 0;  // view distance in metres
  float far = 0;
};

// Far bounds grow geometrically from first_far to max_distance; each cascade
// after the first starts `overlap` of the previous one's far bound earlier, so
// the shader can blend across the seam instead of showing a hard step.
std::vector<CascadeRange> cascade_ranges(const ShadowCascades& config);

struct CascadeView {
  glm::mat4 view_projection{1.0f};  // world -> light clip space
  float texel_world = 0;            // one shadow-map texel in metres
  float near = 0;                   // the cascade's view distances
  float far = 0;
};

// The camera as the cascades need it: its world matrix and projection shape.
struct CascadeCamera {
  glm::mat4 world{1.0f};
  float fov_y = 0.87f;
  float aspect = 1.0f;
};

// How far behind a cascade's slice, toward the light, casters are still caught:
// trees and buildings outside the slice cast into it.
inline constexpr float kCasterReach = 150.0f;

// A cascade fitted to a bounding sphere of its frustum slice, so its size does
// not change as the camera turns, and moved in whole texels, so shadow edges do
// not crawl while the camera moves.
CascadeView fit_cascade(const CascadeCamera& camera, const CascadeRange& range,
                        glm::vec3 light_dir, int map_size);
