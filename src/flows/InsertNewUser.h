// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ListChanges.h"
#include "ServerRequests.h"
#include "SyncChains.h"

#include <QString>

#include <functional>

struct AppContext;

// The sign-in behind the login screen's connect button: asks the context's server API
// (ServerApi::of) with the typed phone number and PIN (command 1 on an installation where
// nobody has signed in yet, otherwise command 6 with the stored member's credentials) and
// merges the reply into every table.
//
// The reply is parsed and merged on the context's SyncWorker; the completion comes back
// on the caller's thread once the merge has committed (or failed).
//
// Creating it starts the flow; the caller need not keep it. The run holds itself alive
// until it has reported. The completion is called exactly once: (true, {}) on success,
// (false, text) on failure, the text being the current language text of noSuchUser or
// tryAgainError, looked up when the failure happens.
class InsertNewUser {
public:
    using Completion = std::function<void(bool success, const QString& message)>;
    // The current language text of a key (Languages::text).
    using Texts = std::function<QString(const QString& key)>;

    // gate: see SyncChains::StepGate (tests stop the chain with it). changed, when given,
    // learns before a successful completion which lists the committed sign-in gave rows to show.
    InsertNewUser(const AppContext& context, const Credentials& member, bool isTheFirstTimeAppOpened,
                  Texts texts, Completion completion, SyncChains::StepGate gate = {},
                  std::function<void(const ListChanges&)> changed = {});
};
