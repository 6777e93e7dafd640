/*
 * Generates the standard shapes. Each generator first brings its arguments into range, then fills
 * a MeshBuilder and hands it to Finish, which moves the arrays into a shared Mesh. Cylinder, cone,
 * sphere, capsule and torus only describe a profile and let Revolve turn it around the y axis; the
 * others place their vertices themselves. Winding comes from MeshBuilder::Triangle, which compares
 * each triangle with its vertex normals, so correct normals matter here and corner order mostly
 * does not.
 */
#include "engine/render/MeshFactory.h"

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace engine {
namespace {

constexpr float kMinSize = 0.001f;

float CheckSize(const char* mesh, const char* what, float value, float minimum = kMinSize) {
    if (!(value >= minimum)) {  // also catches NaN
        Log::Warningf("MeshFactory::{}: {} {} is too small; using {}", mesh, what, value, minimum);
        return minimum;
    }
    return value;
}

int CheckCount(const char* mesh, const char* what, int value, int minimum) {
    if (value < minimum) {
        Log::Warningf("MeshFactory::{}: {} {} is too few; using {}", mesh, what, value, minimum);
        return minimum;
    }
    return value;
}

// The horizontal direction at `degrees` from +z towards +x.
glm::vec3 Direction(float degrees) {
    // 0 degrees gives (0, 0, 1) and 90 degrees gives (1, 0, 0).
    float r = glm::radians(degrees);
    return {std::sin(r), 0.0f, std::cos(r)};
}

// One point of a profile revolved around the y axis: distance from the axis, height, and the
// outward normal in the (radial, up) plane.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
};

// Revolves a profile (listed from the bottom of the shape to its top) around the y axis. Two
// consecutive points at the same place make a crease (the normal changes there); a point on
// the axis is a pole.
void Revolve(MeshBuilder& b, const std::vector<ProfilePoint>& profile, int segments) {
    // Texture v follows the profile's length.
    std::vector<float> v(profile.size(), 0.0f);
    // For a capped cylinder of radius 1 and height 2 the steps are 1, 0, 2, 0 and 1, so v runs 0,
    // 0.25, 0.25, 0.75, 0.75, 1 after the division by the length.
    for (size_t k = 1; k < profile.size(); ++k) {
        glm::vec2 d(profile[k].radius - profile[k - 1].radius, profile[k].y - profile[k - 1].y);
        v[k] = v[k - 1] + glm::length(d);
    }
    // Keeps the division in the vertex lambda valid for a profile without length.
    const float length = std::max(v.back(), 1e-6f);
    // One direction more than there are segments: the seam needs two vertices at the same place,
    // one with u = 0 and one with u = 1.
    std::vector<glm::vec3> dirs(static_cast<size_t>(segments) + 1);
    for (int j = 0; j <= segments; ++j) {
        // The last direction is computed from 0 rather than 360 degrees, so both sides of the seam
        // get identical positions and rounding cannot open a gap.
        dirs[static_cast<size_t>(j)] =
            j == segments ? Direction(0) : Direction(360.0f * j / segments);
    }
    auto vertex = [&](size_t k, int j) {
        const ProfilePoint& p = profile[k];
        const glm::vec3& d = dirs[static_cast<size_t>(j)];
        glm::vec3 pos = d * p.radius + glm::vec3(0, p.y, 0);
        // The profile normal's x is spread along the horizontal direction and its y goes straight
        // up, so (0, 1) stays vertical at every segment.
        glm::vec3 n = glm::normalize(d * p.normal.x + glm::vec3(0, p.normal.y, 0));
        return b.Vertex(pos, n, {static_cast<float>(j) / segments, v[k] / length});
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const ProfilePoint& lo = profile[k];
        const ProfilePoint& hi = profile[k + 1];
        if (lo.radius == hi.radius && lo.y == hi.y)
            continue;  // a crease, not a band
        // A stretch along the axis itself would sweep out no area.
        if (lo.radius == 0 && hi.radius == 0)
            continue;
        // Every band gets its own two rings. Neighbouring bands look smooth because the shared
        // profile point gives both the same normal, not because they share vertices.
        std::vector<uint32_t> ringLo, ringHi;
        for (int j = 0; j <= segments; ++j) {
            ringLo.push_back(vertex(k, j));
            ringHi.push_back(vertex(k + 1, j));
        }
        for (int j = 0; j < segments; ++j) {
            size_t a = static_cast<size_t>(j), c = a + 1;
            // At a pole one ring collapses to a point, so a quad would have one empty triangle; a
            // single triangle per segment is made instead. The pole still has one vertex per
            // direction, each with its own u. The test is exact, so a profile must give its poles
            // a radius of exactly 0.
            if (lo.radius == 0) {
                b.Triangle(ringLo[a], ringHi[a], ringHi[c]);
            } else if (hi.radius == 0) {
                b.Triangle(ringLo[a], ringHi[a], ringLo[c]);
            } else {
                b.Quad(ringLo[a], ringHi[a], ringHi[c], ringLo[c]);
            }
        }
    }
}

// Empties the builder, so it must be the last use of `b`. The Mesh constructor validates the
// arrays and computes the bounds.
std::shared_ptr<Mesh> Finish(MeshBuilder& b, std::string name) {
    return std::make_shared<Mesh>(std::move(b.data), std::move(name));
}

}  // namespace

