#include "instance_slots.h"

#include <gtest/gtest.h>

#include "sent_state.h"

namespace {

constexpr SlotKey kTrail{0, 1, 2, 0};
constexpr SlotKey kTree{0, 3, 4, 0};
constexpr SlotKey kTreeShadow{1, 3, 0, 0};

// One frame: each batch placed with its count; answers whether the buffer was laid out anew.
bool frame(InstanceSlots& slots, std::initializer_list<std::pair<SlotKey, std::uint32_t>> batches) {
  slots.begin_frame();
  for (const auto& [key, count] : batches) slots.place(key, count, key.pass == 0 ? 25 : 17);
  return slots.end_frame();
}

TEST(InstanceSlots, ABatchKeepsItsPlaceWhileItFits) {
  InstanceSlots slots;
  ASSERT_TRUE(frame(slots, {{kTrail, 10}, {kTree, 3}, {kTreeShadow, 6}}));
  const std::uint32_t generation = slots.generation();
  const std::size_t trail_at = slots.slot(0).offset;
  // Fewer marks, a batch gone and back, the order changed: all still fit.
  EXPECT_FALSE(frame(slots, {{kTree, 3}, {kTrail, 4}}));
  EXPECT_FALSE(frame(slots, {{kTreeShadow, 5}, {kTrail, 10}, {kTree, 1}}));
  EXPECT_EQ(slots.generation(), generation);
  EXPECT_EQ(slots.slot(0).offset, trail_at);
}

TEST(InstanceSlots, AGrowingBatchLaysTheBufferOutAnewWithoutOverlaps) {
  InstanceSlots slots;
  frame(slots, {{kTrail, 10}, {kTree, 3}, {kTreeShadow, 6}});
  const std::uint32_t generation = slots.generation();
  EXPECT_TRUE(frame(slots, {{kTrail, 200}, {kTree, 3}, {kTreeShadow, 6}}));
  EXPECT_EQ(slots.generation(), generation + 1);
  std::size_t end = 0;
  for (std::uint32_t i = 0; i < slots.slot_count(); ++i) {
    const InstanceSlot& s = slots.slot(i);
    EXPECT_GE(s.capacity, s.used);
    EXPECT_EQ(s.offset, end);
    end += static_cast<std::size_t>(s.capacity) * s.floats;
  }
  EXPECT_EQ(end, slots.total_floats());
  // A new batch needs room too.
  EXPECT_TRUE(frame(slots, {{kTrail, 200}, {SlotKey{0, 1, 2, 1}, 1}}));
}

TEST(SentState, SendsOnlyChanges) {
  Sent<int> bound;
  const struct { int value; bool send; } rows[] = {{3, true}, {3, false}, {4, true}, {3, true}, {3, false}};
  for (const auto& row : rows) EXPECT_EQ(bound.change(row.value), row.send) << row.value;
  bound.forget();
  EXPECT_TRUE(bound.change(3));
}

}  // namespace
