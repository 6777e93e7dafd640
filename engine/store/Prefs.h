#pragma once
// The current engine's progress store, as the game reads and writes it. The application (or a
// test) hands the engine its store with Prefs::Use; without one, a memory store is used and a
// warning says that nothing will be kept.

#include "engine/core/Engine.h"
#include "engine/store/Store.h"

#include <memory>
#include <string_view>

namespace engine {

class StoreService : public EngineService {
public:
    explicit StoreService(Engine&) {}
    void Use(std::unique_ptr<Store> s) { store = std::move(s); }
    Store& Get();

private:
    std::unique_ptr<Store> store;
};

class Prefs {
public:
    static void Use(std::unique_ptr<Store> store);
    static Store& CurrentStore();
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static void DeleteAll();
};

}  // namespace engine
