#pragma once
// Scenes registered by name with a build index. A load destroys every object not marked to
// survive scene loads, through the normal destroy path, builds the new scene and wakes it
// (every early set-up before any set-up).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneManager {
public:
    using Builder = std::function<void()>;

    void Register(std::string name, int buildIndex, Builder build);
    bool Has(std::string_view name) const;

    // Loads at the end of the current frame (step 9).
    void LoadScene(std::string_view name);
    // Loads asynchronously: completes at the end of a later frame (the next one).
    void LoadSceneAsync(int buildIndex);
    // Loads now; for start-up, outside any frame.
    void LoadSceneImmediately(std::string_view name);

    const std::string& ActiveSceneName() const { return activeName; }
    int ActiveBuildIndex() const { return activeIndex; }
    uint64_t LoadCount() const { return loads; }
    bool LoadPending() const { return pending.has_value(); }

private:
    friend class Engine;
    struct Entry {
        std::string name;
        int buildIndex;
        Builder build;
    };
    struct Request {
        int entry;
        uint64_t notBeforeFrame;
    };
    const Entry* FindByName(std::string_view name) const;
    // Called by the engine at step 9; returns the entry to load now, if any.
    std::optional<int> TakeDue(uint64_t frame);

    std::vector<Entry> entries;
    std::optional<Request> pending;
    std::string activeName;
    int activeIndex = -1;
    uint64_t loads = 0;
};

}  // namespace engine
