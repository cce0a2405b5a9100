#pragma once

#include <chrono>

// Every time limit and animation length of the client, in one place so tests can shorten them.
struct Timeouts {
    std::chrono::milliseconds serverReply{60000};
    std::chrono::milliseconds languageLoad{60000};
    std::chrono::milliseconds slideShort{200};
    std::chrono::milliseconds slideLong{400};
};
