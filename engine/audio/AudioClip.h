#pragma once
// A sound asset: a WAV file with its name and length. Clips are shared by the sources that play
// them and do not belong to an engine; each engine's audio system decodes a clip's samples on
// its first play and keeps them until the engine ends.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    // Reads the file's header. Null, with a log line naming the file and the problem, when it
    // is not a readable WAV.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);

    const std::string& Name() const { return name; }  // the file name without extension
    const std::filesystem::path& File() const { return file; }
    double Length() const { return lengthSeconds; }  // seconds at pitch 1
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }

private:
    AudioClip() = default;
    std::string name;
    std::filesystem::path file;
    double lengthSeconds = 0;
    int channels = 0;
    int sampleRate = 0;
};

}  // namespace engine
