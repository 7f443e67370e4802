#pragma once
// Where each batch's instances live in the frame's instance buffer. A batch keeps
// its place from frame to frame, so the vertex array object that draws it can
// point at that place once, when the object is made, and a frame only binds it:
// WebGL checks every vertex layout call, and re-pointing each batch every frame
// cost more than the draws. Only a batch that outgrows its room moves, to new
// room at the buffer's end; its vertex array is then pointed again.
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

// Which batch: its pass, mesh and material, and which of the batches with the
// same three it is this frame (blended batches of one pair can come several
// times, between others, back to front).
struct SlotKey {
  std::uint32_t pass = 0;
  std::uint32_t mesh = 0;
  std::uint32_t material = 0;
  std::uint32_t nth = 0;

  bool operator<(const SlotKey& o) const {
    return std::tie(pass, mesh, material, nth) < std::tie(o.pass, o.mesh, o.material, o.nth);
  }
};

struct InstanceSlot {
  std::size_t offset = 0;       // in floats from the buffer's start
  std::uint32_t capacity = 0;   // instances
  std::uint32_t floats = 0;     // per instance
  std::uint32_t moves = 0;      // how often it was given a place; 0 before the first
};

class InstanceSlots {
 public:
  // The slot of a batch of `count` instances of `floats` floats each, given new
  // room when it has none or too little. A slot's index stays the same for as
  // long as the renderer lives.
  std::uint32_t place(const SlotKey& key, std::uint32_t count, std::uint32_t floats);

  const InstanceSlot& slot(std::uint32_t index) const { return slots_[index]; }
  std::size_t slot_count() const { return slots_.size(); }
  // Floats the buffer holds, the room left behind by moved slots included.
  std::size_t total_floats() const { return total_; }

 private:
  std::map<SlotKey, std::uint32_t> index_;
  std::vector<InstanceSlot> slots_;
  std::size_t total_ = 0;
  std::size_t held_ = 0;  // floats of the slots' current rooms
};
