/*
 * Builds round platforms from three shared pieces that differ only in where they are turned. The
 * constructor prepares the plain, trap and high trap recipes once, all centred at 270 degrees; the
 * prefab callback then picks one per segment with PieceFor, turns it into place with SegmentYaw
 * and has it dressed. Unit locations follow as further children, placed by angle on the same
 * circle convention. The callbacks use the factory's own recipes and geometry through `this`, so
 * the factory must neither move nor die before its prefabs.
 */
#include "game/prefabs/PlatformFactory.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/data/Location.h"
#include "game/data/Markers.h"
#include "game/data/Platform.h"
#include "game/data/Trap.h"
#include "game/tower/TowerGeometry.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kSegmentDegrees = TowerGeometry::kSegmentDegrees;
// A piece is authored centred on its own -x axis: 270 degrees from +z towards +x.
constexpr float kPieceCentre = 270.0f;

// Angles run from +z towards +x, which is why sine feeds x and cosine feeds z. Angle 0 gives (0,
// y, radius), 90 gives (radius, y, 0) and 270 gives (-radius, y, 0).
glm::vec3 OnCircle(float degrees, float radius, float y) {
    float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {std::sin(a) * radius, y, std::cos(a) * radius};
}

ShapeRecipe Sector(float inner, float outer, float startDegrees, float sweepDegrees,
                   float thickness, float top) {
    ShapeRecipe s;
    s.kind = ShapeRecipe::Kind::RingSector;
    s.innerRadius = inner;
    s.outerRadius = outer;
    s.startDegrees = startDegrees;
    s.sweepDegrees = sweepDegrees;
    s.thickness = thickness;
    s.position = {0.0f, top, 0.0f};
    return s;
}

}  // namespace

// The yaw carries a piece from its authored centre to the middle of segment k. With 15 degree
// segments, k = 0 gives 7.5 - 270 = -262.5, which takes the centre from 270 to 7.5, halfway
// through the span 0 to 15.
float PlatformFactory::SegmentYaw(int k) {
    return kSegmentDegrees * static_cast<float>(k) + kSegmentDegrees / 2.0f - kPieceCentre;
}

PlatformFactory::PlatformFactory(const PlatformGeometry& g, TemplateDressing& d)
    : dressing(d), geometry(g) {
    const float start = kPieceCentre - kSegmentDegrees / 2.0f;
    const ShapeRecipe base =
        Sector(g.innerRadius, g.outerRadius, start, kSegmentDegrees, g.thickness, 0.0f);

    // A hull collider is wrapped around the vertices of the piece's whole mesh, so it includes the
    // ribs of a trap and the spikes of a high trap, not just the flat base.
    ColliderRecipe hull;
    hull.kind = ColliderRecipe::Kind::Hull;

    plain.name = "plain";
    plain.mesh = MeshRecipe{{base}};
    plain.material = "level";
    plain.collider = hull;
    plain.layer = decalLayer;

    // Ridges: thin radial ribs standing trapRaise above the top face, evenly across the segment.
    trap.name = "trap";
    trap.mesh = MeshRecipe{{base}};
    // Each rib fills the middle third of its share of the segment. With 3 ridges and 15 degrees, a
    // share is 5 degrees, a rib sweeps about 1.67, and the centres fall at 265, 270 and 275.
    const float ribSweep = kSegmentDegrees / static_cast<float>(g.trapRidges * 3);
    for (int i = 0; i < g.trapRidges; ++i) {
        float centre = start + kSegmentDegrees * (static_cast<float>(i) + 0.5f) /
                                   static_cast<float>(g.trapRidges);
        // The ribs stop 0.05 short of the inner and outer edges, so their end faces do not
        // coincide with those of the base.
        trap.mesh->shapes.push_back(Sector(g.innerRadius + 0.05f, g.outerRadius - 0.05f,
                                           centre - ribSweep / 2.0f, ribSweep, g.trapRaise,
                                           g.trapRaise));
    }
    trap.material = "trap";
    trap.collider = hull;

    // Spikes: cones standing on the top face along the middle of the segment.
    highTrap.name = "highTrap";
    highTrap.mesh = MeshRecipe{{base}};
    // A third of each spike's share of the width: neighbouring cones keep a gap of one third of a
    // share between their bases.
    const float spikeRadius =
        (g.outerRadius - g.innerRadius) / static_cast<float>(g.highTrapSpikes * 3);
    for (int i = 0; i < g.highTrapSpikes; ++i) {
        float r = g.innerRadius + (g.outerRadius - g.innerRadius) * (static_cast<float>(i) + 0.5f) /
                                      static_cast<float>(g.highTrapSpikes);
        ShapeRecipe spike;
        spike.kind = ShapeRecipe::Kind::Cone;
        // Near the tower axis the segment narrows, so the radius is also capped by the distance r.
        // A segment side lies r * sin(7.5 degrees), about 0.13 r, from the spike's centre, and
        // 0.12 r stays just inside it.
        spike.radius = std::min(spikeRadius, r * 0.12f);
        spike.height = g.highTrapHeight;
        spike.segments = 8;
        spike.position = OnCircle(kPieceCentre, r, g.highTrapHeight / 2.0f);
        highTrap.mesh->shapes.push_back(spike);
    }
    highTrap.material = "highTrap";
    highTrap.collider = hull;
}