std::shared_ptr<Mesh> MeshFactory::RingSector(float innerRadius, float outerRadius,
                                              float startDegrees, float sweepDegrees,
                                              float thickness, int segments) {
    // A negative, NaN or infinite inner radius becomes 0, which makes a pie slice, and is not
    // logged.
    innerRadius = std::max(0.0f, std::isfinite(innerRadius) ? innerRadius : 0.0f);
    // The minimum depends on the inner radius, so that one has to be settled first; the ring then
    // keeps some width.
    outerRadius = CheckSize("RingSector", "outer radius", outerRadius, innerRadius + kMinSize);
    thickness = CheckSize("RingSector", "thickness", thickness);
    sweepDegrees = CheckSize("RingSector", "sweep", sweepDegrees, 0.01f);
    const bool full = sweepDegrees >= 360.0f;
    if (full)
        sweepDegrees = 360.0f;
    // A sweep of 90 degrees gives 18 segments, and one of 7 degrees is rounded up to 2.
    if (segments <= 0)
        segments = std::max(1, static_cast<int>(std::ceil(sweepDegrees / 5.0f)));

    MeshBuilder b;
    std::vector<glm::vec3> dirs;
    for (int i = 0; i <= segments; ++i) {
        // A whole ring ends on exactly the direction it started with, so its two ends meet without
        // a rounding gap.
        dirs.push_back(full && i == segments
                           ? Direction(startDegrees)
                           : Direction(startDegrees + sweepDegrees * i / segments));
    }
    const float ri = innerRadius, ro = outerRadius, y0 = 0.0f, y1 = -thickness;
    const glm::vec3 up(0, 1, 0);
    auto u = [&](int i) { return static_cast<float>(i) / segments; };

    // Top and bottom faces: bands from the inner to the outer edge, or fans for a pie slice.
    for (float y : {y0, y1}) {
        // The exact comparison works because `y` is a copy of y0 or y1, and the checked thickness
        // keeps those two apart.
        glm::vec3 n = y == y0 ? up : -up;
        if (ri > 0) {
            for (int i = 0; i < segments; ++i) {
                glm::vec3 a = dirs[i] * ri, bb = dirs[i] * ro;
                glm::vec3 c = dirs[i + 1] * ro, d = dirs[i + 1] * ri;
                // The directions are horizontal, so the scaled points are at height 0 until they
                // are moved to this face's height.
                a.y = bb.y = c.y = d.y = y;
                b.FlatQuad(a, bb, c, d, n, {u(i), 0}, {u(i), 1}, {u(i + 1), 1}, {u(i + 1), 0});
            }
        } else {
            uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0});
            for (int i = 0; i < segments; ++i) {
                glm::vec3 c0 = dirs[i] * ro, c1 = dirs[i + 1] * ro;
                c0.y = c1.y = y;
                // The two Vertex calls may run in either order; each returns its own index, so the
                // triangle is the same either way.
                b.Triangle(centre, b.Vertex(c0, n, {u(i), 1}), b.Vertex(c1, n, {u(i + 1), 1}));
            }
        }
    }
    // Outer and inner walls, smooth around the ring.
    auto wall = [&](float radius, float facing) {
        // `facing` is 1 for normals pointing away from the axis and -1 for normals towards it;
        // Quad winds the faces to match. Adjacent segments repeat the same normal at their common
        // edge, which hides the edge in the shading.
        for (int i = 0; i < segments; ++i) {
            glm::vec3 n0 = dirs[i] * facing, n1 = dirs[i + 1] * facing;
            uint32_t a = b.Vertex(dirs[i] * radius + up * y0, n0, {u(i), 1});
            uint32_t bb = b.Vertex(dirs[i] * radius + up * y1, n0, {u(i), 0});
            uint32_t c = b.Vertex(dirs[i + 1] * radius + up * y1, n1, {u(i + 1), 0});
            uint32_t d = b.Vertex(dirs[i + 1] * radius + up * y0, n1, {u(i + 1), 1});
            b.Quad(a, bb, c, d);
        }
    };
    wall(ro, 1.0f);
    // A pie slice has no inner wall, since its inner edge is the axis itself.
    if (ri > 0)
        wall(ri, -1.0f);
    // End faces, facing away from the sector along the ring.
    if (!full) {
        for (int end = 0; end < 2; ++end) {
            const glm::vec3& d = dirs[end == 0 ? 0 : segments];
            float angle = glm::radians(startDegrees + (end == 0 ? 0.0f : sweepDegrees));
            // The derivative of (sin, 0, cos) with respect to the angle. For a sector from 0 to 90
            // degrees, the start face gets -x and the end face gets -z, both pointing out of the
            // sector.
            glm::vec3 tangent(std::cos(angle), 0.0f, -std::sin(angle));  // towards larger angles
            glm::vec3 n = end == 0 ? -tangent : tangent;
            b.FlatQuad(d * ri + up * y0, d * ro + up * y0, d * ro + up * y1, d * ri + up * y1, n);
        }
    }
    return Finish(b, "RingSector");
}

