#include "instance_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "sent_state.h"

namespace {

constexpr SlotKey kTrail{0, 1, 2, 0};
constexpr SlotKey kTree{0, 3, 4, 0};
constexpr SlotKey kTreeShadow{1, 3, 0, 0};

// One frame: each batch placed with its count.
void frame(InstanceSlots& slots, std::initializer_list<std::pair<SlotKey, std::uint32_t>> batches) {
  for (const auto& [key, count] : batches) slots.place(key, count, key.pass == 0 ? 25 : 17);
}

std::vector<std::uint32_t> moves(const InstanceSlots& slots) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = 0; i < slots.slot_count(); ++i) out.push_back(slots.slot(i).moves);
  return out;
}

// No two slots' rooms overlap, and all lie inside the buffer.
void expect_apart(const InstanceSlots& slots) {
  std::vector<std::pair<std::size_t, std::size_t>> rooms;
  for (std::uint32_t i = 0; i < slots.slot_count(); ++i) {
    const InstanceSlot& s = slots.slot(i);
    rooms.push_back({s.offset, s.offset + static_cast<std::size_t>(s.capacity) * s.floats});
  }
  std::sort(rooms.begin(), rooms.end());
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    EXPECT_LE(rooms[i].second, slots.total_floats());
    if (i > 0) EXPECT_LE(rooms[i - 1].second, rooms[i].first);
  }
}

TEST(InstanceSlots, ABatchKeepsItsPlaceWhileItFits) {
  InstanceSlots slots;
  frame(slots, {{kTrail, 10}, {kTree, 3}, {kTreeShadow, 6}});
  const std::vector<std::uint32_t> placed = moves(slots);
  EXPECT_EQ(placed, (std::vector<std::uint32_t>{1, 1, 1}));
  // Fewer marks, a batch gone and back, the order changed: all still fit.
  frame(slots, {{kTree, 3}, {kTrail, 4}});
  frame(slots, {{kTreeShadow, 5}, {kTrail, 10}, {kTree, 1}});
  EXPECT_EQ(moves(slots), placed);
  expect_apart(slots);
}

TEST(InstanceSlots, OnlyAGrowingBatchMovesUntilTheLeftRoomsOutweighTheUsedOnes) {
  InstanceSlots slots;
  frame(slots, {{kTrail, 10}, {kTree, 3}, {kTreeShadow, 6}});
  frame(slots, {{kTrail, 30}, {kTree, 3}, {kTreeShadow, 6}});
  EXPECT_EQ(moves(slots), (std::vector<std::uint32_t>{2, 1, 1}));
  EXPECT_GE(slots.slot(0).capacity, 30u);
  expect_apart(slots);
  // A trail laid mark by mark: every slot is packed anew now and then, and the
  // buffer stays within twice what the slots hold.
  for (std::uint32_t marks = 31; marks <= 600; ++marks) {
    frame(slots, {{kTrail, marks}, {kTree, 3}, {kTreeShadow, 6}});
    expect_apart(slots);
  }
  EXPECT_GT(slots.slot(1).moves, 1u);
  std::size_t held = 0;
  for (std::uint32_t i = 0; i < slots.slot_count(); ++i)
    held += static_cast<std::size_t>(slots.slot(i).capacity) * slots.slot(i).floats;
  EXPECT_LE(slots.total_floats(), 2 * held);
}

TEST(SentState, SendsOnlyChanges) {
  Sent<int> bound;
  const struct { int value; bool send; } rows[] = {{3, true}, {3, false}, {4, true}, {3, true}, {3, false}};
  for (const auto& row : rows) EXPECT_EQ(bound.change(row.value), row.send) << row.value;
  bound.forget();
  EXPECT_TRUE(bound.change(3));
}

}  // namespace