// The default also covers Gap, but Platform handles gaps before it asks for a piece. The result
// refers to a member, and its mesh address is the key under which the dressing caches the built
// mesh, so all platforms share one mesh per piece.
const PieceRecipe& PlatformFactory::PieceFor(PlatformRecipe::Segment segment) const {
    switch (segment) {
        case PlatformRecipe::Segment::Trap:
            return trap;
        case PlatformRecipe::Segment::HighTrap:
            return highTrap;
        default:
            return plain;
    }
}

engine::Prefab PlatformFactory::Platform(const PlatformRecipe& recipe) {
    return engine::Prefab(
        recipe.name, [this, &recipe](engine::Transform* parent) -> engine::SceneObject& {
            using Segment = PlatformRecipe::Segment;
            engine::SceneObject& root = engine::SceneObject::Create(recipe.name, parent);
            auto& platform = root.AddComponent<::Platform>();
            for (size_t k = 0; k < recipe.segments.size(); ++k) {
                const Segment kind = recipe.segments[k];
                if (kind == Segment::Gap) {
                    engine::SceneObject::Create(fmt::format("gap {}", k), &root.GetTransform());
                    continue;
                }
                const PieceRecipe& piece = PieceFor(kind);
                engine::SceneObject& o = engine::SceneObject::Create(
                    fmt::format("{} {}", piece.name, k), &root.GetTransform());
                o.layer = piece.layer;
                o.GetTransform().SetLocalRotation(engine::rotation::AngleAxis(
                    SegmentYaw(static_cast<int>(k)), {0.0f, 1.0f, 0.0f}));
                o.AddComponent<Fireable>();
                // Both trap kinds get the component; only the high one has isHigh set.
                if (kind != Segment::Plain)
                    o.AddComponent<Trap>().isHigh = kind == Segment::HighTrap;
                dressing.Dress(o, piece);
            }
            for (size_t l = 0; l < recipe.locations.size(); ++l) {
                const LocationRecipe& spot = recipe.locations[l];
                engine::SceneObject& o = engine::SceneObject::Create(fmt::format("location {}", l),
                                                                     &root.GetTransform());
                o.GetTransform().SetLocalPosition(OnCircle(spot.angle, geometry.unitRadius, 0.0f));
                // Facing along the circle, towards larger angles (a walker's positive sense).
                o.GetTransform().SetLocalRotation(
                    engine::rotation::AngleAxis(spot.angle + 90.0f, {0.0f, 1.0f, 0.0f}));
                o.AddComponent<Location>().distance = spot.distance;
                // Appended in recipe order, so index l here matches recipe.locations[l]. The entry
                // points to a child of this same root.
                platform.unitLocations.emplace_back(&o.GetTransform());
            }
            return root;
        });
}
