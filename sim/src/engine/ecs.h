#pragma once
// A small entity-component-system: a sparse set per component type, resources
// with change ticks, and systems as free functions. Nothing here knows about the
// page or the GPU, so scene rules run under native tests.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using Entity = std::uint32_t;
inline constexpr Entity kNoEntity = 0xffffffffu;

namespace ecs_detail {

struct PoolBase {
  virtual ~PoolBase() = default;
  virtual void remove(Entity e) = 0;
  virtual bool contains(Entity e) const = 0;
  virtual std::size_t size() const = 0;
  virtual const std::vector<Entity>& entities() const = 0;
};

// Dense storage with a sparse index: iteration walks packed arrays.
template <class T>
struct Pool final : PoolBase {
  std::vector<std::uint32_t> sparse;  // entity -> dense index + 1 (0 = absent)
  std::vector<Entity> dense;
  std::vector<T> items;

  T* find(Entity e) {
    if (e >= sparse.size() || sparse[e] == 0) return nullptr;
    return &items[sparse[e] - 1];
  }
  T& put(Entity e, T value) {
    if (T* existing = find(e)) return *existing = std::move(value);
    if (e >= sparse.size()) sparse.resize(e + 1, 0);
    dense.push_back(e);
    items.push_back(std::move(value));
    sparse[e] = static_cast<std::uint32_t>(dense.size());
    return items.back();
  }
  void remove(Entity e) override {
    if (!contains(e)) return;
    std::uint32_t slot = sparse[e] - 1;
    std::uint32_t last = static_cast<std::uint32_t>(dense.size() - 1);
    if (slot != last) {
      dense[slot] = dense[last];
      items[slot] = std::move(items[last]);
      sparse[dense[slot]] = slot + 1;
    }
    dense.pop_back();
    items.pop_back();
    sparse[e] = 0;
  }
  bool contains(Entity e) const override { return e < sparse.size() && sparse[e] != 0; }
  std::size_t size() const override { return dense.size(); }
  const std::vector<Entity>& entities() const override { return dense; }
};

// A small number per component or resource type, given out on first use: the
// world keeps its pools and resources in slots by that number, so that looking
// one up is an index, not a hash, in loops that run every frame.
inline std::size_t next_type_slot() {
  static std::size_t next = 0;
  return next++;
}
template <class T>
std::size_t type_slot() {
  static const std::size_t slot = next_type_slot();
  return slot;
}

// The slot of that number, made room for; empty until something is put there.
template <class Base>
std::unique_ptr<Base>& slot_at(std::vector<std::unique_ptr<Base>>& slots, std::size_t slot) {
  if (slot >= slots.size()) slots.resize(slot + 1);
  return slots[slot];
}

struct ResourceBase {
  virtual ~ResourceBase() = default;
  std::uint64_t changed_tick = 0;
};
template <class T>
struct Resource final : ResourceBase {
  explicit Resource(T v) : value(std::move(v)) {}
  T value;
};

}  // namespace ecs_detail

class World {
 public:
  Entity spawn() { return next_entity_++; }

  void despawn(Entity e) {
    for (auto& pool : pools_)
      if (pool) pool->remove(e);
  }

  template <class T>
  T& add(Entity e, T value = T{}) {
    return pool<T>().put(e, std::move(value));
  }
  template <class T>
  void remove(Entity e) {
    pool<T>().remove(e);
  }
  template <class T>
  T* get(Entity e) {
    return pool<T>().find(e);
  }
  template <class T>
  bool has(Entity e) {
    return pool<T>().contains(e);
  }

  // Calls f(entity, A&, B&, ...) for every entity holding all listed components.
  // Iterates the smallest pool; adding or removing these components inside f is
  // not allowed.
  template <class First, class... Rest, class F>
  void each(F&& f) {
    auto& first_pool = pool<First>();
    const std::tuple<ecs_detail::Pool<Rest>&...> rest_pools{pool<Rest>()...};
    ecs_detail::PoolBase* pools[] = {&first_pool, &std::get<ecs_detail::Pool<Rest>&>(rest_pools)...};
    ecs_detail::PoolBase* smallest = pools[0];
    for (auto* p : pools)
      if (p->size() < smallest->size()) smallest = p;
    const std::vector<Entity> snapshot = smallest->entities();
    for (Entity e : snapshot) {
      First* a = first_pool.find(e);
      if (!a) continue;
      if constexpr (sizeof...(Rest) == 0) {
        f(e, *a);
      } else {
        if (!(std::get<ecs_detail::Pool<Rest>&>(rest_pools).contains(e) && ...)) continue;
        f(e, *a, *std::get<ecs_detail::Pool<Rest>&>(rest_pools).find(e)...);
      }
    }
  }

