#pragma once
// Full GLSL ES 3.00 sources, put together from the named pieces.
#include <string>

std::string mesh_vertex_source();
std::string mesh_fragment_source();
std::string shadow_vertex_source();
std::string shadow_fragment_source();
std::string tonemap_vertex_source();
std::string tonemap_fragment_source();
