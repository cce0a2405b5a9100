// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// Every time limit and animation length of the client, in one place so tests can shorten them.
struct Timeouts {
    std::chrono::milliseconds serverReply{60000};
    std::chrono::milliseconds languageLoad{60000};
    // A picture download ends when nothing arrives for the first, or when the whole transfer
    // takes longer than the second (a trickle must not hold a connection either).
    std::chrono::milliseconds pictureSilence{15000};
    std::chrono::milliseconds pictureTotal{30000};
    std::chrono::milliseconds slideShort{200};
    std::chrono::milliseconds slideLong{400};
    // Push registration retries after a failure: the first delay, doubled after every further
    // failure up to the last.
    std::chrono::milliseconds pushRetryFirst{1000};
    std::chrono::milliseconds pushRetryMax{300000};
    // How long the push channel holds a poll open when it has nothing to deliver.
    std::chrono::milliseconds pushPoll{25000};
};
