// Mesh generators against analytic shapes: every vertex on the surface, every triangle wound
// the way its normals face, normals pointing out of the solid, closed surfaces without holes.

#include "engine/render/MeshFactory.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

using namespace engine;

namespace {

// Signed distance (or any function with the same sign and zero set): < 0 inside the solid.
using Sdf = std::function<float(const glm::vec3&)>;

glm::vec3 Dir(float degrees) {
    float r = glm::radians(degrees);
    return {std::sin(r), 0, std::cos(r)};
}

Sdf BoxSdf(glm::vec3 size) {
    return [h = size / 2.0f](const glm::vec3& p) {
        glm::vec3 d = glm::abs(p) - h;
        return std::max({d.x, d.y, d.z});
    };
}

Sdf SphereSdf(float r) {
    return [r](const glm::vec3& p) { return glm::length(p) - r; };
}

Sdf CylinderSdf(float r, float h) {
    return [=](const glm::vec3& p) {
        return std::max(glm::length(glm::vec2(p.x, p.z)) - r, std::abs(p.y) - h / 2);
    };
}

Sdf ConeSdf(float r, float h) {
    return [=](const glm::vec3& p) {
        float radiusAtY = r * (h / 2 - p.y) / h;
        // Scaled so the slant term is a distance.
        float slant = (glm::length(glm::vec2(p.x, p.z)) - radiusAtY) * h / std::hypot(h, r);
        return std::max({slant, -(p.y + h / 2), p.y - h / 2});
    };
}

Sdf CapsuleSdf(float r, float height) {
    float c = height / 2 - r;
    return [=](const glm::vec3& p) {
        glm::vec3 q(0, std::clamp(p.y, -c, c), 0);  // nearest point of the axis segment
        return glm::length(p - q) - r;
    };
}

Sdf TorusSdf(float major, float minor) {
    return [=](const glm::vec3& p) {
        return glm::length(glm::vec2(glm::length(glm::vec2(p.x, p.z)) - major, p.y)) - minor;
    };
}

// A sector up to 180 degrees wide, or a whole ring (sweep 360).
Sdf RingSectorSdf(float ri, float ro, float start, float sweep, float t) {
    return [=](const glm::vec3& p) {
        float rho = glm::length(glm::vec2(p.x, p.z));
        float d = std::max({ri - rho, rho - ro, p.y, -t - p.y});
        if (sweep < 360) {
            // Outward normals of the two end planes through the axis.
            auto tangent = [](float deg) {
                float a = glm::radians(deg);
                return glm::vec3(std::cos(a), 0, -std::sin(a));
            };
            d = std::max({d, glm::dot(p, -tangent(start)), glm::dot(p, tangent(start + sweep))});
        }
        return d;
    };
}

struct ShapeCase {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    Sdf sdf;
    glm::vec3 boundsMin, boundsMax;
};

class MeshFactoryTest : public ::testing::TestWithParam<int> {
protected:
    testing_support::EngineHarness h;
};

std::vector<ShapeCase> Shapes() {
    const glm::vec3 ro(2.4f);
    return {
        // A tower piece: 15 degrees of ring, 0.6 to 2.4, 0.4 thick, top at y = 0.
        {"ring piece",
         MeshFactory::RingSector(0.6f, 2.4f, -7.5f, 15, 0.4f),
         RingSectorSdf(0.6f, 2.4f, -7.5f, 15, 0.4f),
         {2.4f * Dir(-7.5f).x, -0.4f, 0.6f * Dir(7.5f).z},
         {2.4f * Dir(7.5f).x, 0, 2.4f * Dir(2.5f).z}},  // no vertex at 0 degrees: 3 segments
        // A pie slice (no inner wall) over a quadrant crossing +x.
        {"pie slice",
         MeshFactory::RingSector(0, 1, 45, 90, 0.5f, 6),
         RingSectorSdf(0, 1, 45, 90, 0.5f),
         {0, -0.5f, -std::sqrt(0.5f)},
         {1, 0, std::sqrt(0.5f)}},
        // A whole ring: no end faces, closed round the seam.
        {"whole ring",
         MeshFactory::RingSector(1, 2, 30, 360, 0.3f, 48),
         RingSectorSdf(1, 2, 30, 360, 0.3f),
         {-2, -0.3f, -2},
         {2, 0, 2}},
        {"box",
         MeshFactory::Box({1, 2, 3}),
         BoxSdf({1, 2, 3}),
         {-0.5f, -1, -1.5f},
         {0.5f, 1, 1.5f}},
        {"cylinder",
         MeshFactory::Cylinder(0.5f, 2, 24),
         CylinderSdf(0.5f, 2),
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f}},
        {"cone", MeshFactory::Cone(1, 2, 24), ConeSdf(1, 2), {-1, -1, -1}, {1, 1, 1}},
        {"sphere", MeshFactory::Sphere(1, 32, 16), SphereSdf(1), {-1, -1, -1}, {1, 1, 1}},
        {"icosphere", MeshFactory::Icosphere(1, 2), SphereSdf(1), {-1, -1, -1}, {1, 1, 1}},
        {"capsule",
         MeshFactory::Capsule(0.25f, 1.5f, 24),
         CapsuleSdf(0.25f, 1.5f),
         {-0.25f, -0.75f, -0.25f},
         {0.25f, 0.75f, 0.25f}},
        {"torus",
         MeshFactory::Torus(1, 0.25f, 32, 16),
         TorusSdf(1, 0.25f),
         {-1.25f, -0.25f, -1.25f},
         {1.25f, 0.25f, 1.25f}},
    };
}

