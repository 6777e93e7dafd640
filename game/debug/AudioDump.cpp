/*
 * Builds two JSON sections from the audio state and registers them as callbacks, so the state is
 * read when the registry runs them. Sounds walks the audio system's recorded calls, while Music
 * starts from the music manager's instance. Content goes through DumpJson::Section last, which
 * keeps the printed floats short.
 */
#include "game/debug/AudioDump.h"

#include "engine/audio/AudioRecording.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/script/DebugRegistry.h"
#include "game/audio/Music.h"
#include "game/debug/DumpJson.h"

#include <filesystem>

namespace AudioDump {

using DumpJson::Json;
using DumpJson::Vec;

nlohmann::json Sounds(engine::Engine& engine) {
    Json sounds = Json::array();
    const engine::AudioRecording* record = engine.Service<engine::AudioSystem>().Recording();
    // Without a recording the section is an empty array, not null.
    if (!record)
        return DumpJson::Section(sounds);
    for (const engine::AudioCall& call : record->Calls()) {
        if (call.kind != engine::AudioCall::Kind::PlayChannel)
            continue;
        Json entry = Json::object();
        entry["frame"] = call.frame;
        entry["sound"] = std::filesystem::path(record->SoundFile(call.handle)).filename().string();
        entry["volume"] = Json::array({call.left, call.right});
        entry["rate"] = call.rate;
        sounds.push_back(std::move(entry));
    }
    return DumpJson::Section(sounds);
}

nlohmann::json Music() {
    // The leading :: is needed: inside this namespace plain Music names this function, not the
    // class.
    const ::Music* music = ::Music::instance.Get();
    if (!music)
        return nullptr;
    const auto* source = music->Owner().GetComponent<engine::AudioSource>();
    Json out = Json::object();
    const bool playing = source && source->IsPlaying();
    out["playing"] = playing;
    // Null when stopped, so that 0 can only mean the very start of the track.
    out["position"] = playing ? Json(static_cast<float>(source->Time())) : Json(nullptr);
    out["volume"] = source ? Json(source->volume) : Json(nullptr);
    out["muted"] = source ? Json(source->volume == 0.0f) : Json(nullptr);
    out["outputVolume"] = source ? Json(source->OutputLeft()) : Json(nullptr);
    out["at"] = Vec(music->GetTransform().Position());
    return DumpJson::Section(out);
}

void Register(engine::Engine& engine) {
    engine::DebugRegistry& registry = engine.Service<engine::DebugRegistry>();
    // The callback holds the engine by reference, so the engine must outlive any use of it.
    registry.RegisterDumpSection("sounds", [&engine] { return Sounds(engine); });
    registry.RegisterDumpSection("music", [] { return Music(); });
}

}  // namespace AudioDump
