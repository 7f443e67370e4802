#pragma once
// What the renderer last handed to GL, so that a frame sends only what changes:
// WebGL checks and forwards every call, even one that sets what is already set,
// and batches next to each other mostly share their texture, switches and many
// of their material's values.
#include <optional>

template <class T>
class Sent {
 public:
  // True when the value differs from the one last sent, which it then becomes;
  // the caller sends it.
  bool change(const T& value) {
    if (sent_ && *sent_ == value) return false;
    sent_ = value;
    return true;
  }
  // For when GL's state may have changed behind the renderer's back.
  void forget() { sent_.reset(); }

 private:
  std::optional<T> sent_;
};
