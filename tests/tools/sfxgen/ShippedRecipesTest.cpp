// Every recipe in assets/sfx renders to a usable sound, and the build wrote exactly that.
#include "SfxTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

struct Expected {
    const char* name;  // the file the game loads
    double minSeconds, maxSeconds;
    int channels;
};

// The pool effects play many times a second and stay short; the fanfare and the cage
// clip may ring longer; the music loops.
const Expected kSounds[] = {
    {"jump", 0.05, 1.5, 1},       {"death", 0.3, 1.5, 1},       {"platform_1", 0.05, 1.5, 1},
    {"platform_2", 0.05, 1.5, 1}, {"platform_3", 0.05, 1.5, 1}, {"bonusShield", 0.2, 1.5, 1},
    {"bonusCoin", 0.1, 1.5, 1},   {"bonusSpeed", 0.2, 1.5, 1},  {"shieldPlatform", 0.05, 1.5, 1},
    {"shieldLost", 0.2, 1.5, 1},  {"newHero", 0.8, 3.0, 1},     {"cageOpen", 0.8, 3.0, 1},
    {"fireball", 0.2, 1.5, 1},    {"music", 30.0, 120.0, 2},
};

fs::path Recipe(const std::string& name) {
    return fs::path(SFXGEN_RECIPE_DIR) / (name + ".sfx");
}

std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedRecipes, TheRecipeFolderHoldsExactlyTheGamesSounds) {
    std::set<std::string> found, wanted;
    for (const auto& entry : fs::directory_iterator(SFXGEN_RECIPE_DIR)) {
        if (entry.path().extension() == ".sfx") {
            found.insert(entry.path().stem().string());
        }
    }
    for (const Expected& e : kSounds) {
        wanted.insert(e.name);
    }
    EXPECT_EQ(found, wanted);
}

TEST(ShippedRecipes, RenderAudibleUnclippedSoundsOfSensibleLength) {
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.name);
        const sfxgen::Recipe recipe = sfxgen::LoadRecipe(Recipe(e.name));
        const sfxgen::AudioBuffer audio = sfxgen::Render(recipe);
        EXPECT_EQ(audio.channels, e.channels);
        EXPECT_GE(audio.Seconds(), e.minSeconds);
        EXPECT_LE(audio.Seconds(), e.maxSeconds);

        const auto wav = sfxtest::DecodeWav(sfxgen::EncodeWav(audio));
        ASSERT_TRUE(wav.ok) << wav.error;
        int peak = 0;
        double sumSquares = 0;
        for (std::int16_t s : wav.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            sumSquares += static_cast<double>(s) * s;
        }
        const double rms =
            std::sqrt(sumSquares / static_cast<double>(wav.samples.size())) / 32767.0;
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_NEAR(peak / 32767.0, recipe.peak, 0.001) << "not normalised to the recipe's peak";
        EXPECT_GT(20 * std::log10(rms), -30.0) << "too quiet overall";

        // Effects start and end at rest: no click when the pool starts or drops them.
        if (!recipe.music) {
            for (int c = 0; c < audio.channels; ++c) {
                EXPECT_LT(std::abs(audio.At(0, c)), 0.01) << "first sample";
                EXPECT_LT(std::abs(audio.At(audio.Frames() - 1, c)), 0.001) << "last sample";
            }
        }
    }
}

TEST(ShippedRecipes, MusicLoopSeamIsNoLargerThanAnOrdinaryStep) {
    const sfxgen::AudioBuffer music = sfxgen::Render(sfxgen::LoadRecipe(Recipe("music")));
    ASSERT_GT(music.Frames(), 2u);
    for (int c = 0; c < music.channels; ++c) {
        std::vector<float> steps;
        for (size_t f = 1; f < music.Frames(); ++f) {
            steps.push_back(std::abs(music.At(f, c) - music.At(f - 1, c)));
        }
        // The 99.9th percentile of the track's own sample-to-sample steps.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float ordinary = steps[steps.size() * 999 / 1000];
        const float seam = std::abs(music.At(0, c) - music.At(music.Frames() - 1, c));
        EXPECT_LE(seam, ordinary) << "channel " << c;
    }
}

TEST(ShippedRecipes, BuildOutputMatchesTheRecipes) {
    // The build renders each recipe into SFXGEN_OUTPUT_DIR with the same synthesiser; a
    // stale or missing file means the build rules missed a change.
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.name);
        const fs::path built = fs::path(SFXGEN_OUTPUT_DIR) / (std::string(e.name) + ".wav");
        ASSERT_TRUE(fs::exists(built)) << built;
        const auto expected = sfxgen::EncodeWav(sfxgen::Render(sfxgen::LoadRecipe(Recipe(e.name))));
        EXPECT_TRUE(ReadFile(built) == expected) << built << " differs from a fresh render";
    }
}

}  // namespace
