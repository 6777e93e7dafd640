#pragma once
// Prefab factory of the platform templates. A platform's root carries Platform; its first 24
// children are the segments in order (segment k spans 15k to 15k + 15 degrees from +z towards
// +x), then one child per unit location. Segments:
//  - plain: layer 9 (takes splats), Fireable, a ring-sector piece with its collider;
//  - trap: Trap, Fireable, the piece with raised ridges across it (readable without colour);
//  - high trap: Trap with isHigh, Fireable, the piece with spikes standing up;
//  - gap: an empty object (so segment indices stay child indices).
// Every piece's own frame has the tower axis at its origin and the piece centred on its -x
// axis, so its right axis points inwards and its centre of mass lies at x = -unitRadius.

#include "engine/core/Prefab.h"
#include "game/content/ContentRecipes.h"
#include "game/prefabs/TemplateDressing.h"

class PlatformFactory {
public:
    // The layer of the surfaces that take splat decals.
    static constexpr int decalLayer = 9;

    PlatformFactory(const PlatformGeometry& geometry, TemplateDressing& dressing);

    engine::Prefab Platform(const PlatformRecipe& recipe);

    // The pieces as recipes (shared by every platform): meshes in the piece's own frame.
    const PieceRecipe& PieceFor(PlatformRecipe::Segment segment) const;
    // Yaw of segment k's piece, degrees.
    static float SegmentYaw(int k);

private:
    TemplateDressing& dressing;
    PlatformGeometry geometry;
    PieceRecipe plain;
    PieceRecipe trap;
    PieceRecipe highTrap;
};
