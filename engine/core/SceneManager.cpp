/*
 * Keeps a list of scene builders and at most one pending request to run one. LoadScene and
 * LoadSceneAsync only record a request, which replaces an earlier one, and TakeDue hands it out
 * once its frame has come. LoadSceneImmediately drops the pending request and goes straight to the
 * engine.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::Register(std::string name, int buildIndex, Builder build) {
    entries.push_back({std::move(name), buildIndex, std::move(build)});
}

const SceneManager::Entry* SceneManager::FindByName(std::string_view name) const {
    for (const Entry& e : entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

bool SceneManager::Has(std::string_view name) const { return FindByName(name) != nullptr; }

void SceneManager::LoadScene(std::string_view name) {
    const Entry* e = FindByName(name);
    if (!e) {
        Log::Errorf("LoadScene: no scene named '{}'", name);
        return;
    }
    // Stored as an index because a later Register may reallocate entries and leave a pointer
    // dangling. Frame 0 makes the request due at the next TakeDue.
    pending = Request{static_cast<int>(e - entries.data()), 0};
}

void SceneManager::LoadSceneAsync(int buildIndex) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].buildIndex == buildIndex) {
            // Never inside the frame it was asked in: at the end of the frame after it.
            Engine& engine = Engine::Current();
            // Outside a frame the upcoming frame counts as the asking one. At frameCount 10,
            // notBeforeFrame is 11 from inside the frame and 12 from outside.
            uint64_t askedIn = engine.time.frameCount + (engine.InFrame() ? 0 : 1);
            pending = Request{static_cast<int>(i), askedIn + 1};
            return;
        }
    }
    Log::Errorf("LoadSceneAsync: no scene with build index {}", buildIndex);
}

void SceneManager::LoadSceneImmediately(std::string_view name) {
    const Entry* e = FindByName(name);
    if (!e) {
        Log::Errorf("LoadScene: no scene named '{}'", name);
        return;
    }
    pending.reset();
    Engine::Current().LoadScene(entries[static_cast<size_t>(e - entries.data())]);
}

std::optional<int> SceneManager::TakeDue(uint64_t frame) {
    if (!pending || frame < pending->notBeforeFrame) return std::nullopt;
    int entry = pending->entry;
    pending.reset();
    return entry;
}

}  // namespace engine
