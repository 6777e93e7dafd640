#pragma once
// The renderer's linked programs kept between runs in the driver's own binary form
// (glGetProgramBinary), one file per program in a folder of the user's data. A later start
// hands the driver its binary instead of compiling and linking the sources again.
//
// An entry is used only for the same program sources on the same driver (its GL_RENDERER and
// GL_VERSION strings): anything else, a damaged file or a binary the driver refuses is passed
// over (logged with the file's name) and the program is compiled from its sources, which
// replaces the entry. A driver that offers no binary format keeps nothing.
//
// The platform layer sets the folder before the renderer starts; without one, every program is
// compiled and nothing is written.

#include "engine/core/Engine.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

class ProgramCache : public EngineService {
public:
    explicit ProgramCache(Engine&) {}

    // The folder of the entries, created when the first one is written; empty: no cache.
    void SetDirectory(std::filesystem::path directory) { folder = std::move(directory); }
    const std::filesystem::path& Directory() const { return folder; }

    // Called by the renderer as it builds each program in the current GL context.
    // A linked program (a GL name) from the entry of `name` made for these sources on this
    // driver, or 0: no usable entry (none yet, stale, damaged or refused).
    uint32_t Load(std::string_view name, std::string_view vertexSource,
                  std::string_view fragmentSource);
    // Writes the binary of `program`, linked from these sources, as the entry of `name`.
    void Save(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
              uint32_t program);
    // Whether programs should be linked retrievable (a folder is set and the driver offers a
    // binary format).
    bool Enabled() const;

    // Since this cache was made: programs taken from entries, and entries passed over that
    // were there (stale, damaged or refused by the driver).
    int Loaded() const { return loaded; }
    int Rejected() const { return rejected; }

    // The entry file of program `name`.
    std::filesystem::path EntryPath(std::string_view name) const;

private:
    std::filesystem::path folder;
    int loaded = 0;
    int rejected = 0;
};

}  // namespace engine
