/*
 * Passes each unit location, but not `units`, through the clone map.
 */
#include "game/data/Platform.h"

void Platform::RemapReferences(const engine::CloneMap& map) {
    for (auto& location : unitLocations)
        map.Remap(location);
}
