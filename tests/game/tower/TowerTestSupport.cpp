/*
 * Turns the harness's tower into JSON, and a platform template's name into the index with which
 * Only builds a chance table that has one weighted entry.
 */
#include "TowerTestSupport.h"

#include <stdexcept>

namespace tower_test {

Json Dump(testing_support::GameHarness& h) {
    return TowerDump::Describe(h.Tower());
}

int PlatformIndex(testing_support::GameHarness& h, const std::string& name) {
    const auto& platforms = h.Config().platforms;
    for (size_t i = 0; i < platforms.size(); ++i) {
        if (platforms[i]->name == name)
            return static_cast<int>(i);
    }
    // Throwing keeps a misspelt name from reaching Only, whose cast would make a huge index of a
    // -1.
    throw std::runtime_error("no platform template named " + name);
}

std::vector<float> Only(testing_support::GameHarness& h, int platformIndex, float weight) {
    std::vector<float> chances(h.Config().platforms.size(), 0.0f);
    chances[static_cast<size_t>(platformIndex)] = weight;
    return chances;
}

}  // namespace tower_test
