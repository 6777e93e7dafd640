// Writes the seeds of the store target into a folder: real files made by the engine's store,
// each a StoreFuzzInput. Made at test time rather than committed, so they always have the
// layout today's store writes.
//
//   fuzz_store_seeds FOLDER
//
// - checkpointed: the keys of a game in progress, the store closed (no WAL left);
// - with-wal: the same keys and later writes, copied while the store is open, as a killed
//   process leaves them (the latest values only in the WAL);
// - many-keys: a few hundred keys and a long one, so the table spans several pages and an
//   overflow page.

#include "FuzzFiles.h"
#include "StoreFuzzInput.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

namespace {

void WriteProgress(engine::Store& store) {
    store.SetInt("intro", 1);
    store.SetInt("level", 7);
    store.SetInt("coins", 2147483647);
    store.SetInt("best", 1234);
    store.SetInt("score", std::numeric_limits<int32_t>::min());
    store.SetInt("skin", 3);
    store.SetInt("skin.3", 1);
    store.SetInt("sound", 0);
}

fuzz::StoreFuzzInput Snapshot(const std::filesystem::path& file) {
    std::filesystem::path wal = file;
    wal += "-wal";
    return {fuzz::ReadBytes(file), std::filesystem::exists(wal) ? fuzz::ReadBytes(wal) : ""};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out);
    const fuzz::ScratchDirectory scratch("store-seeds");
    engine::CapturingLog quiet;
    auto save = [&](const char* name, const fuzz::StoreFuzzInput& input) {
        fuzz::WriteBytes(out / name, input.Join());
    };

    const std::filesystem::path file = scratch.Fresh("progress") / "progress.db";
    {
        auto store = engine::Store::OpenFile(file);
        if (!store)
            return 1;
        WriteProgress(*store);
    }
    save("checkpointed", Snapshot(file));
    {
        auto store = engine::Store::OpenFile(file);
        if (!store)
            return 1;
        store->SetInt("level", 8);
        store->SetInt("coins", 0);
        store->SetInt("skin.5", 1);
        save("with-wal", Snapshot(file));
    }

    const std::filesystem::path many = scratch.Fresh("many") / "progress.db";
    {
        auto store = engine::Store::OpenFile(many);
        if (!store)
            return 1;
        for (int i = 0; i < 300; ++i)
            store->SetInt(fmt::format("level.{}.best", i), i * 37);
        store->SetInt(std::string(5000, 'k'), 1);
    }
    save("many-keys", Snapshot(many));
    return 0;
}
