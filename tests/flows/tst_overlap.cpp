// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlowFixture.h"
#include "NoUserData.h"
#include "ServerCommands.h"
#include "UpdateDB.h"

#include <QJsonArray>

// Two synchronisations in flight at once, the first one's reply held back by the server so
// that it lands last: whatever the order, the member who signed in last is the stored one,
// with all of their data and nothing of anybody else's.
class TestOverlap : public QObject {
    Q_OBJECT

    using Fault = ReferenceServer::Fault;
    using Route = ReferenceServer::Route;

    static QString s(const char* text) { return QString::fromUtf8(text); }

    static QVariantList ids(const QJsonArray& records, const char* key) {
        QVariantList values;
        for (const QJsonValue& record : records)
            values.append(record[QLatin1String(key)].toVariant().toLongLong());
        std::sort(values.begin(), values.end(),
                  [](const QVariant& a, const QVariant& b) { return a.toString() < b.toString(); });
        return values;
    }

    // Starts one synchronisation: "update N" (the stored member N's update, as a push message
    // starts it), "sign-in N" (member N typed in; command 6 when a member is stored) or
    // "visitor" (the download without a member). done is set when it has reported.
    static void start(FlowFixture& f, const QString& what, bool& done) {
        const QStringList parts = what.split(QLatin1Char(' '));
        if (parts.first() == s("visitor")) {
            NoUserData(f.context(), [&done](bool) { done = true; });
            return;
        }
        const auto member = f.server.member(parts.at(1).toInt());
        if (parts.first() == s("update")) {
            UpdateDB(f.context(), Credentials{member.phoneNumber, member.pin},
                     [&done](bool) { done = true; });
            return;
        }
        const bool first = f.db.count(s("users")) == 0;
        InsertNewUser(f.context(), Credentials{member.phoneNumber, member.pin}, first, &FlowFixture::textOf,
                      [&done](bool success, const QString&) {
                          QVERIFY(success);
                          done = true;
                      });
    }

private slots:
    void lastSignedInMemberStays_data() {
        QTest::addColumn<int>("stored");   // the member stored before, -1 for none
        QTest::addColumn<QString>("late"); // started first, its reply lands last
        QTest::addColumn<QString>("early");
        QTest::addColumn<int>("expected"); // the member stored at the end

        QTest::newRow("change of account, then the old member's update lands")
            << 0 << s("update 0") << s("sign-in 1") << 1;
        QTest::newRow("old member's update, then the change of account lands")
            << 0 << s("sign-in 1") << s("update 0") << 1;
        QTest::newRow("sign-in again, then the update lands") << 0 << s("update 0") << s("sign-in 0") << 0;
        QTest::newRow("update, then the sign-in again lands") << 0 << s("sign-in 0") << s("update 0") << 0;
        QTest::newRow("update, then another update lands") << 0 << s("update 0") << s("update 0") << 0;
        QTest::newRow("sign-in, then the visitor download lands")
            << -1 << s("visitor") << s("sign-in 0") << 0;
        QTest::newRow("visitor download, then the sign-in lands")
            << -1 << s("sign-in 0") << s("visitor") << 0;
    }
    void lastSignedInMemberStays() {
        QFETCH(int, stored);
        QFETCH(QString, late);
        QFETCH(QString, early);
        QFETCH(int, expected);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        if (stored >= 0)
            QVERIFY(f.signIn(f.server.member(stored), true).success);
        QVERIFY(f.server.clearReceivedRequests());

        QVERIFY(f.server.setFault(Fault::delay(400).on(Route::Api).times(1)));
        bool lateDone = false;
        bool earlyDone = false;
        start(f, late, lateDone);
        QVERIFY(waitUntil([&f] { return f.apiRequests().size() == 1; }));
        start(f, early, earlyDone);
        QVERIFY(waitUntil([&earlyDone] { return earlyDone; }));
        QVERIFY2(!lateDone, "the held-back reply came first: no overlap");
        QVERIFY(waitUntil([&lateDone] { return lateDone; }));

        const auto member = f.server.member(expected);
        QCOMPARE(f.column(s("users"), s("phone_number")), QVariantList{member.phoneNumber});
        QCOMPARE(f.column(s("personal_discounts"), s("discount_id")),
                 ids(f.serverRecords(s("personal_discounts"), member.userId), "discount_id"));
        QCOMPARE(f.column(s("history"), s("sale_id")),
                 ids(f.serverRecords(s("history"), member.userId), "sale_id"));
        QCOMPARE(f.db.count(s("mass_discounts")), f.serverRecords(s("mass_discounts")).size());
        QCOMPARE(f.db.count(s("products")), f.serverRecords(s("products")).size());
    }

    // A push message reruns the update while the start-up one is out, and the server changes
    // in between: the earlier reply, landing last, must not delete the discount the later one
    // brought.
    void earlierUpdateLandingLastKeepsTheNewerRows() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QVERIFY(f.signIn(f.server.member(0), true).success);
        QVERIFY(f.server.clearReceivedRequests());

        QVERIFY(f.server.setFault(Fault::delay(400).on(Route::Api).times(1)));
        bool lateDone = false;
        bool earlyDone = false;
        start(f, s("update 0"), lateDone);
        QVERIFY(waitUntil([&f] { return f.apiRequests().size() == 1; }));
        qint64 productId = 0;
        qint64 discountId = 0;
        QVERIFY(f.server.upsert(s("products"),
                                {{s("title"), s("Нова книга")},
                                 {s("author"), s("Автор")},
                                 {s("description"), s("Описание.")},
                                 {s("price"), 20.5},
                                 {s("merchant_id"), 1}},
                                &productId));
        QVERIFY(f.server.upsert(s("mass_discounts"),
                                {{s("merchant_item_id"), productId},
                                 {s("new_price"), 18.5},
                                 {s("discount_type_id"), 1},
                                 {s("discount_value"), 2},
                                 {s("infinite"), 0}},
                                &discountId));
        start(f, s("update 0"), earlyDone);
        QVERIFY(waitUntil([&earlyDone] { return earlyDone; }));
        QVERIFY2(!lateDone, "the held-back reply came first: no overlap");
        QVERIFY(f.column(s("mass_discounts"), s("discount_id")).contains(discountId));
        QVERIFY(waitUntil([&lateDone] { return lateDone; }));

        QCOMPARE(f.column(s("mass_discounts"), s("discount_id")),
                 ids(f.serverRecords(s("mass_discounts")), "discount_id"));
        QCOMPARE(f.db.count(s("products")), f.serverRecords(s("products")).size());
    }
};

QTEST_GUILESS_MAIN(TestOverlap)
#include "tst_overlap.moc"
