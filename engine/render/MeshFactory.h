#pragma once
// Mesh generators. Every mesh is closed and outward-facing unless it says otherwise, with
// normals, texture coordinates and the winding of Mesh.h. Angles go from +z towards +x (the
// engine's positive yaw), in degrees. Bad sizes (negative, zero, too few segments) are logged
// and clamped to the smallest valid value.

#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

class MeshFactory {
public:
    // A piece of a flat ring around the y axis: radii `innerRadius` (0 gives a pie slice) to
    // `outerRadius`, from `startDegrees` over `sweepDegrees` (360 or more: a whole ring without
    // end faces), top face at y = 0 and bottom face at y = -thickness. `segments` 0 picks one
    // per 5 degrees of sweep.
    static std::shared_ptr<Mesh> RingSector(float innerRadius, float outerRadius,
                                            float startDegrees, float sweepDegrees, float thickness,
                                            int segments = 0);
    // Axis y, centred on the origin (y from -height/2 to height/2); without caps it is an open
    // tube (a shaft wall), which is not closed.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 32,
                                          bool capped = true);
    // Base disc at y = -height/2, apex at y = +height/2.
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 32);
    // Latitude-longitude sphere around the origin.
    static std::shared_ptr<Mesh> Sphere(float radius, int longitudeSegments = 32,
                                        int latitudeSegments = 16);
    // Subdivided icosahedron with shared vertices; 0 subdivisions is the icosahedron.
    static std::shared_ptr<Mesh> Icosphere(float radius, int subdivisions = 2);
    // Axis-aligned box centred on the origin, one flat face of 4 vertices per side.
    static std::shared_ptr<Mesh> Box(const glm::vec3& size);
    // Axis y, total height `height` (at least 2 radius) including both half-sphere ends.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 24);
    // Ring around the y axis in the xz plane.
    static std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius, int majorSegments = 32,
                                       int minorSegments = 16);
    // A single-sided rectangle in the xy plane centred on the origin, facing -z (towards a
    // camera that looks along +z); uv (0, 0) at the bottom-left corner.
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
};

}  // namespace engine
