#pragma once
// What the renderer last handed to GL, so that a frame sends only what changes:
// WebGL checks and forwards every call, even one that sets what is already set,
// and batches next to each other mostly share their texture, switches and many
// of their material's values.
#include <cstring>
#include <optional>
#include <vector>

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

// The uniform values last given to one program, by location: GL keeps them with
// the program, so a frame resends only those that changed (the camera's, while
// the sun, fog and the rest stay as they were).
class SentUniforms {
 public:
  // True when the bytes differ from those last sent to the location, which they
  // then become; never for a location the program does not have (-1).
  bool change(int location, const void* data, std::size_t bytes) {
    if (location < 0) return false;
    if (static_cast<std::size_t>(location) >= sent_.size()) sent_.resize(location + 1);
    std::vector<unsigned char>& sent = sent_[location];
    if (sent.size() == bytes && std::memcmp(sent.data(), data, bytes) == 0) return false;
    const auto* from = static_cast<const unsigned char*>(data);
    sent.assign(from, from + bytes);
    return true;
  }

 private:
  std::vector<std::vector<unsigned char>> sent_;
};
