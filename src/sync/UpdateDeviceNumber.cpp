// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpdateDeviceNumber.h"

#include "LocalDBQueries.h"
#include "RecordFields.h"
#include "ServerSection.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The number alone, bare or as an item of the list, stands for a record holding it.
QJsonValue asRecords(const QJsonValue& section) {
    const auto record = [](const QJsonValue& value) {
        return value.isDouble() || value.isString()
                   ? QJsonValue(QJsonObject{{QStringLiteral("device_number"), value}})
                   : value;
    };
    if (!section.isArray())
        return record(section);
    QJsonArray records;
    for (const QJsonValue& item : section.toArray())
        records.append(record(item));
    return records;
}

bool store(SyncDatabase& db, const QJsonValue& section) {
    if (!db.isOpen())
        return false;
    if (section.isNull() || section.isUndefined())
        return true;
    const auto checked = ServerSection::checkedObjects(asRecords(section), RecordRules::deviceNumber());
    if (!checked)
        return false;
    if (checked->isEmpty())
        return true; // an empty list brings no number, like a missing one
    RecordList records;
    for (const QJsonObject& record : *checked)
        records.append(ServerSection::cut(record, RecordFields::deviceNumber()));
    // Counts executions: with no app row yet the update changes nothing and still succeeds.
    const auto count = db.insert(records, LocalDBQueries::updateAppDetailsDeviceNumber());
    return count && *count > 0;
}

} // namespace

UpdateDeviceNumber::UpdateDeviceNumber(const AppContext& context, const QJsonValue& deviceNumber,
                                       const std::function<void(bool)>& completion) {
    SyncDatabase db(context);
    const bool ok = store(db, deviceNumber);
    if (completion)
        completion(ok);
}

UpdateDeviceNumber::UpdateDeviceNumber(SyncTransaction& sync, const QJsonValue& deviceNumber,
                                       const std::function<void(bool)>& completion) {
    const bool ok = store(sync.db(), deviceNumber);
    if (completion)
        completion(ok);
}
