#pragma once
// The generated tower as one JSON object, printed from the level's generation record (what was
// built, slot by slot) and the live objects it names (what is still there, and where), for
// `--dump-tower` and tests:
//   {"level":N,"isBonus":b,"isIntro":b,
//    "platforms":[{"slot":i,"y":f,"templateIndex":j,"isEnd":b,"turnDegrees":f,
//                  "unit":null|{"isMage":b,"distance":f}}],
//    "bonuses":[{"slot":i,"bonusType":0..3,"isCoinTemplate":b,"position":[x,y,z]}],
//    "walls":[{"index":i,"y":f}],
//    "cage":null|{"skin":k,"bubble":b}}
// templateIndex indexes GameConfig::platforms (-1 for the end platform); turnDegrees is the turn
// about the vertical given at generation, in [0, 360); a bonus's slot is the slot of the
// platform it was drawn for. What play has destroyed is left out: a platform whose root is gone,
// a unit that died with its platform's pieces, a collected bonus; positions, a unit's distance
// and the bubble are read from the objects as they are now.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

class Level;

class TowerDump {
public:
    // Floats print in their shortest form (0.1, -2.3), as the generation computed them.
    using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                      std::int64_t, std::uint64_t, float>;

    // The tower of `level` (Level::instance after the scene's set-up).
    static Json Describe(const Level& level);
    // Where play stands: {"targetPlatform":i,"last":i,"current":i,"rotationY":degrees,
    // "platformCount":n}; rotationY is the tower's turn about the vertical in (-180, 180].
    static Json State(const Level& level);
    // The "tower" section of state dumps: State() followed by Describe().
    static Json Section(const Level& level);
};
