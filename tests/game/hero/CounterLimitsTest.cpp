// The stored counters at the top of the int32 range: every rule that adds to the coins, the
// score, the best score or the level stops at 2147483647 instead of overflowing, and the HUD
// still shows the one-based level numbers right. A store file may hold any 32-bit value.

#include "tests/support/HeroFixture.h"

#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/data/Bonus.h"
#include "game/data/Saturating.h"
#include "game/data/StoreKeys.h"
#include "game/tower/Level.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace hero_test {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(SaturatingTest, SumsAndProductsStopAtTheEndsOfTheRange) {
    struct Case {
        const char* what;
        int32_t got;
        int32_t expected;
    };
    const Case cases[] = {
        {"in range", saturating::Add(40, 2), 42},
        {"the maximum plus one", saturating::Add(kMax, 1), kMax},
        {"the maximum twice", saturating::Add(kMax, kMax), kMax},
        {"the minimum minus one", saturating::Add(kMin, -1), kMin},
        {"the minimum plus the maximum", saturating::Add(kMin, kMax), -1},
        {"a product in range", saturating::Multiply(3, 7), 21},
        {"a chain of 3 on the last level", saturating::Multiply(3, kMax), kMax},
        {"a negative product past the range", saturating::Multiply(kMin, 2), kMin},
        {"the minimum times -1", saturating::Multiply(kMin, -1), kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
}

// The fixture's helpers opened to the cases' actions.
class CounterLimitsTest : public HeroFixture {
public:
    using HeroFixture::h;
    using HeroFixture::Place;
    using HeroFixture::Steps;
    using HeroFixture::SurfaceBelow;
};

// What a case leaves, where it says anything: the hero's fields, the store and the labels.
struct Expected {
    std::optional<int32_t> score = std::nullopt;
    std::optional<int32_t> coins = std::nullopt;
    std::optional<int32_t> storedScore = std::nullopt;
    std::optional<int32_t> storedCoins = std::nullopt;
    std::optional<int32_t> storedLevel = std::nullopt;
    std::optional<int32_t> storedBest = std::nullopt;
    const char* scoreLabel = nullptr;
    const char* coinsLabel = nullptr;
    const char* levelLabels = nullptr;  // "current next"
};

TEST_F(CounterLimitsTest, EveryRuleThatAddsToACounterStopsAtTheTopOfTheRange) {
    struct Case {
        const char* what;
        int32_t level, coins, score;  // stored before the level loads
        std::function<void(CounterLimitsTest&, Player&)> act;
        Expected expected;
    };
    auto addScoreTwice = [](CounterLimitsTest&, Player& p) {
        p.AddScore(kMax);
        p.AddScore(kMax);
    };
    auto destroyPlatform = [](CounterLimitsTest& t, Player&) {
        t.h().Tower().KillPlatform(false, false);
    };
    auto collectCoin = [](CounterLimitsTest& t, Player&) {
        t.Place(kSkyY, 3.0f);
        t.SurfaceBelow(-0.2f).AddComponent<Bonus>().bonusType = BonusType::Coin;
        t.Steps(1);
    };
    auto watchVideo = [](CounterLimitsTest& t, Player&) {
        ASSERT_TRUE(t.h().Click("VIdeOAD", kDt));
        AdsManagerInfo::Instance->ReceiveVideoReward();
    };
    auto completeLevel = [](CounterLimitsTest&, Player& p) { p.Finish(); };
    const Case cases[] = {
        // Player::AddScore, and "best" raised from the score.
        {"AddScore twice with the maximum",
         2,
         0,
         0,
         addScoreTwice,
         {.score = kMax, .storedBest = kMax, .scoreLabel = "2147483647"}},
        // The destruction's chain score added to a carried score at the maximum.
        {"a platform destroyed with the score at the maximum",
         2,
         0,
         kMax,
         destroyPlatform,
         {.score = kMax, .storedBest = kMax, .scoreLabel = "2147483647"}},
        // The chain score's factor, level + 1, on the last level a store can hold.
        {"a platform destroyed on the last level",
         kMax,
         0,
         0,
         destroyPlatform,
         {.score = kMax, .scoreLabel = "2147483647", .levelLabels = "2147483648 2147483649"}},
        // The coin bonus.
        {"a coin collected with the coins at the maximum",
         2,
         kMax,
         0,
         collectCoin,
         {.coins = kMax, .storedCoins = kMax, .coinsLabel = "2147483647"}},
        // The coins for a watched video.
        {"a video watched with the coins at the maximum",
         2,
         kMax,
         0,
         watchVideo,
         {.coins = kMax, .storedCoins = kMax, .coinsLabel = "2147483647"}},
        // The completion's next level (and the analytics' one-based level).
        {"the last level completed",
         kMax,
         0,
         5,
         completeLevel,
         {.storedScore = 5, .storedLevel = kMax}},
        // Below the top nothing changes: a control row.
        {"a coin collected below the maximum",
         2,
         kMax - 1,
         0,
         collectCoin,
         {.coins = kMax, .storedCoins = kMax, .coinsLabel = "2147483647"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::GameHarness& fresh = Fresh();
        // The last record serves the levels past the table; here it is a normal level.
        fresh.Config().levels.back().isBonus = false;
        fresh.Config().levels[2].isBonus = false;
        engine::Prefs::SetInt(StoreKeys::coins, c.coins);
        engine::Prefs::SetInt(StoreKeys::score, c.score);
        Player& p = Start(c.level);
        c.act(*this, p);
        const Expected& e = c.expected;
        if (e.score) {
            EXPECT_EQ(p.score, *e.score);
        }
        if (e.coins) {
            EXPECT_EQ(p.coins, *e.coins);
        }
        if (e.storedScore) {
            EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::score), *e.storedScore);
        }
        if (e.storedCoins) {
            EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::coins), *e.storedCoins);
        }
        if (e.storedLevel) {
            EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), *e.storedLevel);
        }
        if (e.storedBest) {
            EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::best), *e.storedBest);
        }
        if (e.scoreLabel) {
            EXPECT_EQ(p.scoreLabel->text, e.scoreLabel);
        }
        if (e.coinsLabel) {
            EXPECT_EQ(p.coinsLabel->text, e.coinsLabel);
        }
        if (e.levelLabels) {
            EXPECT_EQ(p.currentLevelLabel->text + " " + p.nextLevelLabel->text, e.levelLabels);
        }
    }
}

}  // namespace
}  // namespace hero_test
