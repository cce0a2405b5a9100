// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppMain.h"

#include "LocalDBQueries.h"
#include "SyncDatabase.h"
#include "UpdateDB.h"

#include <optional>

namespace {

// The stored member's phone_number and pin; an empty row when none is stored, nothing
// when the database cannot be opened or read.
std::optional<Row> storedMember(const AppContext& context) {
    SyncDatabase db(context);
    const auto rows = db.select(LocalDBQueries::selectUserDetailsShort());
    // Absent rows mean the read failed, an empty list that nobody is stored. The constructor
    // reports the first as (false, true) and the second as (false, false), so the two must stay
    // apart.
    if (!rows)
        return std::nullopt;
    return rows->isEmpty() ? Row() : rows->constFirst();
}

} // namespace

AppMain::AppMain(const AppContext& context, const std::function<void(bool)>& setIsUserLogIn,
                 Completion completion, std::function<void(bool)> updated,
                 std::function<void(const ListChanges&)> changed) {
    // Takes the callback as a parameter instead of capturing it, because completion itself is
    // moved into the update's callback further down.
    const auto report = [](const Completion& done, bool hasUser, bool databaseError) {
        if (done)
            done(hasUser, databaseError);
    };
    const std::optional<Row> member = storedMember(context);
    if (!member) {
        report(completion, false, true);
        return;
    }
    const bool hasUser = !member->isEmpty();
    if (setIsUserLogIn)
        setIsUserLogIn(hasUser);
    if (!hasUser) {
        report(completion, false, false);
        return;
    }

    // The callback owns its completion and a copy of report and refers to nothing of this object,
    // which may therefore be gone when the update ends.
    UpdateDB(
        context,
        Credentials{member->value(QStringLiteral("phone_number")).toString(),
                    member->value(QStringLiteral("pin")).toString()},
        [completion = std::move(completion), report](bool) { report(completion, true, false); }, {},
        std::move(updated), std::move(changed));
}
