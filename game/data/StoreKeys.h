#pragma once
// Every key of the progress store, in one place. Keys are case-sensitive texts; values are
// 32-bit signed integers; flags use 1 for yes and 0 for no. A key never written reads as the
// reader's default: 0, except the two settings keys, which default to 1.

#include <cstdint>
#include <string>
#include <string_view>

class StoreKeys {
public:
    // Zero-based level to play (shown as this + 1).
    static constexpr std::string_view level = "level";
    // Score carried from level to level within one run.
    static constexpr std::string_view score = "score";
    // Score at the last failure, restored by a revival.
    static constexpr std::string_view lastScore = "last_score";
    // Best score ever reached.
    static constexpr std::string_view best = "best";
    static constexpr std::string_view coins = "coins";
    // Skin index the hero wears.
    static constexpr std::string_view skin = "skin";
    // 1 while a freed caged character waits to become the skin at the next level start.
    static constexpr std::string_view newSkin = "new_skin";
    // 1 once the introduction has been completed; the introduction plays while it reads 0.
    static constexpr std::string_view intro = "intro";
    static constexpr std::string_view rate5 = "rate5";
    static constexpr std::string_view rate10 = "rate10";
    static constexpr std::string_view rate = "rate";
    static constexpr std::string_view sound = "sound";
    static constexpr std::string_view music = "music";

    static constexpr int32_t defaultValue = 0;
    // "sound" and "music" read as on when never written.
    static constexpr int32_t settingsDefault = 1;

    // "purchased" followed by the skin index in plain decimal: "purchased3", "purchased11".
    static std::string Purchased(int32_t skinIndex);
    // "freedom" followed by the level number in plain decimal: "freedom19".
    static std::string Freedom(int32_t levelNumber);

    static constexpr std::string_view purchasedPrefix = "purchased";
    static constexpr std::string_view freedomPrefix = "freedom";
};
