#include "propagate.h"

#include <algorithm>
#include <vector>

#include "components.h"

namespace {

struct Placed {
  glm::mat4 matrix{1.0f};
  bool visible = true;
};

class Propagation {
 public:
  // Entities are small integers, so the per-frame bookkeeping is flat vectors,
  // sized once for every entity with a Transform so that a result stays where it
  // is while its children are worked out.
  Propagation(World& world, Entity end) : world_(world), state_(end, kTodo), placed_(end) {}

  const Placed& resolve(Entity e) {
    Placed& out = placed_[e];
    if (state_[e] == kDone) return out;
    state_[e] = kBusy;

    // A loop in the hierarchy is broken where it closes: that link counts as a root.
    const Placed* parent = nullptr;
    if (const Parent* p = world_.get<Parent>(e);
        p && p->entity != e && world_.has<Transform>(p->entity) && state_[p->entity] != kBusy)
      parent = &resolve(p->entity);

    const glm::mat4 local = world_.get<Transform>(e)->matrix();
    out.matrix = parent ? parent->matrix * local : local;
    const Visibility* own = world_.get<Visibility>(e);
    const Visibility v = own ? *own : Visibility::Inherited;
    out.visible = v == Visibility::Visible || (v == Visibility::Inherited && (!parent || parent->visible));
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
  std::vector<Entity> placed;
  Entity end = 0;
  world.each<Transform>([&](Entity e, Transform&) {
    placed.push_back(e);
    end = std::max(end, e + 1);
  });
  Propagation propagation(world, end);
  for (Entity e : placed) {
    const Placed& p = propagation.resolve(e);
    world.add<GlobalTransform>(e, GlobalTransform{p.matrix});
    world.add<InheritedVisible>(e, InheritedVisible{p.visible});
  }
}