std::shared_ptr<Mesh> MeshFactory::Cylinder(float radius, float height, int segments, bool capped) {
    radius = CheckSize("Cylinder", "radius", radius);
    height = CheckSize("Cylinder", "height", height);
    segments = CheckCount("Cylinder", "segments", segments, 3);
    float h = height / 2;
    MeshBuilder b;
    if (capped) {
        // Both rims are listed twice, once with the cap's normal and once with the wall's, which
        // gives sharp edges. The first and last points have radius 0, so the caps become fans.
        Revolve(b,
                {{0, -h, {0, -1}},
                 {radius, -h, {0, -1}},
                 {radius, -h, {1, 0}},
                 {radius, h, {1, 0}},
                 {radius, h, {0, 1}},
                 {0, h, {0, 1}}},
                segments);
    } else {
        // Just the wall, with normals pointing away from the axis.
        Revolve(b, {{radius, -h, {1, 0}}, {radius, h, {1, 0}}}, segments);
    }
    return Finish(b, capped ? "Cylinder" : "Tube");
}

std::shared_ptr<Mesh> MeshFactory::Cone(float radius, float height, int segments) {
    radius = CheckSize("Cone", "radius", radius);
    height = CheckSize("Cone", "height", height);
    segments = CheckCount("Cone", "segments", segments, 3);
    float h = height / 2;
    // The side runs along (-radius, height) in the profile plane, so (height, radius) is
    // perpendicular to it and points outwards. Radius 3 and height 4 give (0.8, 0.6).
    glm::vec2 slant = glm::normalize(glm::vec2(height, radius));
    MeshBuilder b;
    Revolve(b, {{0, -h, {0, -1}}, {radius, -h, {0, -1}}, {radius, -h, slant}, {0, h, slant}},
            segments);
    return Finish(b, "Cone");
}

