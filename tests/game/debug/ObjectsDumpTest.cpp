// The "objects" section of the state dump when names repeat: on a cage level the cage's bubble
// and the hero's both appear, the hero's under its plain name.

#include "engine/script/DebugRegistry.h"
#include "game/debug/GameDumpSections.h"
#include "game/debug/ObjectsDump.h"
#include "game/hero/Player.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using testing_support::GameHarness;
using testing_support::Hero;

// The keys of `objects` that name an object called `name` somewhere.
std::vector<std::string> KeysFor(const nlohmann::json& objects, const std::string& name) {
    std::vector<std::string> keys;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const std::string& key = it.key();
        if (key == name ||
            (key.size() > name.size() &&
             key.compare(key.size() - name.size() - 1, std::string::npos, "/" + name) == 0)) {
            keys.push_back(key);
        }
    }
    return keys;
}

TEST(ObjectsDumpTest, ObjectsWithOneNameAllStayVisibleAndTheHerosKeepsThePlainName) {
    struct Case {
        const char* what;
        int level;
        size_t bubbles;  // objects called "bubble"
    };
    const Case cases[] = {
        {"a plain level: the hero's bubble only", 3, 1},
        {"a cage level: the cage's bubble too", 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        RegisterGameDumpSections(h.Engine());
        h.StartAtLevel(c.level);
        h.LoadGame();
        Hero().bubble->SetActive(true);  // the hero's shows; the cage's stays as it is
        const nlohmann::json objects =
            h.Engine().Service<engine::DebugRegistry>().Dump()["objects"];
        const std::vector<std::string> keys = KeysFor(objects, "bubble");
        ASSERT_EQ(keys.size(), c.bubbles) << objects.dump();
        ASSERT_TRUE(objects.contains("bubble"));
        EXPECT_EQ(objects["bubble"]["active"], true) << "the hero's, under its plain name";
        EXPECT_EQ(objects["bubble"]["width"], 64.0f);
        for (const std::string& key : keys) {
            if (key == "bubble")
                continue;
            EXPECT_EQ(key.rfind("Tower/", 0), 0u) << key << ": the cage's, by its path";
            EXPECT_FALSE(objects[key].contains("width")) << "a 3D object has no rect";
        }
        // Names that do not repeat keep their plain keys and their fields.
        EXPECT_EQ(objects["scoreLabel"]["text"], "0");
        EXPECT_EQ(objects["menu"]["active"], true);
    }
}

TEST(ObjectsDumpTest, TheHerosObjectWinsThePlainNameWhereverItComesInTheScene) {
    GameHarness h;
    h.StartAtLevel(3);
    h.LoadGame();
    // A root created after the HUD, holding another "scoreLabel", and one before it in
    // hierarchy order cannot take the hero's plain name; repeated paths get numbers.
    engine::SceneObject& extra = engine::SceneObject::Create("Extra");
    engine::SceneObject::Create("scoreLabel", &extra.GetTransform());
    engine::SceneObject::Create("scoreLabel", &extra.GetTransform()).SetActive(false);
    const nlohmann::json objects = ObjectsDump::Describe(h.Engine());
    EXPECT_EQ(objects["scoreLabel"]["text"], "0");
    ASSERT_TRUE(objects.contains("Extra/scoreLabel"));
    ASSERT_TRUE(objects.contains("Extra/scoreLabel#2"));
    EXPECT_EQ(objects["Extra/scoreLabel"]["active"], true);
    EXPECT_EQ(objects["Extra/scoreLabel#2"]["active"], false);
}

}  // namespace