glm::vec3 Normal(const MeshData& d, size_t tri) {
    const glm::vec3& a = d.positions[d.indices[tri]];
    const glm::vec3& b = d.positions[d.indices[tri + 1]];
    const glm::vec3& c = d.positions[d.indices[tri + 2]];
    return glm::cross(b - a, c - a);
}

TEST_P(MeshFactoryTest, SurfaceWindingNormalsAndClosure) {
    const ShapeCase s = Shapes()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(s.name);
    const MeshData& d = s.mesh->Data();
    ASSERT_GT(d.indices.size(), 0u);
    ASSERT_EQ(d.normals.size(), d.positions.size());

    // Every vertex on the surface, every normal of unit length.
    for (size_t i = 0; i < d.positions.size(); ++i) {
        ASSERT_NEAR(s.sdf(d.positions[i]), 0.0f, 2e-3f) << "vertex " << i;
        ASSERT_NEAR(glm::length(d.normals[i]), 1.0f, 1e-3f) << "vertex " << i;
    }
    // Bounds.
    EXPECT_NEAR(glm::length(s.mesh->GetBounds().min - s.boundsMin), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(s.mesh->GetBounds().max - s.boundsMax), 0.0f, 1e-3f);

    // Edges between welded positions (generators duplicate vertices at creases and seams).
    auto weld = [](const glm::vec3& p) { return glm::ivec3(glm::round(p * 1e4f)); };
    std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
    size_t triangles = 0;
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        glm::vec3 n = Normal(d, t);
        float area2 = glm::length(n);
        ASSERT_GT(area2, 1e-9f) << "degenerate triangle " << t / 3;
        n /= area2;
        ++triangles;
        // Winding agrees with the vertex normals.
        glm::vec3 vn =
            d.normals[d.indices[t]] + d.normals[d.indices[t + 1]] + d.normals[d.indices[t + 2]];
        ASSERT_GT(glm::dot(n, vn), 0.0f) << "triangle " << t / 3 << " wound against its normals";
        // The face normal leaves the solid: the distance grows along it.
        glm::vec3 c = (d.positions[d.indices[t]] + d.positions[d.indices[t + 1]] +
                       d.positions[d.indices[t + 2]]) /
                      3.0f;
        ASSERT_GT(s.sdf(c + n * 0.01f) - s.sdf(c - n * 0.01f), 0.01f)
            << "triangle " << t / 3 << " faces inwards";
        for (int e = 0; e < 3; ++e) {
            glm::ivec3 a = weld(d.positions[d.indices[t + e]]);
            glm::ivec3 b = weld(d.positions[d.indices[t + (e + 1) % 3]]);
            ++edges[{{a.x, a.y, a.z}, {b.x, b.y, b.z}}];
        }
    }
    // Closed and consistently oriented: every directed edge once, and its reverse once.
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "edge used twice in the same direction";
        auto reverse = edges.find({edge.second, edge.first});
        ASSERT_TRUE(reverse != edges.end()) << "open edge (a hole in the surface)";
    }
    EXPECT_EQ(s.mesh->TriangleCount(), triangles);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshFactoryTest, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string n = Shapes()[static_cast<size_t>(info.param)].name;
                             for (char& ch : n) {
                                 if (ch == ' ')
                                     ch = '_';
                             }
                             return n;
                         });

