// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppMain.h"
#include "FlowFixture.h"
#include "NoUserData.h"
#include "ServerCommands.h"
#include "TableSnapshot.h"
#include "UpdateDB.h"

// A synchronisation stopped after any of its steps keeps nothing of itself, and the next
// start (the start-up decision, then a sign-in if it shows the login screen) ends where a
// clean sign-in on a fresh installation ends.
class TestSyncAtomic : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Signs in on a given context, not on the fixture's, so that a second, empty database can be
    // filled from the same server. False covers both a refusal and no report in time.
    static bool signInOn(AppContext& context, const ReferenceServer::Member& member) {
        int calls = 0;
        bool ok = false;
        InsertNewUser(context, Credentials{member.phoneNumber, member.pin}, true, &FlowFixture::textOf,
                      [&](bool success, const QString&) {
                          ++calls;
                          ok = success;
                      });
        return waitUntil([&calls] { return calls > 0; }) && ok;
    }

    // Something new for every step of an update to write.
    static bool changeEverything(FlowFixture& f) {
        const auto member = f.server.member(0);
        // One id ties the new product, the purchase and both discounts together, so the rows one
        // step writes refer to rows another step writes.
        const qint64 item = 990001;
        const QJsonObject discount{{s("merchant_item_id"), item},
                                   {s("new_price"), 7.5},
                                   {s("discount_type_id"), 9},
                                   {s("discount_value"), 15},
                                   {s("infinite"), 0}};
        // The personal discount is the mass one with the member's id added.
        QJsonObject personal = discount;
        personal.insert(s("user_id"), member.userId);
        // The && chain stops at the first record the server refuses. Discount type 9 and the
        // product go in before the discounts that name them.
        return f.server.upsert(s("members"),
                               {{s("user_id"), member.userId}, {s("first_name"), s("Мариана")}}) &&
               f.server.upsert(s("discount_types"),
                               {{s("id"), 9}, {s("discount_type"), 0}, {s("title"), s("Сезонна")}}) &&
               f.server.upsert(s("stores"),
                               {{s("store_name"), s("Русе, пл. „Свобода“ 3")}, {s("merchant_id"), 1}}) &&
               f.server.upsert(s("merchants"),
                               {{s("merchant_id"), 1}, {s("merchant_name"), s("Ново име")}}) &&
               f.server.upsert(s("products"), {{s("merchant_item_id"), item},
                                               {s("title"), s("Под игото")},
                                               {s("author"), s("Иван Вазов")},
                                               {s("price"), 22.0},
                                               {s("merchant_id"), 1}}) &&
               f.server.upsert(s("history"), {{s("user_id"), member.userId},
                                              {s("merchant_item_id"), item},
                                              {s("old_price"), 22.0},
                                              {s("new_price"), 18.0},
                                              {s("products_count"), 1}}) &&
               f.server.upsert(s("mass_discounts"), discount) &&
               f.server.upsert(s("personal_discounts"), personal);
    }

    // done tells a start that did not report from one that reported no stored member, which
    // hasUser alone could not.
    struct Decision {
        bool done = false;
        bool hasUser = false;
    };
    static Decision nextStart(FlowFixture& f) {
        Decision d;
        AppMain(f.context(), {}, [&d](bool hasUser, bool) {
            d.done = true;
            d.hasUser = hasUser;
        });
        // The result of the wait is dropped: on a timeout done stays false, and the caller checks
        // it.
        waitUntil([&d] { return d.done; });
        return d;
    }

