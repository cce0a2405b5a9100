// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetUserDetails.h"

#include "LocalDBQueries.h"
#include "SyncDatabase.h"

namespace {

QVariantMap read(const AppContext& context) {
    SyncDatabase db(context);
    QVariantMap credentials;
    if (!db.isOpen())
        return credentials;
    const auto rows = db.select(LocalDBQueries::selectUserDetailsShort());
    if (!rows || rows->isEmpty())
        return credentials;
    const Row& member = rows->constFirst();
    const QVariant phone = member.value(QStringLiteral("phone_number"));
    const QVariant pin = member.value(QStringLiteral("pin"));
    // Each credential is tested on its own: a row with a phone number and a null pin gives a map
    // with old_phone_number alone.
    if (!phone.isNull())
        credentials.insert(QStringLiteral("old_phone_number"), phone);
    if (!pin.isNull())
        credentials.insert(QStringLiteral("old_pin"), pin);
    return credentials;
}

} // namespace

GetUserDetails::GetUserDetails(const AppContext& context,
                               const std::function<void(const QVariantMap&)>& callback) {
    const QVariantMap credentials = read(context);
    if (callback)
        callback(credentials);
}
