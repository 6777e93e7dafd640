// The package identifier of the store page: Java package form only, so the URI built from it
// carries nothing but a plain dotted name.

#include "game/scene/MenuSettings.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MenuSettingsTest, OnlyAJavaPackageNameIsAPackageIdentifier) {
    struct Case {
        std::string id;
        bool valid;
    };
    const Case cases[] = {
        {"org.ringfall.game", true},
        {"com.example.tower_2", true},
        {"_private.x9", true},
        {"single", true},
        {"", false},
        {".org.game", false},
        {"org.game.", false},
        {"org..game", false},
        {"org.2game", false},  // a name cannot start with a digit
        {"org.game-x", false},
        {"org.game x", false},
        {"org.game&x=1", false},
        {"org.game;rm", false},
        {"org/game", false},
        {"org.g\xc3\xa4me", false},  // ASCII only
        {std::string("org.ga\0me", 9), false},
        {"a." + std::string(253, 'b'), true},  // 255 characters
        {"a." + std::string(254, 'b'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.substr(0, 40));
        EXPECT_EQ(MenuSettings::CheckPackageId(c.id).empty(), c.valid)
            << MenuSettings::CheckPackageId(c.id);
    }
}

TEST(MenuSettingsTest, ARefusedIdentifierLeavesTheCurrentOne) {
    testing_support::EngineHarness h;
    MenuSettings& settings = h.Engine().Service<MenuSettings>();
    EXPECT_EQ(settings.PackageId(), "org.ringfall.game");
    EXPECT_EQ(settings.SetPackageId("com.example.app"), "");
    EXPECT_NE(settings.SetPackageId("com.example.app&evil"), "");
    EXPECT_EQ(settings.PackageId(), "com.example.app");
}

}  // namespace
