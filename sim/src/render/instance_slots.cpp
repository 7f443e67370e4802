#include "instance_slots.h"

void InstanceSlots::begin_frame() {
  for (InstanceSlot& s : slots_) s.used = 0;
  overflow_ = false;
}

std::uint32_t InstanceSlots::place(const SlotKey& key, std::uint32_t count, std::uint32_t floats) {
  auto [it, fresh] = index_.emplace(key, static_cast<std::uint32_t>(slots_.size()));
  if (fresh) slots_.push_back({});
  InstanceSlot& s = slots_[it->second];
  s.used = count;
  if (s.floats != floats || count > s.capacity) overflow_ = true;
  s.floats = floats;
  return it->second;
}

bool InstanceSlots::end_frame() {
  if (!overflow_) return false;
  // Half as much again as today's count, so that a trail being laid or a view
  // turning does not lay the buffer out anew in every frame.
  total_ = 0;
  for (InstanceSlot& s : slots_) {
    s.capacity = s.used == 0 ? 0 : s.used + s.used / 2 + 4;
    s.offset = total_;
    total_ += static_cast<std::size_t>(s.capacity) * s.floats;
  }
  ++generation_;
  overflow_ = false;
  return true;
}
