// The keyboard's repeats of a held key are kept from the page, and nothing else is:
// a press kept back by mistake loses the learner a key (an Enter to disarm), and
// every press the engine hands back unanswered holds up the keys after it.
#include <gtest/gtest.h>

#include <vector>

#include "held_keys.h"

namespace {

constexpr uint16_t kUp = 111, kShift = 50, kRight = 114, kK = 45;

// One event reaching the view, and for a press whether it is kept from the page.
struct Event {
  enum { press, release, keyboard_lost } kind;
  uint16_t code = 0;
  uint32_t time = 0;
  bool repeat = false;
};
Event press(uint16_t code, uint32_t time, bool repeat = false) { return {Event::press, code, time, repeat}; }
Event release(uint16_t code) { return {Event::release, code}; }
Event keyboard_lost() { return {Event::keyboard_lost}; }

TEST(HeldKeys, KeepsBackOnlyTheKeyboardsRepeats) {
  constexpr uint32_t kBeforeWrap = 0xfffffff0u;
  const struct {
    const char* what;
    std::vector<Event> events;
  } cases[] = {
      {"a key held twice",
       {press(kUp, 100), press(kUp, 600, true), press(kUp, 640, true), release(kUp), press(kUp, 900),
        press(kUp, 1400, true), release(kUp)}},
      {"a press handed back while its key is held, then another key",
       {press(kShift, 100), press(kShift, 100), press(kRight, 150), press(kShift, 600, true)}},
      // On a slow page the engine hands each press back after its release.
      {"taps handed back after their release",
       {press(kK, 100), release(kK), press(kK, 100), press(kK, 400), release(kK), press(kK, 400), press(kK, 700),
        release(kK), press(kK, 700), press(kK, 1000)}},
      {"a key let go in another window",
       {press(kUp, 100), press(kUp, 600, true), keyboard_lost(), press(kUp, 900), press(kUp, 1400, true)}},
      {"a press handed back after the window lost the keyboard",
       {press(kUp, 100), keyboard_lost(), press(kUp, 100), press(kUp, 900)}},
      {"the server's clock wrapping while a key is held",
       {press(kUp, kBeforeWrap), press(kUp, kBeforeWrap + 40, true), release(kUp), press(kUp, 100),
        press(kUp, 600, true)}},
  };
  for (const auto& c : cases) {
    HeldKeys keys;
    for (size_t i = 0; i < c.events.size(); i++) {
      const Event& e = c.events[i];
      switch (e.kind) {
        case Event::press:
          EXPECT_EQ(keys.is_repeat(e.code, e.time), e.repeat) << c.what << ", event " << i;
          break;
        case Event::release:
          keys.released(e.code);
          break;
        case Event::keyboard_lost:
          keys.keyboard_lost();
          break;
      }
    }
  }
}

}  // namespace