std::shared_ptr<Mesh> MeshFactory::Sphere(float radius, int longitudeSegments,
                                          int latitudeSegments) {
    radius = CheckSize("Sphere", "radius", radius);
    longitudeSegments = CheckCount("Sphere", "longitude segments", longitudeSegments, 3);
    latitudeSegments = CheckCount("Sphere", "latitude segments", latitudeSegments, 2);
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= latitudeSegments; ++k) {
        // Latitude from -90 to 90 degrees: with 4 segments the points are at -90, -45, 0, 45 and
        // 90.
        float a = glm::pi<float>() * (static_cast<float>(k) / latitudeSegments - 0.5f);
        glm::vec2 n(std::cos(a), std::sin(a));
        // The cosine of a rounded half pi is tiny but not 0, and Revolve recognises a pole only by
        // a radius of exactly 0.
        if (k == 0 || k == latitudeSegments)
            n.x = 0;  // exact poles
        profile.push_back({radius * n.x, radius * n.y, n});
    }
    MeshBuilder b;
    Revolve(b, profile, longitudeSegments);
    return Finish(b, "Sphere");
}

std::shared_ptr<Mesh> MeshFactory::Capsule(float radius, float height, int segments) {
    radius = CheckSize("Capsule", "radius", radius);
    // At the minimum height the straight part has length 0 and the shape is a sphere. The radius
    // must be checked first because the limit is derived from it.
    height = CheckSize("Capsule", "height", height, 2 * radius);
    segments = CheckCount("Capsule", "segments", segments, 4);
    const float c = height / 2 - radius;  // half-length of the straight part
    // Each cap spans a quarter turn, so it gets a quarter of the segments: 24 around give 6 rings
    // per cap.
    const int rings = std::max(2, segments / 4);
    std::vector<ProfilePoint> profile;
    // The bottom cap ends at (radius, -c) and the top cap starts at (radius, c), both with a
    // horizontal normal, so Revolve's band between them is the straight wall. When c is 0 the two
    // points coincide and Revolve skips that band.
    for (int half = 0; half < 2; ++half) {
        for (int k = 0; k <= rings; ++k) {
            // Bottom cap from -90 to 0 degrees, top cap from 0 to 90.
            float t = static_cast<float>(k) / rings;
            float a = glm::half_pi<float>() * (half == 0 ? t - 1.0f : t);
            glm::vec2 n(std::cos(a), std::sin(a));
            if ((half == 0 && k == 0) || (half == 1 && k == rings))
                n.x = 0;
            profile.push_back({radius * n.x, radius * n.y + (half == 0 ? -c : c), n});
        }
    }
    MeshBuilder b;
    Revolve(b, profile, segments);
    return Finish(b, "Capsule");
}

std::shared_ptr<Mesh> MeshFactory::Torus(float majorRadius, float minorRadius, int majorSegments,
                                         int minorSegments) {
    minorRadius = CheckSize("Torus", "minor radius", minorRadius);
    // Keeps the tube clear of the axis, so no profile point has radius 0 and every band is made of
    // quads.
    majorRadius = CheckSize("Torus", "major radius", majorRadius, minorRadius + kMinSize);
    majorSegments = CheckCount("Torus", "major segments", majorSegments, 3);
    minorSegments = CheckCount("Torus", "minor segments", minorSegments, 3);
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= minorSegments; ++k) {
        // Once round the tube, starting and ending exactly at its innermost point.
        int step = k == minorSegments ? 0 : k;
        // With 4 minor segments the angles are 180, 90, 0, -90 and 180 again: inside, top,
        // outside, bottom, inside. Reusing step 0 for the last point closes the tube exactly.
        float a =
            glm::pi<float>() - glm::two_pi<float>() * step / static_cast<float>(minorSegments);
        glm::vec2 n(std::cos(a), std::sin(a));
        profile.push_back({majorRadius + minorRadius * n.x, minorRadius * n.y, n});
    }
    MeshBuilder b;
    Revolve(b, profile, majorSegments);
    return Finish(b, "Torus");
}

