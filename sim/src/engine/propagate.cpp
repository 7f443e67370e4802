#include "propagate.h"

#include <vector>

#include "components.h"

namespace {

struct Placed {
  glm::mat4 matrix{1.0f};
  bool visible = true;
};

class Propagation {
 public:
  explicit Propagation(World& world) : world_(world) {}

  // Entities are small integers, so the per-frame bookkeeping is a flat vector.
  const Placed& resolve(Entity e) {
    if (e >= state_.size()) {
      state_.resize(e + 1, kTodo);
      placed_.resize(e + 1);
    }
    if (state_[e] == kDone) return placed_[e];
    state_[e] = kBusy;

    Placed parent;
    if (const Parent* p = world_.get<Parent>(e); p && p->entity != e && world_.has<Transform>(p->entity)) {
      // A loop in the hierarchy is broken where it closes: that link counts as a root.
      if (p->entity >= state_.size() || state_[p->entity] != kBusy) parent = resolve(p->entity);
    }

    Placed& out = placed_[e];
    out.matrix = parent.matrix * world_.get<Transform>(e)->matrix();
    const Visibility* own = world_.get<Visibility>(e);
    Visibility v = own ? *own : Visibility::Inherited;
    out.visible = v == Visibility::Visible || (v == Visibility::Inherited && parent.visible);
    state_[e] = kDone;
    return out;
  }

 private:
  enum : std::uint8_t { kTodo, kBusy, kDone };
  World& world_;
  std::vector<std::uint8_t> state_;
  std::vector<Placed> placed_;
};

}  // namespace

void propagate_transforms(World& world, const SystemRun&) {
  Propagation propagation(world);
  std::vector<Entity> placed;
  world.each<Transform>([&](Entity e, Transform&) { placed.push_back(e); });
  for (Entity e : placed) {
    const Placed& p = propagation.resolve(e);
    world.add<GlobalTransform>(e, GlobalTransform{p.matrix});
    world.add<InheritedVisible>(e, InheritedVisible{p.visible});
  }
}
