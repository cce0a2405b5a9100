// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlowFixture.h"
#include "UpdateDB.h"

#include <QJsonArray>

// The update of a stored member against a real server: it brings what changed on the
// server since the stamps it sends, moves only the stamps of the tables it wrote, and
// always reports true.
class TestUpdateDB : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Seconds from the present: a sign-in at T - 3600 and an update at T + 3600 lie 7200 apart,
    // and a change made on the server at T falls between them.
    static constexpr qint64 signInShift = -3600;
    static constexpr qint64 updateShift = 3600;

    // The client's clock and the server's (its replies' Date) both at this time.
    static bool setClocks(FlowFixture& f, const QDateTime& at) {
        // Both clocks must move together, as the server's replies and the phone's now() would
        // otherwise disagree about a stamp. Setting the server's can fail, so that result is
        // returned.
        f.db.setNow(at);
        return f.server.setFault(ReferenceServer::Fault::date(httpDate(at)));
    }

    // Signs member 0 in with the clocks an hour back, so every stamp is older than any
    // change a test then makes on the server; the update then runs an hour ahead.
    static bool signInEarlier(FlowFixture& f) {
        // The steps depend on their order: the sign-in takes its stamps from the early clock, and
        // the requests are cleared last so that commandsSent() later shows the update alone. The
        // && chain skips the rest after a failure.
        const bool ok = setClocks(f, shiftedNow(signInShift)) && f.signIn(f.server.member(0), true).success;
        return ok && setClocks(f, shiftedNow(updateShift)) && f.server.clearReceivedRequests();
    }

    // What one update reported: how often, with which outcome, and whether UpdateDB had returned
    // by then.
    struct Run {
        int calls = 0;
        bool outcome = false;
        bool returnedFirst = false;
    };
    // Waits for the first report; on a timeout the Run comes back with calls 0 and outcome false,
    // which fails the callers' checks.
    static Run update(FlowFixture& f, const ReferenceServer::Member& member) {
        Run run;
        bool constructed = false;
        UpdateDB(f.context(), Credentials{member.phoneNumber, member.pin}, [&run, &constructed](bool ok) {
            ++run.calls;
            run.outcome = ok;
            // constructed turns true once UpdateDB has returned, so a completion run from inside
            // it would record false here.
            run.returnedFirst = constructed;
        });
        constructed = true;
        waitUntil([&run] { return run.calls > 0; });
        return run;
    }

    // The first product on the server, used to give new records an item id that exists. With no
    // products it is an empty object.
    static QJsonObject productOnServer(FlowFixture& f) {
        return f.serverRecords(s("products")).at(0).toObject();
    }

