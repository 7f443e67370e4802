// Mesh makers: the standard shapes and the two meshes built vertex by vertex.
// Triangles wind counter-clockwise seen from outside.
#pragma once

#include <glm/vec3.hpp>

#include "assets.h"

// Full size w x h x d centred on the origin; 24 vertices, flat faces.
Mesh box_mesh(float w, float h, float d);
// Flat rectangle facing +y with half sizes a (x) and b (z).
Mesh plane_mesh(float a, float b);
// Axis +y, centred; 32 segments around, flat caps.
Mesh cylinder_mesh(float radius, float height);
// Ring about +y in the xz plane; 32 segments around the ring, 24 around the tube.
Mesh torus_mesh(float inner_radius, float outer_radius);
// Icosphere whose icosahedron edges are each cut into subdivisions + 1 pieces,
// so 5 subdivisions give 720 triangles and 2 give 180.
Mesh ico_mesh(float radius, int subdivisions = 5);
// The point markers' cone: radius 0.2, height 0.7, centred, apex up.
Mesh marker_cone_mesh();
// Box of full size `size` with edges and corners rounded by `radius`, each face a
// (segments + 1)^2 grid crowded toward its edges.
Mesh rounded_box(glm::vec3 size, float radius, int segments);
