// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ListChanges.h"

#include <functional>

struct AppContext;

// The start-up decision: is a member stored? With one, the update synchronisation runs
// first. Creating it starts the decision; the caller need not keep it. Run again in full
// on every construction (a push message makes the home view decide anew).
//
// The completion is called exactly once: (false, true) when the database cannot be
// opened or read, (false, false) when no member is stored (at once in both cases), and
// (true, false) once the update synchronisation has ended, whatever its outcome.
// setIsUserLogIn learns whether a member is stored (not on a database error) before the
// completion runs.
class AppMain {
public:
    using Completion = std::function<void(bool hasUser, bool databaseError)>;

    // updated, when given, learns the update synchronisation's real outcome (true: the data
    // is fresh from the server) just before the completion; not called without a member or
    // when the update had nothing to send. changed, when given, learns before both which
    // lists the update gave rows to show (see UpdateDB); not called without a member.
    AppMain(const AppContext& context, const std::function<void(bool)>& setIsUserLogIn, Completion completion,
            std::function<void(bool)> updated = {}, std::function<void(const ListChanges&)> changed = {});
};
