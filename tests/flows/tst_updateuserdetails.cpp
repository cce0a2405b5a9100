// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlowFixture.h"
#include "UpdateUserDetails.h"

#include <QJsonArray>

// Runs UpdateUserDetails against a reference server and a real users table, both reached through
// FlowFixture. Each test builds its own fixture, so no row, fault or recorded request passes from
// one test to another. The usual path is a sign-in that stores the row, an edit of the details,
// then a save whose outcome is compared with the server's records and the local row. The save
// answers through a callback, so the tests wait for it before they look at either side. The
// metatype declaration lets an outcome travel in a QVariant, which the table-driven test needs for
// its expected column.
Q_DECLARE_METATYPE(UpdateUserDetails::SaveOutcome)

// Saving the member's details: on the server first, then in the member's row.
class TestUpdateUserDetails : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }
    using Outcome = UpdateUserDetails::SaveOutcome;

    // Gives an empty object when no record has this id, so a missing member fails the later field
    // comparisons as empty text.
    static QJsonObject serverMember(FlowFixture& f, qint64 userId) {
        for (const QJsonValue& m : f.server.records(s("members")))
            if (m[QLatin1String("user_id")].toInteger() == userId)
                return m.toObject();
        return {};
    }

    // What the settings screen would send for member 1 untouched (email none, gender 1).
    static QVariantMap storedDetailsOfMember1() {
        // An invalid QVariant stands for no e-mail. It must not become an empty string, which
        // counts as a change (see equalDetailsSendNothing_data).
        return {{s("dob"), s("1979-11-03")},
                {s("email"), QVariant()},
                {s("first_name"), s("Георги")},
                {s("last_name"), s("Примеров")},
                {s("gender"), 1}};
    }

    // An empty optional means the callback did not come in time or had come more than once. It
    // equals no outcome, so the caller's QCOMPARE fails instead of taking the starting value of
    // outcome for a result.
    static std::optional<Outcome> save(FlowFixture& f, const QVariantMap& details) {
        UpdateUserDetails details_(f.context(), nullptr);
        int calls = 0;
        Outcome outcome = Outcome::NotSaved;
        details_.updateUserData(details, [&](Outcome o) {
            ++calls;
            outcome = o;
        });
        if (!waitUntil([&calls] { return calls > 0; }) || calls != 1)
            return std::nullopt;
        return outcome;
    }

    // The row is read straight after the constructor, with no wait, so this relies on the callback
    // running inside it. With nobody signed in the result tests as false.
    static RowList storedRow(FlowFixture& f) {
        RowList row;
        UpdateUserDetails(f.context(), [&row](const RowList& details) { row = details; });
        return row;
    }

