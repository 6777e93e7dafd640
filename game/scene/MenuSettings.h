#pragma once
// What the command line decides about the menus, read when the scene is built: the two
// frame-rate overlays (--fps, --fps-gui), a control for the debug coin grant (--debug-coins)
// and the application's package identifier, which names its store page (--package-id).

#include "engine/core/Engine.h"

#include <string>
#include <string_view>

class MenuSettings : public engine::EngineService {
public:
    explicit MenuSettings(engine::Engine&) {}

    static constexpr std::string_view kDefaultPackageId = "org.ringfall.game";

    bool fpsDisplay = false;  // the one-line overlay in a UI text (FPSDisplay)
    bool showFps = false;     // the two-line immediate-mode overlay (ShowFps)
    bool debugCoins = false;  // a control on the main panel that adds 1000 coins

    const std::string& PackageId() const { return packageId; }
    // Empty on success; the reason otherwise, the identifier left unchanged.
    std::string SetPackageId(std::string_view id);

    // Java package form: dot-separated names, each a letter or underscore followed by letters,
    // digits and underscores (ASCII); at most 255 characters. Empty when `id` is one; the reason
    // otherwise.
    static std::string CheckPackageId(std::string_view id);

private:
    std::string packageId{kDefaultPackageId};
};
