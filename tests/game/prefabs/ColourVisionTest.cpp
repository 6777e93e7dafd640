// What a player must tell apart by colour stays apart for players without red-green vision:
// on every level theme, the plain pieces against the traps, the end platform and every bonus,
// and the traps against the end platform, in normal vision and in simulated deuteranopia and
// protanopia. Colours are the content's own (a theme's average texel, the materials' colours),
// compared as CIE L*a*b* distances. (Bonuses and the end platform share yellows on purpose:
// their shapes tell them apart.)

#include "engine/render/Render.h"
#include "game/data/GameConfig.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using testing_support::GameHarness;

namespace {

// The least CIE76 distance between two things told apart by colour: about the difference of
// two neighbouring shades of a paint chart; the green time bonus on a peach theme, seen with
// deuteranopia, was 10.
constexpr double kMinDistance = 18.0;

using Matrix = std::array<std::array<double, 3>, 3>;
// Full-severity simulation in linear RGB (Machado, Oliveira and Fernandes, 2009); the same
// matrices as tools/cvd/cvd_simulate.py.
const Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                          {0.114503, 0.786281, 0.099216},
                          {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                            {0.280085, 0.672501, 0.047413},
                            {-0.011820, 0.042940, 0.968881}}};

double ToLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// sRGB (0..1) as seen through `m`, in CIE L*a*b* (D65).
std::array<double, 3> Lab(const glm::vec3& srgb, const Matrix& m) {
    const double in[3] = {ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b)};
    double l[3];
    for (int i = 0; i < 3; ++i)
        l[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    const double x = (0.4124 * l[0] + 0.3576 * l[1] + 0.1805 * l[2]) / 0.95047;
    const double y = 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
    const double z = (0.0193 * l[0] + 0.1192 * l[1] + 0.9505 * l[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Distance(const glm::vec3& a, const glm::vec3& b, const Matrix& m) {
    const auto p = Lab(a, m), q = Lab(b, m);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

glm::vec3 AverageTexel(const engine::Texture& t) {
    const std::vector<uint8_t>& px = t.Pixels();
    glm::dvec3 sum(0.0);
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        sum += glm::dvec3(px[i], px[i + 1], px[i + 2]);
    return glm::vec3(sum / (255.0 * static_cast<double>(px.size() / 4)));
}

TEST(ColourVisionTest, PlainPiecesTrapsTheEndAndBonusesStayApartOnEveryTheme) {
    GameHarness h;
    const auto& themes = h.Config().levelConfig.themes;
    ASSERT_FALSE(themes.empty());
    auto colour = [&](const char* material) {
        auto m = h.Content().Material(material);
        EXPECT_TRUE(m) << material;
        return m ? glm::vec3(m->color) : glm::vec3(0.0f);
    };
    const glm::vec3 level = colour("level");
    struct Thing {
        const char* name;
        glm::vec3 colour;
    };
    const std::vector<Thing> onPlatforms{{"trap", colour("trap")},
                                         {"high trap", colour("highTrap")},
                                         {"end platform", colour("end")},
                                         {"speed bonus", colour("bonusSpeed")},
                                         {"armour bonus", colour("bonusArmor")},
                                         {"coin", colour("coin")},
                                         {"time bonus", colour("bonusTime")}};
    const struct {
        const char* name;
        const Matrix& m;
    } visions[] = {
        {"normal vision", kNormal}, {"deuteranopia", kDeuteranopia}, {"protanopia", kProtanopia}};
    for (const auto& vision : visions) {
        SCOPED_TRACE(vision.name);
        for (size_t t = 0; t < themes.size(); ++t) {
            const glm::vec3 plain = AverageTexel(*themes[t]) * level;
            for (const Thing& thing : onPlatforms) {
                EXPECT_GE(Distance(plain, thing.colour, vision.m), kMinDistance)
                    << "plain pieces of theme " << t << " and the " << thing.name;
            }
        }
        for (size_t trap = 0; trap < 2; ++trap) {
            EXPECT_GE(Distance(onPlatforms[trap].colour, onPlatforms[2].colour, vision.m),
                      kMinDistance)
                << "the " << onPlatforms[trap].name << " and the end platform";
        }
    }
}

}  // namespace
