// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlowFixture.h"

#include "LocalDBQueries.h"
#include "ProtocolKeys.h"
#include "ServerCommands.h"

#include <QJsonArray>
#include <QTcpServer>

#include <algorithm>

FlowFixture::FlowFixture()
    : db(server.settings()) {
    // Set in the body because network and worker are declared after db, so they are constructed
    // after it.
    db.context().network = &network;
    db.context().syncWorker = &worker;
}

QList<QJsonObject> FlowFixture::apiRequests() const {
    QList<QJsonObject> requests;
    for (const QJsonValue& request : server.receivedRequests()) {
        if (request[QLatin1String("route")].toString() == QLatin1String("api"))
            requests.append(request[QLatin1String("fields")].toObject());
    }
    return requests;
}

QList<int> FlowFixture::commandsSent() const {
    QList<int> commands;
    for (const QJsonObject& fields : apiRequests())
        commands.append(fields.value(QLatin1String("command")).toVariant().toInt());
    return commands;
}

void FlowFixture::cutNetwork() {
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // listen() without a port lets the system pick a free one; closing frees it again, so a probe
    // of it is refused.
    closed.close();
    context().settings.reachabilityUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/ping").arg(port));
}

FlowFixture::Outcome FlowFixture::signIn(const QString& phoneNumber, const QString& pin,
                                         bool isTheFirstTimeAppOpened) {
    Outcome outcome;
    int calls = 0;
    InsertNewUser(context(), Credentials{phoneNumber, pin}, isTheFirstTimeAppOpened, &textOf,
                  [&outcome, &calls](bool success, const QString& message) {
                      ++calls;
                      outcome.success = success;
                      outcome.message = message;
                  });
    outcome.done = waitUntil([&calls] { return calls > 0; }) && calls == 1;
    return outcome;
}

QMap<QString, qint64> FlowFixture::tableCounts() {
    QMap<QString, qint64> counts;
    for (const char* table : {"users", "db_tbl_update", "products", "discount_types", "stores", "merchants",
                              "history", "mass_discounts", "personal_discounts"})
        counts.insert(QLatin1String(table), db.count(QLatin1String(table)));
    return counts;
}

QVariantMap FlowFixture::stamps() {
    QVariantMap stamps;
    const RowList rows = db.select(LocalDBQueries::selectTblLastUpdate());
    for (const Row& row : rows.value_or(QList<Row>()))
        stamps.insert(row.value(QStringLiteral("db_tbl_name")).toString(),
                      row.value(QStringLiteral("last_update")));
    return stamps;
}

QJsonArray FlowFixture::serverRecords(const QString& kind, qint64 userId) const {
    QJsonArray chosen;
    for (const QJsonValue& record : server.records(kind)) {
        if (userId < 0 || record[QLatin1String("user_id")].toInteger() == userId)
            chosen.append(record);
    }
    return chosen;
}

QVariantList FlowFixture::column(const QString& table, const QString& name) {
    // Table and column names cannot be bound as parameters, so they are pasted in and must be
    // valid SQL; the alias gives each row the same key.
    Statement all{QStringLiteral("SELECT ") + name + QStringLiteral(" AS value FROM ") + table, {}, true, {}};
    QVariantList values;
    for (const Row& row : db.select(all).value_or(QList<Row>()))
        values.append(row.value(QStringLiteral("value")));
    // Sorted as text, so 10 comes before 9; an expected list must be sorted the same way to
    // compare equal.
    std::sort(values.begin(), values.end(),
              [](const QVariant& a, const QVariant& b) { return a.toString() < b.toString(); });
    return values;
}

QString FlowFixture::digest(const QString& value) const {
    return credentialDigest(value, server.settings().credentialSalt);
}