private slots:
    void stopAfterAStep_data() {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<int>("step");
        // A sign-in and an update are stopped at 8 points, the visitor's download at 5 and a
        // change of account at 3, which makes 24 rows.
        for (int step = 1; step <= 8; ++step)
            QTest::addRow("first sign-in, stopped after step %d", step) << s("sign-in") << step;
        for (int step = 1; step <= 8; ++step)
            QTest::addRow("update, stopped after step %d", step) << s("update") << step;
        for (int step = 1; step <= 5; ++step)
            QTest::addRow("visitor download, stopped after step %d", step) << s("visitor") << step;
        // The previous member's personal data, dropped before the chain, comes back too.
        for (int step : {1, 5, 8})
            QTest::addRow("change of account, stopped after step %d", step) << s("account") << step;
    }
    void stopAfterAStep() {
        QFETCH(QString, flow);
        QFETCH(int, step);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        const bool changeOfAccount = flow == s("account");
        const auto member = f.server.member(changeOfAccount ? 1 : 0);
        if (flow == s("update")) {
            QVERIFY(f.signIn(member, true).success);
            QVERIFY(changeEverything(f));
        }
        if (changeOfAccount)
            QVERIFY(f.signIn(f.server.member(0), true).success);
        // Taken after the preparation, so it is what the stop must bring back: no member for a
        // sign-in or a visitor, member 0's data for an update or a change of account.
        const auto before = TableSnapshot::take(f.context());
        QVERIFY(before);

        int stoppedAt = 0;
        // The gate gets the number of the step just done and answers whether to go on. For step 3
        // it lets 1 and 2 pass, then notes 3 and refuses. stoppedAt is read once the flow has
        // reported.
        const SyncChains::StepGate gate = [step, &stoppedAt](int done) {
            if (done < step)
                return true;
            stoppedAt = done;
            return false;
        };
        bool reported = false;
        if (flow == s("sign-in") || changeOfAccount) {
            InsertNewUser(
                f.context(), Credentials{member.phoneNumber, member.pin}, !changeOfAccount,
                &FlowFixture::textOf, [&reported](bool, const QString&) { reported = true; }, gate);
        } else if (flow == s("update")) {
            UpdateDB(
                f.context(), Credentials{member.phoneNumber, member.pin},
                [&reported](bool) { reported = true; }, gate);
        } else {
            NoUserData(
                f.context(), [&reported](bool) { reported = true; }, gate);
        }
        QVERIFY(waitUntil([&reported] { return reported; }));
        // Equality shows that the chain reached the step and did not ask again after the refusal,
        // which would have left a higher number.
        QCOMPARE(stoppedAt, step);
        const auto stopped = TableSnapshot::take(f.context());
        QVERIFY(stopped);
        QVERIFY2(TableSnapshot::difference(*stopped, *before).isEmpty(),
                 qPrintable(TableSnapshot::difference(*stopped, *before)));

        // The next start: a stored member is updated; without one the login screen shows,
        // and the member signs in.
        const Decision decision = nextStart(f);
        QVERIFY(decision.done);
        // A stopped change of account leaves member 0 stored, so the next start finds a member
        // there as well.
        QCOMPARE(decision.hasUser, flow == s("update") || changeOfAccount);
        // After an update the start itself has caught up, so no sign-in follows. After a change of
        // account it updated member 0, and member 1 must sign in again, with false for not the
        // first.
        if (!decision.hasUser || changeOfAccount)
            QVERIFY(f.signIn(member, !changeOfAccount).success);

        // A second database with the same server and network signs in last, after the server's
        // changes, and gives the tables to expect.
        TestDatabase clean(f.server.settings());
        clean.context().network = &f.network;
        QVERIFY(signInOn(clean.context(), member));
        const auto expected = TableSnapshot::take(clean.context());
        const auto actual = TableSnapshot::take(f.context());
        QVERIFY(expected && actual);
        // Two empty snapshots would be equal as well, so the comparison needs rows to mean
        // something.
        QVERIFY(!expected->value(s("products")).isEmpty());
        QVERIFY2(TableSnapshot::difference(*actual, *expected).isEmpty(),
                 qPrintable(TableSnapshot::difference(*actual, *expected)));
    }
};

QTEST_GUILESS_MAIN(TestSyncAtomic)
#include "tst_syncatomic.moc"
