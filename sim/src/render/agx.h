#pragma once
// AgX view transform, the CPU reference of the tone-mapping pass. The shader is
// built from the same constants (tonemap_shader.cpp), and the inverse lets the
// background and fog colours, which are given as final on-screen sRGB, be put
// into the HDR buffer so that they come out of the tone mapper unchanged.
#include <glm/glm.hpp>

namespace agx {

// Log2 exposure range encoded by the curve, in stops around scene-linear 1.0.
inline constexpr float kMinEv = -12.47393f;
inline constexpr float kMaxEv = 4.026069f;

// Inset ("log2 encoding") matrix, column-major as GLSL's mat3 constructor takes it:
// pulls saturated colours toward the achromatic axis before the per-channel curve,
// so bright saturated lights desaturate toward white instead of skewing in hue.
inline constexpr float kInset[9] = {
    0.842479062253094f,  0.0423282422610123f, 0.0423756549057051f,
    0.0784335999999992f, 0.878468636469772f,  0.0784336f,
    0.0792237451477643f, 0.0791661274605434f, 0.879142973793104f};
// Outset matrix, the inset's inverse, applied after the curve.
inline constexpr float kOutset[9] = {
    1.19687900512017f,   -0.0528968517574562f, -0.0529716355144438f,
    -0.0980208811401368f, 1.15190312990417f,   -0.0980434501171241f,
    -0.0990297440797205f, -0.0989611768448433f, 1.15107367264116f};
// Sigmoid contrast curve on the normalised log value, as a polynomial
// c0 + c1 x + ... + c6 x^6 (a fit of the curve AgX publishes for its base look).
inline constexpr float kCurve[7] = {-0.00232f, 0.1191f, 0.4298f, -6.868f, 31.96f, -40.14f, 15.5f};

float contrast(float x);

// Scene-linear (already exposed) colour to display-encoded sRGB in 0..1.
glm::vec3 tone_map(glm::vec3 scene_linear);

// The scene-linear colour whose tone-mapped image is the given display sRGB
// colour, as closely as the curve's range allows.
glm::vec3 inverse(glm::vec3 display_srgb);

}  // namespace agx
