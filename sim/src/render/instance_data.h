#pragma once
// Per-instance vertex data for the instanced draws, laid out in the order of the
// plans so that each batch is one contiguous run of the buffer.
#include <vector>

#include <glm/glm.hpp>

#include "draw_list.h"
#include "material_block.h"

// World matrix (16 floats), normal matrix (9 floats), then the material's place
// in its page of the material block.
inline constexpr int kCameraInstanceFloats = 26;
// World matrix (16 floats) then the cascade index.
inline constexpr int kShadowInstanceFloats = 17;

// The inverse transpose of the matrix's linear part, which keeps normals
// perpendicular under non-uniform scale (stripes, hills, tree crowns). A
// flattened matrix gives its linear part back rather than infinities.
glm::mat3 normal_matrix(const glm::mat4& world);

void camera_instances(const std::vector<DrawItem>& items, const DrawPlan& plan, std::vector<float>& out);
void shadow_instances(const std::vector<DrawItem>& items, const ShadowPlan& plan, std::vector<float>& out);
