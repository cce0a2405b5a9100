// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManageUserDetailsDB.h"

#include "LocalDBQueries.h"
#include "LooseValue.h"
#include "RecordFields.h"
#include "ServerSection.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"

#include <QJsonObject>

namespace {

bool wrote(const std::optional<qint64>& count) {
    return count && *count > 0;
}

bool store(SyncDatabase& db, const QJsonValue& section) {
    if (!db.isOpen())
        return false;
    // One record; a server that answers with its rows sends it as a list of one.
    const auto members = ServerSection::checkedObjects(section, RecordRules::userDetails());
    if (!members)
        return false;
    if (members->isEmpty())
        return true;
    const QJsonObject& given = members->constFirst();
    const QVariantMap record = ServerSection::cut(given, RecordFields::userInsert());

    if (LooseValue::holdsValue(record.value(QStringLiteral("pin"))) &&
        LooseValue::holdsValue(record.value(QStringLiteral("activated_on")))) {
        // A new member without a phone number or with an unusable PIN could never be asked for again.
        if (!given.contains(QStringLiteral("phone_number")) ||
            !RecordRules::accepts(RecordRules::Kind::Credential, given.value(QStringLiteral("pin"))))
            return false;
        if (!db.remove(LocalDBQueries::deleteUsers()))
            return false;
        return wrote(db.insert({record}, LocalDBQueries::insertInUsers()));
    }

    const auto rows = db.select(LocalDBQueries::selectAllUserDetails());
    if (!rows || rows->isEmpty())
        return false;
    const Row& storedMember = rows->constFirst();
    bool changed = false;
    for (const QString& field : RecordFields::userCompared()) {
        // Only what the server sent is compared; an absent field says nothing.
        if (given.contains(field))
            changed = changed || !LooseValue::equal(record.value(field), storedMember.value(field));
    }
    if (!changed)
        return true;
    // A column the record leaves out keeps what the row holds.
    const QStringList columns = ServerSection::carried(given, RecordFields::userUpdate());
    if (columns.isEmpty())
        return true; // only the PIN differs, which an update never writes
    return wrote(db.insert({ServerSection::project(record, columns)}, LocalDBQueries::updateUsers(columns)));
}

} // namespace

ManageUserDetailsDB::ManageUserDetailsDB(const AppContext& context, const QJsonValue& userDetails,
                                         const std::function<void(bool)>& completion) {
    SyncDatabase db(context);
    const bool ok = store(db, userDetails);
    if (completion)
        completion(ok);
}

ManageUserDetailsDB::ManageUserDetailsDB(SyncTransaction& sync, const QJsonValue& userDetails,
                                         const std::function<void(bool)>& completion) {
    const bool ok = store(sync.db(), userDetails);
    if (completion)
        completion(ok);
}
