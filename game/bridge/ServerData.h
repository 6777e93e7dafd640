#pragma once
// The switching-state server's answer object: the identity it answers for, the advertising
// "status" and the feature switches by feature code ("1002", "1011", "1014", ...). Mirrors the
// answer's form; the request reads the answer itself (ServerAnswer).

#include "game/bridge/PlatData.h"

#include <map>
#include <string>

class ServerData {
public:
    std::string gameid;
    std::string gamename;
    std::string platid;
    std::string platname;
    std::string status;
    std::string Versionnumber;
    std::map<std::string, PlatData> data;
};
