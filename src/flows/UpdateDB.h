// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ListChanges.h"
#include "ServerRequests.h"
#include "SyncChains.h"

#include <functional>

struct AppContext;

// Refreshes a stored member's data (command 4): tells the server when each table last
// changed here and merges what comes back, stores before merchants, all of it or nothing. Never keeps the
// client from showing its lists: whatever happens, it reports true.
//
// member is the stored member; the server is asked through ServerApi::of. Creating it starts the
// run; the caller need not keep it. The completion is called exactly once: at once when
// nothing is to be sent (no database, no table stamp), otherwise once the reply has been
// parsed and merged on the context's SyncWorker and the merge has committed (or failed).
class UpdateDB {
public:
    // gate: see SyncChains::StepGate (tests stop the chain with it). refreshed, when given,
    // learns just before the completion whether the exchange and the merge succeeded (it is
    // not called when nothing was sent). changed, when given, learns before either which
    // lists the committed merge gave rows to show: none when nothing was sent, the merge
    // failed or its reply was dropped.
    UpdateDB(const AppContext& context, const Credentials& member, std::function<void(bool)> completion,
             SyncChains::StepGate gate = {}, std::function<void(bool)> refreshed = {},
             std::function<void(const ListChanges&)> changed = {});
};
