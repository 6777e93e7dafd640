#pragma once
// One feature switch of the switching-state server's answer: its "status", a decimal integer
// as text ("1" switches the feature on). Mirrors the answer's form; the request reads the
// answer itself (ServerAnswer).

#include <string>

class PlatData {
public:
    std::string status;
};
