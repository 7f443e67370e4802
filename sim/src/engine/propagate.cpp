#include "propagate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "components.h"

namespace {

// What an entity's world place was last worked out from. Nearly everything in the
// field stands still, so an entity whose own inputs and parent's result are as
// they were keeps the place it has, without a matrix product or a write.
struct PlacedFrom {
  std::uint64_t run = 0;  // the propagation that placed it; 0 for never
  Transform local;
  Entity parent = kNoEntity;  // kNoEntity: placed as a root
  Visibility own = Visibility::Inherited;

  // Placed by the run just before, from the same inputs. An entity passed over
  // by a run (its Transform taken away for a while) may have missed a move of
  // its parent, so it is worked out again.
  bool same(std::uint64_t this_run, const Transform& t, Entity p, Visibility v) const {
    return run + 1 == this_run && parent == p && own == v && std::memcmp(&local, &t, sizeof(Transform)) == 0;
  }
};

struct Placed {
  glm::mat4 matrix{1.0f};
  bool visible = true;
  bool changed = false;  // this frame
};

// Kept in the world from frame to frame, by entity. Besides what each entity was
// placed from, a frame's working space stays here, so that a frame allocates
// nothing once the entities are all made.
struct PropagationMemory {
  std::uint64_t runs = 0;
  std::vector<PlacedFrom> from;
  std::vector<Entity> entities;     // those with a Transform this frame
  std::vector<std::uint8_t> state;  // this frame's progress, by entity
  std::vector<Placed> placed;       // this frame's results, by entity; written before read
};

class Propagation {
 public:
  // Entities are small integers, so the per-frame bookkeeping is flat vectors,
  // sized once for every entity with a Transform so that a result stays where it
  // is while its children are worked out.
  Propagation(World& world, Entity end, PropagationMemory& memory)
      : world_(world), run_(++memory.runs), from_(memory.from), state_(memory.state), placed_(memory.placed) {
    if (from_.size() < end) from_.resize(end);
    if (placed_.size() < end) placed_.resize(end);
    state_.assign(end, kTodo);
  }

  const Placed& resolve(Entity e) {
    Placed& out = placed_[e];
    if (state_[e] == kDone) return out;
    state_[e] = kBusy;

    // A loop in the hierarchy is broken where it closes: that link counts as a root.
    const Placed* parent = nullptr;
    Entity parent_entity = kNoEntity;
    if (const Parent* p = world_.get<Parent>(e);
        p && p->entity != e && world_.has<Transform>(p->entity) && state_[p->entity] != kBusy) {
      parent = &resolve(p->entity);
      parent_entity = p->entity;
    }

    const Transform& local = *world_.get<Transform>(e);
    const Visibility* own = world_.get<Visibility>(e);
    const Visibility v = own ? *own : Visibility::Inherited;
    PlacedFrom& from = from_[e];
    const GlobalTransform* kept = world_.get<GlobalTransform>(e);
    const InheritedVisible* kept_visible = world_.get<InheritedVisible>(e);
    if ((!parent || !parent->changed) && from.same(run_, local, parent_entity, v) && kept && kept_visible) {
      out.matrix = kept->matrix;
      out.visible = kept_visible->visible;
      out.changed = false;
      from.run = run_;
    } else {
      const glm::mat4 matrix = local.matrix();
      out.matrix = parent ? parent->matrix * matrix : matrix;
      out.visible = v == Visibility::Visible || (v == Visibility::Inherited && (!parent || parent->visible));
      out.changed = true;
      world_.add<GlobalTransform>(e, GlobalTransform{out.matrix});
      world_.add<InheritedVisible>(e, InheritedVisible{out.visible});
      from = {run_, local, parent_entity, v};
    }
    state_[e] = kDone;
    return out;
  }

 private:
  enum : std::uint8_t { kTodo, kBusy, kDone };
  World& world_;
  std::uint64_t run_;
  std::vector<PlacedFrom>& from_;
  std::vector<std::uint8_t>& state_;
  std::vector<Placed>& placed_;
};

}  // namespace

void propagate_transforms(World& world, const SystemRun&) {
  if (!world.has_resource<PropagationMemory>()) world.insert_resource(PropagationMemory{});
  PropagationMemory& memory = world.res_quiet<PropagationMemory>();
  memory.entities.clear();
  Entity end = 0;
  world.each<Transform>([&](Entity e, Transform&) {
    memory.entities.push_back(e);
    end = std::max(end, e + 1);
  });
  Propagation propagation(world, end, memory);
  for (Entity e : memory.entities) propagation.resolve(e);
}
