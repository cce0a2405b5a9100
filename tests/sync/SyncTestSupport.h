// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalDBQueries.h"
#include "LocalDBRequests.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>

#include <algorithm>
#include <functional>

namespace SyncTest {

// A reply section written as JSON; bare values (numbers, texts, null) parse too.
inline QJsonValue json(const char* text) {
    const QByteArray wrapped = QByteArray("{\"v\":") + text + '}';
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture JSON: %s", text);
    return document.object().value(QStringLiteral("v"));
}

inline const QJsonValue missing = QJsonValue(QJsonValue::Undefined);

// Every call of a completion, so a test sees how often it came and with what.
struct Completions {
    QList<bool> calls;
    std::function<void(bool)> callback() {
        return [this](bool ok) { calls.append(ok); };
    }
};

inline QList<Row> rows(const AppContext& context, const Statement& query) {
    QList<Row> result;
    bool failed = false;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    db.selectRequest(query, [&result](const RowList& found) { result = found.value_or(QList<Row>()); });
    if (failed)
        qFatal("test read failed");
    return result;
}

inline void seed(const AppContext& context, const RecordList& records, const Statement& query) {
    bool failed = false;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    db.insertRequest(records, query, [](qint64) {});
    if (failed)
        qFatal("test seed failed");
}

inline void stamp(const AppContext& context, const QString& table) {
    LocalDBRequests db(context, [](const QString&) { qFatal("test stamp failed"); });
    db.updateDBTblName(table);
}

// One column of every row, in the statement's order.
inline QVariantList column(const QList<Row>& rows, const QString& name) {
    QVariantList values;
    for (const Row& row : rows)
        values.append(row.value(name));
    return values;
}

// One integer column of every row, sorted: the keys a table holds.
inline QList<qint64> keys(const QList<Row>& rows, const QString& name) {
    QList<qint64> values;
    for (const Row& row : rows)
        values.append(row.value(name).toLongLong());
    std::sort(values.begin(), values.end());
    return values;
}

inline QStringList stampedTables(const AppContext& context) {
    QStringList names;
    for (const Row& row : rows(context, LocalDBQueries::selectTblLastUpdate()))
        names.append(row.value(QStringLiteral("db_tbl_name")).toString());
    names.sort();
    return names;
}

} // namespace SyncTest
