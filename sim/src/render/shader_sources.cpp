/*
 * Builds each full GLSL ES 3.00 source by putting the shared version line first and then joining
 * the GLSL pieces in a fixed order. The mesh vertex source also gets MATERIAL_PAGE defined from
 * kPageMaterials, so the shader and the C++ side use the same page size.
 */
#include "shader_sources.h"

#include "glsl_fog.h"
#include "glsl_lighting.h"
#include "glsl_mesh.h"
#include "glsl_shadows.h"
#include "glsl_tonemap.h"
#include "material_block.h"

namespace {
const char* const kVersion = "#version 300 es\n";
}

std::string mesh_vertex_source() {
  // The define has to come after the version line, because GLSL accepts nothing before it.
  return std::string(kVersion) + "#define MATERIAL_PAGE " + std::to_string(kPageMaterials) + "\n" + kGlslMeshVertex;
}

std::string mesh_fragment_source() {
  return std::string(kVersion) + kGlslMeshFragmentHead + kGlslLighting + kGlslShadows + kGlslFog +
         kGlslMeshFragmentMain;
}

std::string shadow_vertex_source() { return std::string(kVersion) + kGlslShadowVertex; }
std::string shadow_fragment_source() { return std::string(kVersion) + kGlslShadowFragment; }
std::string tonemap_vertex_source() { return std::string(kVersion) + kGlslTonemapVertex; }

std::string tonemap_fragment_source() {
  return std::string(kVersion) + "precision highp float;\n" + glsl_agx() + kGlslTonemapMain;
}
