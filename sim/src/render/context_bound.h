#pragma once
// What is made in the page's WebGL context lives only as long as that context.
// A driver reset, a switch of graphics card or a sleep takes the context away
// with every program, buffer, texture and target made in it; the browser may
// give it back, empty. Whatever holds GL objects is therefore kept per context:
// dropped whole when the context comes back, and made anew through its own start
// from what the CPU side still has, so there is one way GL objects come about.
#include <cstdint>
#include <optional>
#include <utility>

// The page's WebGL context as a frame finds it.
struct GlContext {
  bool lost = false;           // nothing may be made or drawn
  std::uint32_t restores = 0;  // times the browser has given it back
};

template <class T>
class ContextBound {
 public:
  // The value made for the context as it is now, made with make() when there is
  // none yet or the context was given back since; null while the context is
  // lost. The value made before a loss is dropped without a GL call: its
  // objects went with the context.
  template <class Make>
  T* get(const GlContext& context, Make&& make) {
    if (context.lost) return nullptr;
    if (!value_ || made_for_ != context.restores) {
      value_.reset();
      value_.emplace(make());
      made_for_ = context.restores;
    }
    return &*value_;
  }

 private:
  std::optional<T> value_;
  std::uint32_t made_for_ = 0;
};
