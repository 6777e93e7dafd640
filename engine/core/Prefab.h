#pragma once
// A template: a named builder that constructs a fresh hierarchy and returns its root. Build it
// through Engine::Instantiate so the copy's components wake as rule 3 says (inside the call).

#include <functional>
#include <string>

namespace engine {

class SceneObject;
class Transform;

class Prefab {
public:
    using Builder = std::function<SceneObject&(Transform* parent)>;

    Prefab() = default;
    Prefab(std::string name, Builder build) : name(std::move(name)), build(std::move(build)) {}

    const std::string& Name() const { return name; }
    bool Valid() const { return static_cast<bool>(build); }

private:
    friend class Engine;
    std::string name;
    // Receives the parent the copy will live under (or null) and returns the new root; the root's
    // local pose is the template's pose.
    Builder build;
};

}  // namespace engine
