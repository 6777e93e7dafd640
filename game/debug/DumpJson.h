#pragma once
// The JSON a dump section is built in: floats print in their shortest form (0.1, -2.3) rather
// than as the double nearest the float (0.10000000149011612). The debug registry keeps a
// section's members by name, as it does for every section.

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace DumpJson {

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

inline Json Vec(const glm::vec2& v) {
    return Json::array({v.x, v.y});
}
inline Json Vec(const glm::vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

// A section as the debug registry takes it, the numbers printing as above.
inline nlohmann::json Section(const Json& built) {
    return nlohmann::json::parse(built.dump());
}

}  // namespace DumpJson
