/*
 * Places the scenery around the field: fixed hills, the office with its cars, and trees. Tree
 * positions come from a fixed-seed random sequence stepped over the field's bounds, so they follow
 * the field's size but repeat from run to run. The office and cars are placed relative to
 * office_place. Boxes and trunks use the shared unit shapes; hills, car bodies and crowns use
 * their own meshes.
 */
#include "surroundings.h"

#include <cmath>

#include "colors.h"
#include "random.h"
#include "shapes.h"
#include "spawn.h"
#include "unit_shapes.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

// radii scale a unit icosphere, so they are its half extents along x, y and z.
struct Hill {
  glm::vec3 at;  // y unused: hills sink by a quarter of their height
  glm::vec3 radii;
  bool far;
};

// Fixed: the horizon does not move with the course.
const Hill kHills[] = {
    {{-160, 0, -300}, {150, 55, 70}, true}, {{10, 0, -340}, {190, 75, 80}, true},
    {{190, 0, -310}, {160, 60, 70}, true},  {{-90, 0, -230}, {90, 32, 45}, false},
    {{110, 0, -220}, {100, 36, 50}, false}, {{-230, 0, -120}, {70, 30, 110}, false},
    {{240, 0, -140}, {70, 34, 120}, false},
};

const char* const kCarPaints[] = {"#d7dbe0", "#2b3440", "#9aa3ad"};

}  // namespace

std::vector<TreePlace> tree_places(const Rect& field) {
  std::vector<TreePlace> out;
  std::uint32_t state = 7;
  auto tree = [&](float x, float z) { out.push_back({{x, z}, 1.6f + 1.6f * rand01(state)}); };
  // Each row steps 7 m plus five times a random draw, putting one tree beyond each side, 12 m out
  // plus a share of 6 m. The order of rand01 calls fixes every position, so reordering them moves
  // all the trees.
  for (float z = field.min.y - 10; z < field.max.y + 5; z += 5 * rand01(state) + 7) {
    const float xl = field.min.x - 12 - 6 * rand01(state);
    tree(xl, z);
    const float xr = field.max.x + 12 + 6 * rand01(state);
    tree(xr, z);
  }
  // A row behind the far end (the min.y side) runs from 20 m left of the field to 20 m right of
  // it, set back 14 m plus a share of 8 m.
  for (float x = field.min.x - 20; x < field.max.x + 20; x += 5 * rand01(state) + 6) {
    const float zt = field.min.y - 14 - 8 * rand01(state);
    tree(x, zt);
  }
  return out;
}

glm::vec2 office_place(const Rect& field) { return {field.min.x - 15, field.max.y - 14}; }

void build_surroundings(World& world, Assets& assets, const Field& field) {
  const Handle<Mesh> hill = assets.meshes.add(ico_mesh(1, 3));
  const Handle<Material> near_hill = hex_mat(assets, "#4f6e4f", 1.0f);
  const Handle<Material> far_hill = hex_mat(assets, "#5d7684", 1.0f);
  for (const Hill& h : kHills)
    spawn_draw(world, hill, h.far ? far_hill : near_hill, placed({h.at.x, -0.25f * h.radii.y, h.at.z}, {1, 0, 0, 0}, h.radii));

  const glm::vec2 b = office_place(field.field);
  const Handle<Material> wall = hex_mat(assets, "#e7e5df", 0.8f);
  const Handle<Material> roof = hex_mat(assets, "#4a5059", 0.7f);
  Material glass_look;
  glass_look.base_color = {0.16f, 0.26f, 0.38f, 1};
  glass_look.perceptual_roughness = 0.15f;
  glass_look.metallic = 0.4f;
  const Handle<Material> glass = assets.materials.add(glass_look);
  auto box = [&](glm::vec3 size) { return box_shape(world, assets, size); };
  // The 3.6 m walls are centred at 1.8 so they rest on the ground; the 0.3 m roof is centred at
  // 3.75 so it sits on them. The glass at +3.51 lies just outside the 3.5 m half width on the face
  // towards the field.
  spawn_shape(world, box({7, 3.6f, 12}), wall, placed({b.x, 1.8f, b.y}));
  spawn_shape(world, box({7.6f, 0.3f, 12.6f}), roof, placed({b.x, 3.75f, b.y}));
  spawn_shape(world, box({0.05f, 1.1f, 10}), glass, placed({b.x + 3.51f, 2.1f, b.y}));
  spawn_shape(world, box({0.05f, 2.1f, 1.2f}), glass, placed({b.x + 3.51f, 1.05f, b.y + 4.6f}));

  const Handle<Mesh> body = assets.meshes.add(rounded_box({1.8f, 0.8f, 4.3f}, 0.25f, 2));
  const Handle<Mesh> cabin = assets.meshes.add(rounded_box({1.6f, 0.6f, 2.2f}, 0.2f, 2));
  // A quarter turn about y lays each car's length along x. The cars stand 2.8 m apart, starting 9
  // m towards -z from the office centre, and each takes its paint from kCarPaints by index.
  const glm::quat across = rot_y(kPi / 2);
  for (int i = 0; i < 3; ++i) {
    const float x = b.x + 1, z = b.y - 9 - 2.8f * i;
    spawn_draw(world, body, hex_mat(assets, kCarPaints[i], 0.35f), placed({x, 0.55f, z}, across));
    spawn_draw(world, cabin, glass, placed({x, 1.1f, z}, across));
  }
}

void build_trees(World& world, Assets& assets, const Field& field) {
  const Shape trunk = cylinder_shape(world, assets, 0.18f, 2);
  const Handle<Mesh> crown = assets.meshes.add(ico_mesh(1, 2));
  const Handle<Material> bark = hex_mat(assets, "#6b4a2e", 0.9f);
  const Handle<Material> leaves = hex_mat(assets, "#3f6b35", 0.9f);
  for (const TreePlace& t : tree_places(field.field)) {
    // The 2 m trunk, centred at 1 m, stands on the ground. The crown's centre rises with its size:
    // s = 2 puts it at 3.8 m with a 2.6 m vertical radius.
    spawn_shape(world, trunk, bark, placed({t.at.x, 1, t.at.y}));
    spawn_draw(world, crown, leaves, placed({t.at.x, t.s + 1.8f, t.at.y}, {1, 0, 0, 0}, {t.s, 1.3f * t.s, t.s}));
  }
}
