// The scene's one random generator. Every sequence starts from a fixed seed so the
// field, its textures and its trees look the same in every run.
#pragma once

#include <cstdint>

// xorshift32 step; returns a value in [0, 1) with four decimal steps.
float rand01(std::uint32_t& state);