private slots:
    void readsTheStoredMember() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QVERIFY(!storedRow(f));
        QVERIFY(f.signIn(f.server.member(1), true).success);
        const RowList row = storedRow(f);
        QVERIFY(row);
        QCOMPARE(row->size(), 1);
        QCOMPARE(row->constFirst().value(s("phone_number")).toString(), f.server.member(1).phoneNumber);
        QCOMPARE(row->constFirst().value(s("dob")).toString(), s("1979-11-03"));
    }

    void changedDetailsAreSavedOnTheServerAndLocally() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        const auto member = f.server.member(1);
        QVERIFY(f.signIn(member, true).success);
        // Drops the sign-in's own requests, so that the list checked below holds nothing but the
        // save.
        QVERIFY(f.server.clearReceivedRequests());
        const QDateTime savedAt(QDate(2024, 5, 6), QTime(7, 8, 9));
        // Fixes the clock before the save, so last_update can be compared to the second.
        f.db.setNow(savedAt);

        // The last name is left as it was, to show that an unedited field survives a save.
        QVariantMap details = storedDetailsOfMember1();
        details[s("email")] = s("georgi@example.bg");
        details[s("first_name")] = s("Гошо");
        details[s("gender")] = 0;
        details[s("dob")] = s("1980-01-02");
        QCOMPARE(save(f, details), std::optional<Outcome>(Outcome::Saved));

        QCOMPARE(f.commandsSent(), QList<int>{2});
        const QJsonObject fields = f.apiRequests().constFirst();
        // The request carries the digest of the phone number, while the local row keeps the plain
        // number.
        QCOMPARE(fields.value(s("phone_number")).toString(), f.digest(member.phoneNumber));
        QCOMPARE(fields.value(s("email")).toString(), s("georgi@example.bg"));
        const QJsonObject onServer = serverMember(f, member.userId);
        QCOMPARE(onServer.value(s("first_name")).toString(), s("Гошо"));
        QCOMPARE(onServer.value(s("dob")).toString(), s("1980-01-02"));

        // Also selects columns that the details never contain, so a save that overwrote the whole
        // row would be noticed.
        const RowList row =
            f.db.select({s("SELECT phone_number, pin, country_code, dob, email, first_name, last_name, "
                           "gender, last_update FROM users"),
                         {},
                         true,
                         {}});
        QVERIFY(row);
        const Row& stored = row->constFirst();
        QCOMPARE(stored.value(s("email")).toString(), s("georgi@example.bg"));
        QCOMPARE(stored.value(s("first_name")).toString(), s("Гошо"));
        QCOMPARE(stored.value(s("last_name")).toString(), s("Примеров"));
        QCOMPARE(stored.value(s("gender")).toInt(), 0);
        QCOMPARE(stored.value(s("dob")).toString(), s("1980-01-02"));
        QCOMPARE(stored.value(s("last_update")).toString(), s("2024-05-06 07:08:09"));
        // Phone number, PIN and country code were not among the details and must come through
        // unchanged.
        QCOMPARE(stored.value(s("phone_number")).toString(), member.phoneNumber);
        QCOMPARE(stored.value(s("pin")).toString(), member.pin);
        QCOMPARE(stored.value(s("country_code")).toString(), s("359"));
    }

    void equalDetailsSendNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<Outcome>("expected");
        // An empty field name tells the test to leave the stored details alone.
        QTest::newRow("as stored") << QString() << QVariant() << Outcome::Unchanged;
        // The row holds the number 1; the text "1" must compare as equal to it.
        QTest::newRow("gender as text") << s("gender") << QVariant(s("1")) << Outcome::Unchanged;
        QTest::newRow("no e-mail against none") << s("email") << QVariant() << Outcome::Unchanged;
        QTest::newRow("empty e-mail against none is a change")
            << s("email") << QVariant(s("")) << Outcome::Saved;
    }
    // Qt Test calls this once for each row above. A row replaces at most one field of the stored
    // details.
    void equalDetailsSendNothing() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(Outcome, expected);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QVERIFY(f.signIn(f.server.member(1), true).success);
        QVERIFY(f.server.clearReceivedRequests());
        QVariantMap details = storedDetailsOfMember1();
        if (!field.isEmpty())
            details[field] = value;
        QCOMPARE(save(f, details), std::optional<Outcome>(expected));
        // Checks the traffic as well as the outcome: no command for Unchanged, exactly one for
        // Saved.
        QCOMPARE(f.commandsSent().size(), expected == Outcome::Unchanged ? 0 : 1);
    }

    void refusedSaveKeepsTheRow_data() {
        QTest::addColumn<int>(
            "fault"); // 0 error 1, 1 updateStatus 0 (a date it refuses), 2 no network, 3 no member
        QTest::newRow("error in the reply") << 0;
        QTest::newRow("server did not store") << 1;
        QTest::newRow("no network") << 2;
        QTest::newRow("no stored member") << 3;
    }
    // Whichever fault is chosen, the first name is edited too, so there is always a real change
    // that could wrongly reach the row.
    void refusedSaveKeepsTheRow() {
        QFETCH(int, fault);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        if (fault != 3)
            QVERIFY(f.signIn(f.server.member(1), true).success);
        QVariantMap details = storedDetailsOfMember1();
        details[s("first_name")] = s("Гошо");
        // Set after the sign-in, which needs a good reply of its own.
        if (fault == 0)
            QVERIFY(f.server.setFault(ReferenceServer::Fault::error(1)));
        // Month 13 and day 45 make a date that cannot exist, so the refusal comes from the
        // server's own check.
        if (fault == 1)
            details[s("dob")] = s("1980-13-45");
        if (fault == 2)
            f.cutNetwork();
        // Taken after the sign-in and just before the save. For fault 3 no member was signed in,
        // and the comparison then shows that the save added no row.
        const auto namesBefore = f.column(s("users"), s("first_name"));
        QCOMPARE(save(f, details), std::optional<Outcome>(Outcome::NotSaved));
        QCOMPARE(f.column(s("users"), s("first_name")), namesBefore);
        // An error reply says nothing of what the server did; otherwise it kept the old name.
        if (fault != 0)
            QCOMPARE(serverMember(f, f.server.member(1).userId).value(s("first_name")).toString(),
                     s("Георги"));
    }

    // The counter and the outcome live outside the inner block because the callback writes to them
    // after the object is destroyed. The wait starts only once the block has ended.
    void saveReportsAfterItsObjectIsGone() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QVERIFY(f.signIn(f.server.member(1), true).success);
        QVariantMap details = storedDetailsOfMember1();
        details[s("last_name")] = s("Иванов");
        int calls = 0;
        Outcome outcome = Outcome::NotSaved;
        {
            UpdateUserDetails screenCopy(f.context(), nullptr);
            screenCopy.updateUserData(details, [&](Outcome o) {
                ++calls;
                outcome = o;
            });
        }
        QVERIFY(waitUntil([&calls] { return calls > 0; }));
        // Losing the object must neither swallow the callback nor repeat it.
        QCOMPARE(calls, 1);
        QCOMPARE(outcome, Outcome::Saved);
        // The local write has to happen as well, not just the report.
        QCOMPARE(f.column(s("users"), s("last_name")), QVariantList{s("Иванов")});
    }
};

// Supplies a main with a QCoreApplication, which gives the event loop the replies need without a
// display.
QTEST_GUILESS_MAIN(TestUpdateUserDetails)
#include "tst_updateuserdetails.moc"