private slots:
    void bringsOnlyWhatChanged_data() {
        QTest::addColumn<QString>("kind");      // what changes on the server; empty: nothing
        QTest::addColumn<QString>("table");     // the table that gains a row or changes
        QTest::addColumn<QStringList>("moved"); // the stamps that move
        QTest::newRow("nothing") << QString() << QString() << QStringList();
        QTest::newRow("new mass discount")
            << s("mass_discounts") << s("mass_discounts") << QStringList{s("mass_discounts")};
        QTest::newRow("new personal discount")
            << s("personal_discounts") << s("personal_discounts") << QStringList{s("personal_discounts")};
        // The new record is member 1's, so neither a row nor a stamp may change for member 0.
        QTest::newRow("another member's discount") << s("others_discount") << QString() << QStringList();
        QTest::newRow("new purchase") << s("history") << s("history") << QStringList{s("history")};
        // A rename changes a row without adding one: the stamp moves but the table column stays
        // empty, and the name is checked separately.
        QTest::newRow("merchant renamed") << s("merchants") << QString() << QStringList{s("merchants")};
        QTest::newRow("new store") << s("stores") << s("stores") << QStringList{s("stores")};
    }
    void bringsOnlyWhatChanged() {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QStringList, moved);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QVERIFY(signInEarlier(f));
        const auto member = f.server.member(0);
        const auto countsBefore = f.tableCounts();
        const QVariantMap stampsBefore = f.stamps();
        const QJsonValue item = productOnServer(f).value(s("merchant_item_id"));

        // others_discount is a case name, not a table: its record goes to personal_discounts under
        // member 1's id.
        if (kind == s("mass_discounts") || kind == s("personal_discounts") || kind == s("others_discount")) {
            QJsonObject discount{{s("merchant_item_id"), item},
                                 {s("new_price"), 9.5},
                                 {s("discount_type_id"), 2},
                                 {s("discount_value"), 10},
                                 {s("infinite"), 0}};
            if (kind != s("mass_discounts"))
                discount.insert(s("user_id"),
                                kind == s("personal_discounts") ? member.userId : f.server.member(1).userId);
            QVERIFY(f.server.upsert(kind == s("mass_discounts") ? kind : s("personal_discounts"), discount));
        } else if (kind == s("history")) {
            QVERIFY(f.server.upsert(kind, {{s("user_id"), member.userId},
                                           {s("merchant_item_id"), item},
                                           {s("old_price"), 10.0},
                                           {s("new_price"), 9.0},
                                           {s("products_count"), 1}}));
        } else if (kind == s("merchants")) {
            QVERIFY(f.server.upsert(kind, {{s("merchant_id"), 1}, {s("merchant_name"), s("Ново име")}}));
        } else if (kind == s("stores")) {
            QVERIFY(f.server.upsert(kind,
                                    {{s("store_name"), s("Варна, ул. „Морска“ 1")}, {s("merchant_id"), 1}}));
        }

        const Run run = update(f, member);
        QCOMPARE(run.calls, 1);
        QVERIFY(run.outcome);
        QVERIFY(run.returnedFirst);

        QCOMPARE(f.commandsSent(), QList<int>{4});
        QStringList sent = f.apiRequests().constFirst().keys();
        sent.sort();
        // The exact key list: the command, the key, the member's credentials and five stamps. A
        // key added or dropped fails here.
        QCOMPARE(sent, (QStringList{s("command"), s("history_last_update"), s("key"),
                                    s("mass_discounts_last_update"), s("merchants_last_update"),
                                    s("personal_discounts_last_update"), s("phone_number"), s("pin"),
                                    s("stores_last_update")}));

        auto countsAfter = f.tableCounts();
        auto expected = countsBefore;
        // The named table must grow by one; with an empty name the counts must stay as they were.
        // The full map is compared, so a stray row in another table fails.
        if (!table.isEmpty())
            expected[table] += 1;
        QCOMPARE(countsAfter, expected);
        if (kind == s("merchants"))
            QVERIFY(f.column(s("merchants"), s("merchant_name")).contains(s("Ново име")));

        const QVariantMap stampsAfter = f.stamps();
        // An update may move a stamp but must not add or drop one; the loop below walks the old
        // keys and relies on this.
        QCOMPARE(stampsAfter.keys(), stampsBefore.keys());
        for (auto it = stampsBefore.cbegin(); it != stampsBefore.cend(); ++it) {
            // A moved stamp must equal the time both clocks were set to, about 7200 seconds after
            // the sign-in's; the others must be what they were. With a new store, stores moves and
            // merchants stays.
            const QVariant expectedStamp =
                moved.contains(it.key()) ? QVariant(f.context().now().toSecsSinceEpoch()) : it.value();
            QCOMPARE(stampsAfter.value(it.key()).toLongLong(), expectedStamp.toLongLong());
        }
    }

    // Which lists the committed update gave rows to show, told before the completion;
    // what is not kept (a failed reply, a merge stopped midway) changed none.
    void reportsTheListsItChanged_data() {
        QTest::addColumn<QString>("kind");      // what changes on the server; empty: nothing
        QTest::addColumn<QString>("failure");   // empty, "reply error" or "stopped"
        QTest::addColumn<QList<bool>>("lists"); // mass, personal, history
        // The order of the flags is mass, personal, history, the same as in the list built from
        // ListChanges at the end of the test.
        const QList<bool> none{false, false, false};
        QTest::newRow("nothing") << QString() << QString() << none;
        QTest::newRow("new mass discount")
            << s("mass_discounts") << QString() << QList<bool>{true, false, false};
        QTest::newRow("new personal discount")
            << s("personal_discounts") << QString() << QList<bool>{false, true, false};
        // A removal counts as a change too, as the list shown loses a row.
        QTest::newRow("personal discount deleted")
            << s("personal deleted") << QString() << QList<bool>{false, true, false};
        QTest::newRow("new purchase") << s("history") << QString() << QList<bool>{false, false, true};
        // The merchant's name changes and its stamp moves, yet none of the three lists is
        // reported.
        QTest::newRow("merchant renamed") << s("merchants") << QString() << none;
        // The same server change as in an earlier row, but what is not kept must not be reported:
        // the callback still comes, with three false flags.
        QTest::newRow("new mass discount, reply error") << s("mass_discounts") << s("reply error") << none;
        QTest::newRow("new mass discount, stopped after its step")
            << s("mass_discounts") << s("stopped") << none;
    }
    void reportsTheListsItChanged() {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QFETCH(QList<bool>, lists);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QVERIFY(signInEarlier(f));
        const auto member = f.server.member(0);
        const QJsonValue item = productOnServer(f).value(s("merchant_item_id"));
        const QJsonObject discount{
            {s("merchant_item_id"), item}, {s("new_price"), 9.5}, {s("discount_type_id"), 2},
            {s("discount_value"), 10},     {s("infinite"), 0},    {s("user_id"), member.userId}};
        if (kind == s("mass_discounts") || kind == s("personal_discounts"))
            QVERIFY(f.server.upsert(kind, discount));
        else if (kind == s("personal deleted"))
            QVERIFY(f.server.remove(
                s("personal_discounts"),
                f.serverRecords(s("personal_discounts"), member.userId).at(0)[s("discount_id")].toInteger()));
        else if (kind == s("history"))
            QVERIFY(f.server.upsert(kind, {{s("user_id"), member.userId},
                                           {s("merchant_item_id"), item},
                                           {s("old_price"), 10.0},
                                           {s("new_price"), 9.0},
                                           {s("products_count"), 1}}));
        else if (kind == s("merchants"))
            QVERIFY(f.server.upsert(kind, {{s("merchant_id"), 1}, {s("merchant_name"), s("Ново име")}}));
        if (failure == s("reply error"))
            QVERIFY(f.server.setFault(ReferenceServer::Fault::error(1)));
        // The gate is asked after a step is done, so refusing at 7 stops the merge with the
        // discount written but not kept: steps 1 to 6 give true, 7 gives false.
        const int massStep = 7;
        SyncChains::StepGate gate;
        if (failure == s("stopped"))
            gate = [massStep](int step) { return step < massStep; };

        QList<ListChanges> told;
        bool done = false;
        bool toldFirst = false;
        UpdateDB(
            f.context(), Credentials{member.phoneNumber, member.pin},
            [&](bool) {
                // Read inside the completion: one entry here proves that the changes were told
                // before it, which a check after the wait could not.
                toldFirst = told.size() == 1;
                done = true;
            },
            gate, {}, [&told](const ListChanges& changes) { told.append(changes); });
        QVERIFY(waitUntil([&done] { return done; }));
        QVERIFY(toldFirst);
        QCOMPARE(told.size(), 1);
        QCOMPARE((QList<bool>{told.first().massDiscounts, told.first().personalDiscounts,
                              told.first().salesHistory}),
                 lists);
    }

    void failedReplyAppliesNothingAndStillReportsTrue_data() {
        QTest::addColumn<int>("fault"); // 0 error 1, 1 bad key, 2 no network
        QTest::newRow("error in the reply") << 0;
        QTest::newRow("bad reply key") << 1;
        QTest::newRow("no network") << 2;
    }
    void failedReplyAppliesNothingAndStillReportsTrue() {
        QFETCH(int, fault);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QVERIFY(signInEarlier(f));
        // Gives the update something to bring, so unchanged tables and stamps come from the
        // failure and not from there being nothing new.
        QVERIFY(
            f.server.upsert(s("merchants"), {{s("merchant_id"), 1}, {s("merchant_name"), s("Ново име")}}));
        const auto countsBefore = f.tableCounts();
        const QVariantMap stampsBefore = f.stamps();
        // The row count would stay the same if the rename got in; the names would show it.
        const auto namesBefore = f.column(s("merchants"), s("merchant_name"));
        if (fault == 0)
            QVERIFY(f.server.setFault(ReferenceServer::Fault::error(1)));
        if (fault == 1)
            QVERIFY(f.server.setFault(ReferenceServer::Fault::wrongKey()));
        if (fault == 2)
            f.cutNetwork();

        const Run run = update(f, f.server.member(0));
        QCOMPARE(run.calls, 1);
        // The outcome is true after a failed reply as well, so a caller cannot learn of the
        // failure from it; the tables and stamps below are what tell.
        QVERIFY(run.outcome);
        QCOMPARE(f.tableCounts(), countsBefore);
        // Unmoved stamps let the next update ask for the same changes again.
        QCOMPARE(f.stamps(), stampsBefore);
        QCOMPARE(f.column(s("merchants"), s("merchant_name")), namesBefore);
    }

    // An update sends no stamp for the member's own row, yet a changed name and town must reach
    // the users table.
    void memberRowFollowsTheServer() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QVERIFY(signInEarlier(f));
        const auto member = f.server.member(0);
        QVERIFY(f.server.upsert(
            s("members"),
            {{s("user_id"), member.userId}, {s("town"), s("Русе")}, {s("first_name"), s("Мариана")}}));
        QVERIFY(update(f, member).outcome);
        QCOMPARE(f.column(s("users"), s("first_name")), QVariantList{s("Мариана")});
        QCOMPARE(f.column(s("users"), s("town")), QVariantList{s("Русе")});
        // The update never carries the PIN, and the row keeps it.
        QCOMPARE(f.column(s("users"), s("pin")), QVariantList{member.pin});
    }

    // The server compares the stamps with its own clock: a phone whose clock runs ahead must
    // not skip what the server changed in between, with or without a Date it can read.
    void stampsFollowTheServersClock_data() {
        QTest::addColumn<QString>("dateHeader"); // null: the server's own clock
        QTest::addColumn<qint64>("phoneShift");
        QTest::newRow("phone an hour ahead, the server's Date") << QString() << qint64(3600);
        QTest::newRow("no Date, phone an hour back") << s("") << qint64(-3600);
        QTest::newRow("unreadable Date, phone an hour back") << s("yesterday") << qint64(-3600);
        QTest::newRow("no Date, phone a year ahead") << s("") << qint64(366 * 86400);
        QTest::newRow("no Date, phone a day back") << s("") << qint64(-86400);
        QTest::newRow("unreadable Date, phone a year ahead") << s("yesterday") << qint64(366 * 86400);
    }
    void stampsFollowTheServersClock() {
        QFETCH(QString, dateHeader);
        QFETCH(qint64, phoneShift);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        // Null keeps the server's own Date; the other rows replace the header, and isNull() is
        // what tells them apart.
        if (!dateHeader.isNull())
            QVERIFY(f.server.setFault(ReferenceServer::Fault::date(dateHeader)));
        // Only the phone's clock is shifted here, unlike in setClocks(), so a stamp taken from it
        // would show.
        f.db.setNow(shiftedNow(phoneShift));
        // Real time on both sides of the sign-in gives the range for its stamps: with before 1000
        // and after 1002, 1000 to 1003 pass. A stamp from a phone an hour ahead would be about
        // 4600.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QVERIFY(f.signIn(f.server.member(0), true).success);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        const auto checkStamps = [&] {
            const QVariantMap stamps = f.stamps();
            QVERIFY(!stamps.isEmpty());
            for (const QVariant& stamp : stamps) {
                // The server's clock, or (without it) a stamp that asks for everything.
                if (dateHeader.isNull())
                    QVERIFY2(stamp.toLongLong() >= before && stamp.toLongLong() <= after + 1,
                             qPrintable(stamp.toString()));
                else
                    QCOMPARE(stamp.toLongLong(), qint64(0));
            }
        };
        checkStamps();

        // No discount_id is given, so each call adds a record instead of changing the earlier one;
        // the counts below rely on that.
        const auto addMassDiscount = [&f](double price) {
            return f.server.upsert(s("mass_discounts"),
                                   {{s("merchant_item_id"), productOnServer(f).value(s("merchant_item_id"))},
                                    {s("new_price"), price},
                                    {s("discount_type_id"), 2},
                                    {s("discount_value"), 10},
                                    {s("infinite"), 0}});
        };
        QVERIFY(addMassDiscount(9.5));
        // Counted on the phone after the server has the new discount but before the update has
        // brought it.
        const qint64 massBefore = f.db.count(s("mass_discounts"));
        QVERIFY(update(f, f.server.member(0)).outcome);
        // With stamps of 0 the server is asked for everything, so rows the phone already has come
        // again; a rise of exactly one shows they are not stored twice.
        QCOMPARE(f.db.count(s("mass_discounts")), massBefore + 1);
        checkStamps();

        // Later the phone's clock is right again: nothing the server changes in between is lost.
        f.db.setNow(QDateTime::currentDateTime());
        QVERIFY(addMassDiscount(8.5));
        QVERIFY(update(f, f.server.member(0)).outcome);
        // Both new discounts are there, the second brought after the clock jumped; a stamp left in
        // the future by the first update would have hidden it.
        QCOMPARE(f.db.count(s("mass_discounts")), massBefore + 2);
    }

    // No sign-in has run, so the database holds no stamps, and the credentials given here do not
    // end up in a request.
    void withoutStampsNothingIsSent() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        int calls = 0;
        bool outcome = false;
        UpdateDB(f.context(), Credentials{s("888123456"), s("1234")}, [&](bool ok) {
            ++calls;
            outcome = ok;
        });
        // Nothing to ask for: it has reported before returning.
        QCOMPARE(calls, 1);
        QVERIFY(outcome);
        QVERIFY(f.commandsSent().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUpdateDB)
#include "tst_updatedb.moc"
