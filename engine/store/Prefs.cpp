/*
 * Forwards the static Prefs calls to the store held by the current engine's StoreService, which
 * opens a memory store on first use if it was given none.
 */
#include "engine/store/Prefs.h"

#include "engine/core/Log.h"

namespace engine {

Store& StoreService::Get() {
    if (!store) {
        Log::Warning("progress store: none opened; using a memory store, progress will not be kept");
        // Kept in the service, so later calls reach the same values without another warning.
        store = Store::OpenMemory();
    }
    return *store;
}

void Prefs::Use(std::unique_ptr<Store> store) {
    Engine::Current().Service<StoreService>().Use(std::move(store));
}
Store& Prefs::CurrentStore() { return Engine::Current().Service<StoreService>().Get(); }
int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    return CurrentStore().GetInt(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int32_t value) { CurrentStore().SetInt(key, value); }
void Prefs::DeleteAll() { CurrentStore().DeleteAll(); }

}  // namespace engine
