/*
 * Builds a fresh game for each test, puts the hero and contact surfaces where a case needs them,
 * and reads the audio recording back as file names. The constructor goes through Fresh(), so a
 * harness exists before the test body runs. Start() must load the scene before Place() or
 * SurfaceBelow(), since both look up the hero. The sound methods share clearedAt, an index into
 * the recorded calls.
 */
#include "tests/support/HeroFixture.h"

#include "engine/physics/Physics.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace hero_test {

HeroFixture::HeroFixture() {
    Fresh();
}

testing_support::GameHarness& HeroFixture::Fresh() {
    harness.reset();  // one engine at a time
    harness = std::make_unique<testing_support::GameHarness>();
    harness->Engine().Service<engine::AudioSystem>().SetAssetDirectory(RINGFALL_SFX_DIR);
    engine::Time::SetFixedDeltaTime(static_cast<float>(kDt));
    // The mark indexes the previous harness's recording; kept, it could hide the first calls of
    // the new one.
    clearedAt = 0;
    return *harness;
}

Player& HeroFixture::Start(int level) {
    h().StartAtLevel(level);
    h().LoadGame();
    return Hero();
}

int HeroFixture::BonusLevel() {
    const auto& levels = h().Config().levels;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].isBonus)
            return static_cast<int>(i);
    }
    ADD_FAILURE() << "the content has no bonus level";
    return 0;
}

void HeroFixture::Place(float y, float speed) {
    Player& p = Hero();
    engine::Transform& t = p.GetTransform();
    t.SetPosition({t.Position().x, y, t.Position().z});
    p.speed = speed;
    p.hitTimeout = 0;
    p.contactTimeout = 0;
    p.minCamera = y;  // the camera stays where it is
}

engine::SceneObject& HeroFixture::SurfaceBelow(float gap, int layer, glm::vec3 size) {
    const glm::vec3 feet = Hero().GetTransform().Position();
    engine::SceneObject& box = engine::SceneObject::Create("surface");
    box.layer = layer;
    // The position is the box's centre, hence the half height: gap 0.1 with size.y 0.2 puts the
    // centre 0.2 below the feet and the top face 0.1 below.
    box.GetTransform().SetPosition(feet - glm::vec3(0.0f, gap + size.y * 0.5f, 0.0f));
    box.AddComponent<engine::BoxCollider>().size = size;
    return box;
}

std::vector<std::string> HeroFixture::Sounds() const {
    const engine::AudioRecording* rec = engine::AudioSystem::Current().Recording();
    std::vector<std::string> out;
    if (!rec)
        return out;
    std::map<int, std::string> pooled;
    const std::vector<engine::AudioCall>& calls = rec->Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
        const engine::AudioCall& c = calls[i];
        // Loads count even before the clearedAt mark, because a later play carries just the handle
        // and would otherwise be listed as "?".
        if (c.kind == engine::AudioCall::Kind::PoolLoad)
            pooled[c.handle] = c.file;
        if (i < clearedAt)
            continue;
        if (c.kind == engine::AudioCall::Kind::PoolPlay)
            out.push_back(pooled.count(c.handle) ? pooled[c.handle] : "?");
        if (c.kind == engine::AudioCall::Kind::PlayChannel) {
            // Pooled effects play on channels too; only clips count here.
            const std::string file =
                std::filesystem::path(rec->SoundFile(c.handle)).filename().string();
            bool isPooled = false;
            for (const auto& [id, name] : pooled)
                isPooled = isPooled || name == file;
            if (!isPooled)
                out.push_back(file);
        }
    }
    return out;
}

bool HeroFixture::Played(const std::string& file) const {
    const std::vector<std::string> s = Sounds();
    return std::find(s.begin(), s.end(), file) != s.end();
}

void HeroFixture::ClearSounds() {
    const engine::AudioRecording* rec = engine::AudioSystem::Current().Recording();
    // Moves the mark and leaves the calls in place, so Sounds() can still name effects loaded
    // earlier.
    clearedAt = rec ? rec->Calls().size() : 0;
}

}  // namespace hero_test
