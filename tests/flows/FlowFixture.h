// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "InsertNewUser.h"
#include "ReferenceServer.h"
#include "SyncWorker.h"
#include "TestDatabase.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QtTest>

// A reference server of its own and a fresh database whose context talks to it; replies
// are merged on a worker, as in the client.
class FlowFixture {
public:
    FlowFixture();

    ReferenceServer server;
    TestDatabase db;
    QNetworkAccessManager network;
    SyncWorker worker;

    AppContext& context() { return db.context(); }

    // The form fields of each endpoint request since the last clear, oldest first.
    QList<QJsonObject> apiRequests() const;
    // Their `command` fields.
    QList<int> commandsSent() const;

    // Points the reachability probe at a loopback port where nothing listens.
    void cutNetwork();

    struct Outcome {
        bool done = false;
        bool success = false;
        QString message;
    };
    // Runs one sign-in to its end, the language texts being "text:<key>".
    Outcome signIn(const QString& phoneNumber, const QString& pin, bool isTheFirstTimeAppOpened);
    Outcome signIn(const ReferenceServer::Member& member, bool isTheFirstTimeAppOpened) {
        return signIn(member.phoneNumber, member.pin, isTheFirstTimeAppOpened);
    }
    static QString textOf(const QString& key) { return QStringLiteral("text:") + key; }

    // Row count of each table the client keeps.
    QMap<QString, qint64> tableCounts();
    // db_tbl_update: table name -> last_update.
    QVariantMap stamps();
    // The server's records of one kind that belong to a member (user_id), or all of them.
    QJsonArray serverRecords(const QString& kind, qint64 userId = -1) const;
    // The stored values of one column, sorted.
    QVariantList column(const QString& table, const QString& name);

    // The digest under which the server sees a credential.
    QString digest(const QString& value) const;
};

// Waits, running the event loop, until done() holds or the time is up.
template <typename Done> bool waitUntil(Done done) {
    return QTest::qWaitFor(done, 30000);
}

// A time in the form of an HTTP Date header.
inline QString httpDate(const QDateTime& at) {
    return QLocale::c().toString(at.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
}

// A frozen client clock this far from the real one: stamps written at a known second.
inline QDateTime shiftedNow(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + seconds);
}