  // The first entity holding T, or kNoEntity; for singletons such as the camera.
  template <class T>
  Entity first() {
    auto& p = pool<T>();
    return p.dense.empty() ? kNoEntity : p.dense.front();
  }

  template <class T>
  void insert_resource(T value) {
    auto r = std::make_unique<ecs_detail::Resource<T>>(std::move(value));
    r->changed_tick = ++tick_;
    ecs_detail::slot_at(resources_, ecs_detail::type_slot<T>()) = std::move(r);
  }
  template <class T>
  bool has_resource() const {
    const std::size_t slot = ecs_detail::type_slot<T>();
    return slot < resources_.size() && resources_[slot] != nullptr;
  }
  // Read access; does not count as a change.
  template <class T>
  const T& res() const {
    return resource<T>().value;
  }
  // Write access; marks the resource changed at the current tick.
  template <class T>
  T& res_mut() {
    auto& r = resource<T>();
    r.changed_tick = tick_;
    return r.value;
  }
  // Write access that leaves the change tick alone, for owners that track their
  // own bookkeeping (e.g. a timer inside a resource others watch for changes).
  template <class T>
  T& res_quiet() {
    return resource<T>().value;
  }
  template <class T>
  void mark_changed() {
    resource<T>().changed_tick = tick_;
  }
  template <class T>
  bool changed_since(std::uint64_t tick) const {
    return resource<T>().changed_tick > tick;
  }

  std::uint64_t tick() const { return tick_; }
  std::uint64_t advance_tick() { return ++tick_; }

 private:
  // Looked up for every component access, so the pool that is already there is
  // the short path and making one stays out of line.
  template <class T>
  ecs_detail::Pool<T>& pool() {
    const std::size_t slot = ecs_detail::type_slot<T>();
    if (slot < pools_.size() && pools_[slot]) return static_cast<ecs_detail::Pool<T>&>(*pools_[slot]);
    return new_pool<T>(slot);
  }
  template <class T>
  [[gnu::noinline]] ecs_detail::Pool<T>& new_pool(std::size_t slot) {
    auto& made = ecs_detail::slot_at(pools_, slot);
    made = std::make_unique<ecs_detail::Pool<T>>();
    return static_cast<ecs_detail::Pool<T>&>(*made);
  }
  template <class T>
  ecs_detail::Resource<T>& resource() const {
    // Asking for a resource the world never got is a wiring fault: stop there.
    const auto& r = resources_.at(ecs_detail::type_slot<T>());
    if (!r) std::abort();
    return static_cast<ecs_detail::Resource<T>&>(*r);
  }

  Entity next_entity_ = 0;
  std::uint64_t tick_ = 0;
  std::vector<std::unique_ptr<ecs_detail::PoolBase>> pools_;
  std::vector<std::unique_ptr<ecs_detail::ResourceBase>> resources_;
};

// What a system sees besides the world: when it last ran, so it can ask whether a
// resource was written since, and whether this is its first run.
struct SystemRun {
  std::uint64_t last_run = 0;
  bool first = true;
};

using SystemFn = std::function<void(World&, const SystemRun&)>;
// Whether a system runs in this pass. A system that is passed over has not run:
// it keeps its last-run tick and stays on its first run.
using RunCondition = std::function<bool(const World&)>;

// An ordered list of systems; each keeps its own last-run tick.
class Schedule {
 public:
  void add(SystemFn fn, RunCondition when = {}) { systems_.push_back({std::move(fn), std::move(when), {}}); }
  void run(World& world) {
    for (Entry& entry : systems_) {
      if (entry.when && !entry.when(world)) continue;
      std::uint64_t started = world.advance_tick();
      entry.fn(world, entry.run);
      entry.run.last_run = started;
      entry.run.first = false;
    }
  }
  bool empty() const { return systems_.empty(); }

 private:
  struct Entry {
    SystemFn fn;
    RunCondition when;
    SystemRun run;
  };
  std::vector<Entry> systems_;
};
