// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SyncChains.h"

#include <functional>

struct AppContext;

// Downloads the public catalogue and the discounts open to everybody (command 5) for
// someone who skips the sign-in. Neither purchases, personal discounts nor a member
// record take part. Creating it starts the run; the caller need not keep it. The
// completion is called exactly once, after the reply has been merged on the context's
// SyncWorker: true when every section was stored;
// on false nothing of the reply is.
class NoUserData {
public:
    // gate: see SyncChains::StepGate (tests stop the chain with it).
    NoUserData(const AppContext& context, std::function<void(bool)> completion,
               SyncChains::StepGate gate = {});
};
