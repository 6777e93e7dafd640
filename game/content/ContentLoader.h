#pragma once
// Reads and checks the authored content: game.json (templates, skins, textures) and levels.json
// (the chance records). Every problem, in either file, is a ContentError naming the file, the
// entry and what is wrong; nothing half-read is returned.

#include "game/content/ContentNode.h"
#include "game/content/ContentRecipes.h"
#include "game/tower/TowerGeometry.h"

#include <string>

class ContentLoader {
public:
    static constexpr const char* gameFile = "game.json";
    static constexpr const char* levelsFile = "levels.json";
    // The number of skins, and where the level skins start.
    static constexpr int skinCount = 20;
    static constexpr int firstLevelSkin = 12;
    static constexpr int segmentCount = TowerGeometry::kSegmentCount;

    static GameRecipes ReadGame(const ContentNode& root);
    // Checked against the templates of `game` (array lengths, cage and bonus levels).
    static LevelRecipes ReadLevels(const ContentNode& root, const GameRecipes& game);

    // Both files of a content directory.
    struct Files {
        GameRecipes game;
        LevelRecipes levels;
    };
    static Files ReadDirectory(const std::string& directory);
};
