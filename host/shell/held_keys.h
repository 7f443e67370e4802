#pragma once
#include <cstdint>
#include <map>

// Which presses handed to the web view are the keyboard's repeats of a key held
// down, by the hardware key code and the server time of each event.
class HeldKeys {
 public:
  // Whether a press is a repeat, to be kept from the page.
  bool is_repeat(uint16_t code, uint32_t time);
  void released(uint16_t code);
  // Keys let go while another window or a dialog has the keyboard send their
  // release there: held on here, their next press would pass for a repeat.
  void keyboard_lost();

 private:
  struct Key {
    uint32_t pressed_at;  // the time of the latest press let through
    bool down;
  };
  // Every key pressed since the window last had the keyboard. Their presses' times
  // stay when it loses it, for the engine may still hand one of them back.
  std::map<uint16_t, Key> keys_;
};
