// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationVersion.h"
#include "IsUserLogIn.h"
#include "LocalDBQueries.h"
#include "TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Checks that constructing IsUserLogIn reports whether a member is stored in the local database,
// and that ApplicationVersion carries the build's version. Each row prepares a new TestDatabase,
// changes it according to its state text, then constructs the object with two callbacks that write
// to a shared list. The results are read straight after construction, with no event loop in
// between.
class TestIsUserLogIn : public QObject {
    Q_OBJECT

private slots:
    void setsTheFlagThenCallsBack_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("dbError");
        // No stored member is an ordinary answer, not an error; the two failing rows below also
        // give false but set dbError.
        QTest::newRow("fresh database") << QStringLiteral("fresh") << false << false;
        QTest::newRow("member stored") << QStringLiteral("member") << true << false;
        QTest::newRow("shipped file missing") << QStringLiteral("no file") << false << true;
        // The database file itself is intact, so the failure comes from the query and not from
        // opening.
        QTest::newRow("read fails after a good open") << QStringLiteral("no users table") << false << true;
    }

    void setsTheFlagThenCallsBack() {
        QFETCH(QString, state);
        QFETCH(bool, loggedIn);
        QFETCH(bool, dbError);
        TestDatabase db;
        if (state == QStringLiteral("member"))
            QVERIFY(db.insert(LocalDBQueries::insertInUsers(),
                              {{{QStringLiteral("phone_number"), QStringLiteral("888123456")},
                                {QStringLiteral("pin"), QStringLiteral("1234")}}}));
        else if (state == QStringLiteral("no file"))
            QVERIFY(QFile::remove(db.shippedFile()));
        else if (state == QStringLiteral("no users table"))
            QVERIFY(db.exec(QStringLiteral("DROP TABLE users")));

        // Starts from the opposite so that a missing write shows.
        bool flag = !loggedIn;
        // Records the calls in sequence, so a swapped, repeated or missing one fails the
        // comparison below.
        QStringList order;
        const IsUserLogIn check(
            db.context(),
            [&](bool value) {
                flag = value;
                order.append(QStringLiteral("flag"));
            },
            [&] { order.append(QStringLiteral("callback")); });
        QCOMPARE(flag, loggedIn);
        QCOMPARE(check.dbError(), dbError);
        QCOMPARE(order, (QStringList{QStringLiteral("flag"), QStringLiteral("callback")}));
    }

    void versionIsTheProjectVersion() {
        const ApplicationVersion version;
        // KIVORA_VERSION must be defined by the build as a string literal, since QStringLiteral
        // takes nothing else.
        QCOMPARE(version.appVersion, QStringLiteral(KIVORA_VERSION));
        QVERIFY(
            QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version.appVersion).hasMatch());
    }
};

QTEST_GUILESS_MAIN(TestIsUserLogIn)
#include "tst_isuserlogin.moc"
