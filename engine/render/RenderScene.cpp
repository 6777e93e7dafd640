#include "engine/render/RenderScene.h"

#include <algorithm>

namespace engine {

void RenderScene::AddOverlay(OverlaySource* source) {
    if (std::find(overlays.begin(), overlays.end(), source) == overlays.end()) {
        overlays.push_back(source);
    }
}

void RenderScene::RemoveOverlay(OverlaySource* source) {
    overlays.erase(std::remove(overlays.begin(), overlays.end(), source), overlays.end());
}

}  // namespace engine
