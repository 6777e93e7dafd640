// Replaced by the switching-state request at merge.
#include "game/bridge/AdsManagerInfo.h"

engine::Coroutine AdsManagerInfo::RequestServer() {
    co_return;
}
