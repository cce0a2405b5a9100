// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpdateUserDetails.h"

#include "AppContext.h"

#include "LocalDBQueries.h"
#include "LooseValue.h"
#include "ServerApi.h"
#include "SyncDatabase.h"

#include <QDateTime>

namespace {

// The details the settings screen edits, which are all that is compared and written.
const QStringList& detailFields() {
    static const QStringList fields{QStringLiteral("dob"), QStringLiteral("email"),
                                    QStringLiteral("first_name"), QStringLiteral("last_name"),
                                    QStringLiteral("gender")};
    return fields;
}

// Gives the first row, or nothing both when the query failed and when it found no row, so a caller
// that gets a list may use constFirst without checking for emptiness.
RowList readDetails(const AppContext& context) {
    SyncDatabase db(context);
    const auto rows = db.select(LocalDBQueries::selectAllUserDetails());
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return QList<Row>{rows->constFirst()};
}

// A number equals the text of that number; no value equals no value, not an empty text.
bool changed(const QVariantMap& details, const Row& stored) {
    for (const QString& field : detailFields()) {
        // A field absent from details is not compared and so cannot count as a change.
        if (details.contains(field) && !LooseValue::equal(details.value(field), stored.value(field)))
            return true;
    }
    return false;
}

// A cleared field is stored as no value rather than empty text, so that a later details record
// holding no value compares equal to it.
QVariant textOrNothing(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Writes the details that the server accepted into the member's row.
bool insertUserDetailsKivora(const AppContext& context, const UserDetailsReply& reply,
                             const UserDetailsRequest& saved) {
    if (!reply.stored)
        return false;
    // The row gets the values of the request that was sent; the reply only decides whether they
    // are written.
    const Row record{
        {QStringLiteral("dob"), saved.dob},
        {QStringLiteral("email"), textOrNothing(saved.email)},
        {QStringLiteral("first_name"), textOrNothing(saved.firstName)},
        {QStringLiteral("last_name"), textOrNothing(saved.lastName)},
        {QStringLiteral("gender"), saved.gender},
        {QStringLiteral("last_update"), context.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
    SyncDatabase db(context);
    const auto count = db.insert({record}, LocalDBQueries::updateUserDetailsShort());
    // A count of zero is a failure just as a missing count is.
    return count && *count > 0;
}

} // namespace

UpdateUserDetails::UpdateUserDetails(const AppContext& context, const DetailsCompletion& completion)
    : _context(context) {
    const RowList details = readDetails(context);
    if (completion)
        completion(details);
}

void UpdateUserDetails::updateUserData(const QVariantMap& details, SaveCompletion completion) {
    const auto report = [](const SaveCompletion& done, SaveOutcome outcome) {
        if (done)
            done(outcome);
    };
    // Read afresh: the constructor hands its rows on and keeps none.
    const RowList stored = readDetails(_context);
    if (!stored) {
        report(completion, SaveOutcome::NotSaved);
        return;
    }
    const Row& member = stored->constFirst();
    if (!changed(details, member)) {
        report(completion, SaveOutcome::Unchanged);
        return;
    }

    // All five details are sent, not just the changed ones, so the caller must pass a whole
    // record: a missing email would go out as empty text. The phone number and pin come from the
    // stored row, which is why nothing is sent without one.
    const UserDetailsRequest request{details.value(QStringLiteral("dob")).toString(),
                                     details.value(QStringLiteral("email")).toString(),
                                     details.value(QStringLiteral("first_name")).toString(),
                                     details.value(QStringLiteral("last_name")).toString(),
                                     details.value(QStringLiteral("gender")).toInt(),
                                     {member.value(QStringLiteral("phone_number")).toString(),
                                      member.value(QStringLiteral("pin")).toString()}};
    // A local reference, so that the lambda captures the context and not this: the object may be
    // gone when the reply comes, but the context must still be alive.
    const AppContext& context = _context;
    ServerApi::of(context).saveUserDetails(
        context, request,
        [&context, request, completion = std::move(completion), report](const UserDetailsReply& reply) {
            report(completion, insertUserDetailsKivora(context, reply, request) ? SaveOutcome::Saved
                                                                                : SaveOutcome::NotSaved);
        });
}