std::shared_ptr<Mesh> MeshFactory::Icosphere(float radius, int subdivisions) {
    radius = CheckSize("Icosphere", "radius", radius);
    // Each subdivision multiplies the 20 faces by 4, so 6 already means 81920. Values out of range
    // are clamped without a warning.
    subdivisions = std::clamp(subdivisions, 0, 6);
    // The golden ratio; with it the twelve points below are the corners of a regular icosahedron,
    // which are then scaled to unit length.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                     {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                     {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (glm::vec3& p : points)
        p = glm::normalize(p);
    std::vector<glm::uvec3> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int s = 0; s < subdivisions; ++s) {
        // Midpoints are remembered for one pass, since the next pass has new, shorter edges.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
        auto mid = [&](uint32_t a, uint32_t b) {
            // Ordering the pair lets the two faces on an edge, which may name its ends in opposite
            // order, find the same midpoint and share the vertex.
            auto key = std::minmax(a, b);
            auto it = midpoints.find(key);
            if (it != midpoints.end())
                return it->second;
            // Normalising pushes the midpoint of the straight edge out onto the unit sphere.
            points.push_back(glm::normalize(points[a] + points[b]));
            uint32_t i = static_cast<uint32_t>(points.size() - 1);
            midpoints.emplace(key, i);
            return i;
        };
        std::vector<glm::uvec3> next;
        for (const glm::uvec3& f : faces) {
            uint32_t ab = mid(f.x, f.y), bc = mid(f.y, f.z), ca = mid(f.z, f.x);
            // Three corner triangles and the middle one replace each face.
            next.insert(next.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(next);
    }
    MeshBuilder b;
    for (const glm::vec3& p : points) {
        // Longitude and latitude mapped to 0..1: +z gives u = 0.5, +x gives u = 0.75 and the
        // equator v = 0.5. The clamp keeps rounding just past 1 from making asin return NaN.
        glm::vec2 uv(0.5f + std::atan2(p.x, p.z) / glm::two_pi<float>(),
                     0.5f + std::asin(std::clamp(p.y, -1.0f, 1.0f)) / glm::pi<float>());
        // The points are still of unit length, so each also serves as its own normal; the radius
        // is applied just here.
        b.Vertex(p * radius, p, uv);
    }
    for (const glm::uvec3& f : faces)
        b.Triangle(f.x, f.y, f.z);
    return Finish(b, "Icosphere");
}

std::shared_ptr<Mesh> MeshFactory::Box(const glm::vec3& size) {
    glm::vec3 h(CheckSize("Box", "width", size.x) / 2, CheckSize("Box", "height", size.y) / 2,
                CheckSize("Box", "depth", size.z) / 2);
    MeshBuilder b;
    // Each face: its normal axis and two in-plane axes.
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            // For axis 1 the normal is along y and the in-plane axes are z and x. Multiplying by
            // `h` then gives the face's centre and its half-edges.
            n[axis] = sign;
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            glm::vec3 c = n * h;
            glm::vec3 du = u * h, dv = v * h;
            // The corner order is the same for both signs; the builder swaps corners on the side
            // where it would face inwards.
            b.FlatQuad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
        }
    }
    return Finish(b, "Box");
}

std::shared_ptr<Mesh> MeshFactory::Quad(float width, float height) {
    float w = CheckSize("Quad", "width", width) / 2, h = CheckSize("Quad", "height", height) / 2;
    MeshBuilder b;
    // In this order the corners' cross product points to +z, against the normal, so the builder
    // swaps two indices of each triangle to face -z. The uvs stay with their corners.
    b.FlatQuad({-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}, {0, 0, -1}, {0, 0}, {1, 0}, {1, 1},
               {0, 1});
    return Finish(b, "Quad");
}

}  // namespace engine