TEST(MeshFactory, QuadFacesMinusZWithUvFromBottomLeft) {
    testing_support::EngineHarness h;
    auto q = MeshFactory::Quad(2, 1);
    const MeshData& d = q->Data();
    ASSERT_EQ(q->TriangleCount(), 2u);
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        EXPECT_LT(glm::normalize(Normal(d, t)).z, -0.999f);
    }
    for (size_t i = 0; i < d.positions.size(); ++i) {
        EXPECT_EQ(d.positions[i].z, 0.0f);
        // uv grows with x and y, (0, 0) at the bottom-left corner.
        EXPECT_NEAR(d.uvs[i].x, d.positions[i].x / 2 + 0.5f, 1e-6f);
        EXPECT_NEAR(d.uvs[i].y, d.positions[i].y + 0.5f, 1e-6f);
    }
}

TEST(MeshFactory, AnUncappedCylinderIsAnOpenTubeFacingOut) {
    testing_support::EngineHarness h;
    auto tube = MeshFactory::Cylinder(3, 2, 16, false);
    const MeshData& d = tube->Data();
    EXPECT_EQ(tube->TriangleCount(), 32u);
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        glm::vec3 n = glm::normalize(Normal(d, t));
        glm::vec3 p = d.positions[d.indices[t]];
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 3.0f, 1e-4f);
        EXPECT_NEAR(n.y, 0.0f, 1e-4f) << "no cap faces";
        EXPECT_GT(glm::dot(glm::vec2(n.x, n.z), glm::vec2(p.x, p.z)), 0.0f) << "faces outwards";
    }
}

TEST(MeshFactory, RingSectorAnglesRunFromZTowardsX) {
    testing_support::EngineHarness h;
    // A sector from 80 to 100 degrees sits around +x.
    auto m = MeshFactory::RingSector(1, 2, 80, 20, 0.5f);
    const Bounds& b = m->GetBounds();
    EXPECT_GT(b.min.x, 0.9f);
    EXPECT_NEAR(b.max.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.Center().z, 0.0f, 1e-4f);
}

TEST(MeshFactory, BadSizesAreLoggedAndClamped) {
    testing_support::EngineHarness h;
    auto m = MeshFactory::Cylinder(-1, 2, 2);
    EXPECT_TRUE(h.Log().Contains("MeshFactory::Cylinder: radius -1 is too small"));
    EXPECT_TRUE(h.Log().Contains("segments 2 is too few"));
    EXPECT_GT(m->TriangleCount(), 0u);
}

TEST(Mesh, BadDataLeavesTheMeshEmptyAndNamesIt) {
    testing_support::EngineHarness h;
    struct Case {
        const char* what;
        MeshData data;
    } cases[] = {
        {"index out of range", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1, 3}}},
        {"not a multiple of 3", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1}}},
        {"normal count", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {}, {0, 1, 2}}},
    };
    for (auto& c : cases) {
        Mesh m;
        m.name = "broken";
        EXPECT_FALSE(m.SetData(c.data)) << c.what;
        EXPECT_EQ(m.TriangleCount(), 0u) << c.what;
        EXPECT_TRUE(m.GetBounds().Empty()) << c.what;
    }
    EXPECT_TRUE(h.Log().Contains("Mesh 'broken': index out of range"));
}

TEST(Mesh, MissingNormalsComeFromTheFaces) {
    testing_support::EngineHarness h;
    // One triangle in the xz plane wound to face +y.
    Mesh m(MeshData{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {}, {}, {0, 1, 2}}, "tri");
    for (const glm::vec3& n : m.Data().normals)
        EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_EQ(m.Data().uvs.size(), 3u);
}

}  // namespace
