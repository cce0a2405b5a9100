// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalDBRequests.h"

#include <QVariantMap>

#include <functional>

struct AppContext;

// Serves the settings screen: reads the stored member's details for display, and saves
// changed details, first on the server (command 2), then, once the server took them, in
// the member's row. Sends nothing when nothing changed.
class UpdateUserDetails {
public:
    enum class SaveOutcome {
        Unchanged, // nothing differed from the stored details; nothing was sent
        Saved,     // stored on the server and locally
        NotSaved,  // not stored, or stored on the server but not locally
    };
    // The member's row of selectAllUserDetails, or nothing when no member is stored or
    // the database failed.
    using DetailsCompletion = std::function<void(const RowList& details)>;
    using SaveCompletion = std::function<void(SaveOutcome outcome)>;

    // Reads the stored details and delivers them before construction returns.
    UpdateUserDetails(const AppContext& context, const DetailsCompletion& completion);

    // Saves the details record (dob "yyyy-MM-dd"; email, first_name, last_name as text
    // or no value; gender 1 or 0). The completion is called exactly once, at once when
    // nothing is sent, otherwise after the reply; a save in flight reports even when this
    // object is gone by then.
    void updateUserData(const QVariantMap& details, SaveCompletion completion);

private:
    const AppContext& _context;
};
