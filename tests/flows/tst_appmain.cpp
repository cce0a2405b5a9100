// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppMain.h"
#include "FlowFixture.h"

// The start-up decision: a database error, no member, or a member whose data is
// refreshed before the decision is reported.
class TestAppMain : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Collects what the three callbacks of one start-up deliver and in which order.
    // merchantsAtReport starts at -1, which no row count can be, and updatedFirst starts true, so
    // it means something only once updated is known to hold an entry.
    struct Decision {
        int calls = 0;
        bool hasUser = false;
        bool databaseError = false;
        QList<bool> userLogIn;         // what setIsUserLogIn learnt
        bool userLogInFirst = false;   // setIsUserLogIn ran before the completion
        qint64 merchantsAtReport = -1; // what the database held when it reported
        QList<bool> updated;           // the update's real outcome, before the completion
        bool updatedFirst = true;
    };

    // The callbacks write into the local d by reference, so decide must not return before the
    // completion has run.
    static Decision decide(FlowFixture& f) {
        Decision d;
        AppMain(
            f.context(),
            [&d](bool loggedIn) {
                d.userLogIn.append(loggedIn);
                // calls is raised only by the completion, so zero here means the decision has not
                // been reported yet.
                d.userLogInFirst = d.calls == 0;
            },
            [&d, &f](bool hasUser, bool databaseError) {
                ++d.calls;
                d.hasUser = hasUser;
                d.databaseError = databaseError;
                // Counted inside the completion, because a count taken after the wait could
                // include rows stored after the report.
                d.merchantsAtReport = f.db.count(s("merchants"));
            },
            [&d](bool ok) {
                d.updated.append(ok);
                d.updatedFirst = d.calls == 0;
            });
        waitUntil([&d] { return d.calls > 0; });
        return d;
    }

private slots:
    void databaseErrorShowsTheLogin() {
        FlowFixture f;
        f.context().settings.databasePassword = s("not the file's password");
        const Decision d = decide(f);
        QCOMPARE(d.calls, 1);
        QCOMPARE(d.hasUser, false);
        QCOMPARE(d.databaseError, true);
        // An empty list means the callback never ran, unlike the case without a member, where it
        // runs once with false.
        QVERIFY(d.userLogIn.isEmpty());
        QVERIFY(f.commandsSent().isEmpty());
        QVERIFY(d.updated.isEmpty());
    }

    void noMemberShowsTheLogin() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        const Decision d = decide(f);
        QCOMPARE(d.calls, 1);
        QCOMPARE(d.hasUser, false);
        QCOMPARE(d.databaseError, false);
        QCOMPARE(d.userLogIn, QList<bool>{false});
        QVERIFY(f.commandsSent().isEmpty());
    }

    void memberIsUpdatedBeforeTheLists_data() {
        QTest::addColumn<bool>("network");
        QTest::newRow("server reachable") << true;
        QTest::newRow("no network") << false;
    }
    void memberIsUpdatedBeforeTheLists() {
        QFETCH(bool, network);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        // The sign-in runs with the clock set back by 3600, so the stamps it leaves are older than
        // the merchant added afterwards.
        f.db.setNow(shiftedNow(-3600));
        QVERIFY(f.signIn(f.server.member(0), true).success);
        f.db.setNow(shiftedNow(0));
        // Taken before the server gains a merchant: the report must see this number plus one with
        // a network, and this number unchanged without.
        const qint64 merchants = f.db.count(s("merchants"));
        QVERIFY(f.server.upsert(s("merchants"), {{s("merchant_name"), s("Нов търговец")}}));
        // Drops the sign-in's own request, so that commandsSent lists only what the start-up
        // sends.
        QVERIFY(f.server.clearReceivedRequests());
        if (!network)
            f.cutNetwork();

        const Decision d = decide(f);
        QCOMPARE(d.calls, 1);
        QCOMPARE(d.hasUser, true);
        QCOMPARE(d.databaseError, false);
        QCOMPARE(d.userLogIn, QList<bool>{true});
        QVERIFY(d.userLogInFirst);
        // The update is a single command 4. With the network cut the server receives nothing, yet
        // the decision is still reported.
        QCOMPARE(f.commandsSent(), network ? QList<int>{4} : QList<int>());
        QCOMPARE(d.merchantsAtReport, network ? merchants + 1 : merchants);
        // The lists are shown either way; the stale notice needs the real outcome.
        QCOMPARE(d.updated, QList<bool>{network});
        // Relies on the comparison above: without an entry in updated the flag would still have
        // its initial true.
        QVERIFY(d.updatedFirst);
    }
};

QTEST_GUILESS_MAIN(TestAppMain)
#include "tst_appmain.moc"
