// Generated images: the grass ground texture and the soft airframe shadow.
#pragma once

#include <cstdint>
#include <vector>

#include "assets.h"

constexpr int kNoiseSize = 256;

// Smooth value noise on an n x n lattice, sampled on a 256 x 256 grid (row by
// row). The lattice wraps, so the result tiles seamlessly.
std::vector<float> value_noise(int n, std::uint32_t seed);

// 256 x 256 grass with dry olive patches and fine speckle; tiles under repeat.
Image noise_texture();

// 64 x 64 black disc whose alpha falls from the centre to clear at the rim.
Image shadow_texture();
