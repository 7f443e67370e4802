#include "instance_slots.h"

std::uint32_t InstanceSlots::place(const SlotKey& key, std::uint32_t count, std::uint32_t floats) {
  auto [it, fresh] = index_.try_emplace(key, static_cast<std::uint32_t>(slots_.size()));
  if (fresh) slots_.push_back({});
  InstanceSlot& s = slots_[it->second];
  if (s.moves > 0 && s.floats == floats && count <= s.capacity) return it->second;

  held_ -= static_cast<std::size_t>(s.capacity) * s.floats;
  // Half as much again as today's count, so that a trail being laid or a view
  // turning does not move the batch in every frame.
  s.capacity = count + count / 2 + 4;
  s.floats = floats;
  held_ += static_cast<std::size_t>(s.capacity) * s.floats;
  // Once the rooms left behind outweigh the ones in use, every slot is packed
  // anew (and each vertex array pointed again, once).
  if (total_ + static_cast<std::size_t>(s.capacity) * s.floats > 2 * held_) {
    total_ = 0;
    for (InstanceSlot& other : slots_) {
      other.offset = total_;
      total_ += static_cast<std::size_t>(other.capacity) * other.floats;
      ++other.moves;
    }
    return it->second;
  }
  s.offset = total_;
  total_ += static_cast<std::size_t>(s.capacity) * s.floats;
  ++s.moves;
  return it->second;
}
