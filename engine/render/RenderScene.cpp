/*
 * Keeps overlay sources free of duplicates and sorted by their order, so walking the list draws
 * them from bottom to top.
 */
#include "engine/render/RenderScene.h"

#include <algorithm>

namespace engine {

void RenderScene::AddOverlay(OverlaySource* source) {
    if (std::find(overlays.begin(), overlays.end(), source) != overlays.end())
        return;
    // Sources of equal order stay in the order they joined.
    auto at = std::upper_bound(overlays.begin(), overlays.end(), source,
                               [](const OverlaySource* a, const OverlaySource* b) {
                                   return a->OverlayOrder() < b->OverlayOrder();
                               });
    overlays.insert(at, source);
}

void RenderScene::RemoveOverlay(OverlaySource* source) {
    overlays.erase(std::remove(overlays.begin(), overlays.end(), source), overlays.end());
}

}  // namespace engine
