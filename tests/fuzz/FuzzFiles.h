#pragma once
// Files for the fuzz targets that go through the file system: a private directory per process
// (removed at exit) and whole-file reads and writes.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace fuzz {

class ScratchDirectory {
public:
    explicit ScratchDirectory(std::string_view name) {
        std::string pattern = (std::filesystem::temp_directory_path() /
                               ("ringfall-fuzz-" + std::string(name) + "-XXXXXX"))
                                  .string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        dir = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return dir; }

    // An empty sub-directory `name`, emptied first when it exists.
    std::filesystem::path Fresh(std::string_view name) const {
        const std::filesystem::path sub = dir / name;
        std::error_code ignored;
        std::filesystem::remove_all(sub, ignored);
        std::filesystem::create_directories(sub);
        return sub;
    }

private:
    std::filesystem::path dir;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
