// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlowFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

// Sign-in against a real server: the commands it sends, what it stores, what it reports.
class TestInsertNewUser : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Turns server records into the form that FlowFixture's column returns, so the two lists can
    // be compared whole. A key that a record lacks would become 0.
    static QVariantList ids(const QJsonArray& records, const char* key) {
        QVariantList values;
        for (const QJsonValue& record : records)
            values.append(record[QLatin1String(key)].toVariant().toLongLong());
        // List comparison depends on order. The ids are ordered as text, so 10 comes before 9, and
        // the column they are compared with must come in the same order.
        std::sort(values.begin(), values.end(),
                  [](const QVariant& a, const QVariant& b) { return a.toString() < b.toString(); });
        return values;
    }

    // Every table empty: a failed first sign-in wrote nothing.
    static void verifyNothingStored(FlowFixture& f) {
        // The table's name is the failure message, so the output shows which table was not empty.
        // A failure ends this helper but not the test that called it.
        const auto counts = f.tableCounts();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            QVERIFY2(it.value() == 0, qPrintable(it.key()));
    }

private slots:
    // A storage that cannot take the working copy (none, blocked by a file, or a folder that
    // cannot be made) fails the sign-in with its own message; the shipped file in the writable
    // program folder is never written, and nothing of the member is kept anywhere.
    void storageThatCannotTakeTheDatabase_data() {
        QTest::addColumn<QString>("storage"); // under the test's scratch folder; empty: none
        QTest::newRow("no storage folder") << QString();
        // The parent of this path is a regular file, so the folder cannot be created.
        QTest::newRow("a file where the folder goes") << QStringLiteral("blocker/storage");
        // Here the path itself exists, but as a file.
        QTest::newRow("a file as the folder") << QStringLiteral("blocker");
    }
    void storageThatCannotTakeTheDatabase() {
        QFETCH(QString, storage);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // Serves two of the rows as the obstacle. In the row without a storage folder it simply
        // lies there unused.
        QFile blocker(scratch.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("x") == 1);
        blocker.close();
        // The content of the shipped file and the list of files beside it are taken before the
        // sign-in, to be compared afterwards.
        const QString shipped = f.db.shippedFile();
        QFile before(shipped);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray shippedBytes = before.readAll();
        before.close();
        const QStringList appFiles = QDir(f.db.applicationDir()).entryList(QDir::Files | QDir::Hidden);
        // The empty case must stay an empty path. Joined to the scratch folder it would name a
        // folder that exists and can be written.
        f.context().paths.storageDir = storage.isEmpty() ? QString() : scratch.filePath(storage);

        const FlowFixture::Outcome outcome = f.signIn(f.server.member(0), true);
        QVERIFY(outcome.done);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.message, FlowFixture::textOf(QStringLiteral("storageNotWritableError")));
        QFile after(shipped);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // Compares every byte, since a size or a time alone could miss a change.
        QCOMPARE(after.readAll(), shippedBytes);
        // Hidden files are listed too, so a temporary or partial copy left in the program folder
        // would show.
        QCOMPARE(QDir(f.db.applicationDir()).entryList(QDir::Files | QDir::Hidden), appFiles);
        // The blocker is still the only entry, so no folder or database was created beside it.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("blocker")});
    }

    void firstSignInFillsEveryTable() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        // The same member serves for the sign-in, for the expected digest and for choosing the
        // personal records by user id.
        const auto member = f.server.member(0);
        const auto outcome = f.signIn(member, true);
        QVERIFY(outcome.done);
        QVERIFY(outcome.success);
        QVERIFY(outcome.message.isEmpty());

        // A first sign-in is one command 1. The tests with a stored member expect command 6
        // instead.
        QCOMPARE(f.commandsSent(), QList<int>{1});
        const QJsonObject fields = f.apiRequests().constFirst();
        // The phone number travels as a digest, while the users table checked further down holds
        // it in plain form.
        QCOMPARE(fields.value(s("phone_number")).toString(), f.digest(member.phoneNumber));
        QVERIFY(!fields.contains(s("old_phone_number")));

        const auto counts = f.tableCounts();
        QCOMPARE(counts.value(s("users")), 1);
        QCOMPARE(counts.value(s("products")), f.serverRecords(s("products")).size());
        QCOMPARE(counts.value(s("discount_types")), f.serverRecords(s("discount_types")).size());
        QCOMPARE(counts.value(s("merchants")), f.serverRecords(s("merchants")).size());
        QCOMPARE(counts.value(s("stores")), f.serverRecords(s("stores")).size());
        QCOMPARE(counts.value(s("mass_discounts")), f.serverRecords(s("mass_discounts")).size());
        // Personal rows are compared by id and not by number alone, so another member's discounts
        // could not pass for this member's.
        QCOMPARE(f.column(s("personal_discounts"), s("discount_id")),
                 ids(f.serverRecords(s("personal_discounts"), member.userId), "discount_id"));
        QCOMPARE(f.column(s("history"), s("sale_id")),
                 ids(f.serverRecords(s("history"), member.userId), "sale_id"));
        // The keys of a QVariantMap come sorted, hence the alphabetical list. Products and
        // discount types are filled as well but carry no stamp.
        QCOMPARE(f.stamps().keys(), (QStringList{s("history"), s("mass_discounts"), s("merchants"),
                                                 s("personal_discounts"), s("stores")}));
        QCOMPARE(f.column(s("users"), s("phone_number")), QVariantList{member.phoneNumber});
        // Discounts point at local products, not at the merchant's item ids.
        QVERIFY(f.db.count(s("mass_discounts")) > 0);
        // Looks for discounts whose item id found no product. The count above makes sure the table
        // has rows, as an empty one would pass too.
        const RowList unmapped =
            f.db.select({s("SELECT discount_id FROM mass_discounts WHERE product_id IS NULL"), {}, true, {}});
        // Expects no list at all, which is not the same as a list that is present but empty.
        QVERIFY(!unmapped);
    }

    void failedFirstSignInStoresNothing_data() {
        QTest::addColumn<int>("fault"); // 0 wrong PIN, 1 no network, 2 reply with a bad key
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reachesServer");
        QTest::newRow("wrong PIN") << 0 << s("noSuchUser") << true;
        QTest::newRow("no network") << 1 << s("tryAgainError") << false;
        QTest::newRow("bad reply key") << 2 << s("tryAgainError") << true;
    }
    // Each fault is set up before the sign-in. All of them must leave every table empty, and the
    // message tells a refused PIN from a failure worth trying again.
    void failedFirstSignInStoresNothing() {
        QFETCH(int, fault);
        QFETCH(QString, message);
        QFETCH(bool, reachesServer);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        auto member = f.server.member(0);
        // Changes only the local copy of the member, so the server keeps the right PIN and refuses
        // this one.
        if (fault == 0)
            member.pin = s("0000");
        if (fault == 1)
            f.cutNetwork();
        // The request arrives intact and only the reply is spoilt, so one command is still
        // expected.
        if (fault == 2)
            QVERIFY(f.server.setFault(ReferenceServer::Fault::wrongKey()));

        const auto outcome = f.signIn(member, true);
        QVERIFY(outcome.done);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.message, FlowFixture::textOf(message));
        // Tells apart the two failures that share a message: with the network cut the server has
        // seen nothing, with a bad reply key it has seen one command.
        QCOMPARE(f.commandsSent().size(), reachesServer ? 1 : 0);
        verifyNothingStored(f);
    }

    void secondSignInOfTheSameMemberSendsTheStoredCredentials() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        const auto member = f.server.member(0);
        // The first sign-in gets a clock set back by 3600, so any stamp written anew by the second
        // one would differ from the first.
        f.db.setNow(shiftedNow(-3600));
        QVERIFY(f.signIn(member, true).success);
        // Stamps and personal ids are read before the second sign-in, as both the request and the
        // kept data are compared with them.
        const QVariantMap stampsBefore = f.stamps();
        const auto personalBefore = f.column(s("personal_discounts"), s("discount_id"));
        QVERIFY(f.server.clearReceivedRequests());

        f.db.setNow(shiftedNow(0));
        const auto outcome = f.signIn(member, false);
        QVERIFY(outcome.success);
        // The false passed to signIn makes this a change of account, command 6, even though the
        // member is the same.
        QCOMPARE(f.commandsSent(), QList<int>{6});
        const QJsonObject fields = f.apiRequests().constFirst();
        // The old credentials come from the database, not from the caller. As it is the same
        // member, old and new PIN give the same digest.
        QCOMPARE(fields.value(s("old_phone_number")).toString(), f.digest(member.phoneNumber));
        QCOMPARE(fields.value(s("old_pin")).toString(), f.digest(member.pin));
        QCOMPARE(fields.value(s("pin")).toString(), f.digest(member.pin));
        // The stamp is sent as stored, so the comparison is between two texts, without any
        // conversion of time.
        QCOMPARE(fields.value(s("mass_discounts_last_update")).toString(),
                 stampsBefore.value(s("mass_discounts")).toString());
        // Builds names such as history_last_update. Of all the stamps only the one for mass
        // discounts may go out with a change of account.
        for (const char* other : {"personal_discounts", "history", "merchants", "stores"})
            QVERIFY(!fields.contains(QLatin1String(other) + s("_last_update")));
        // The same member keeps the personal data and its stamps.
        QCOMPARE(f.column(s("personal_discounts"), s("discount_id")), personalBefore);
        // The clock has moved on by 3600, so equal stamps show that these were neither deleted nor
        // written again.
        QCOMPARE(f.stamps().value(s("personal_discounts")), stampsBefore.value(s("personal_discounts")));
        QCOMPARE(f.stamps().value(s("history")), stampsBefore.value(s("history")));
    }

    void changeOfAccountWithoutAMassStampSendsNone() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        const auto member = f.server.member(0);
        QVERIFY(f.signIn(member, true).success);
        // Removes just this one stamp. The member stays stored, so the sign-in is still a change
        // of account.
        QVERIFY(f.db.exec(s("DELETE FROM db_tbl_update WHERE db_tbl_name = 'mass_discounts'")));
        QVERIFY(f.server.clearReceivedRequests());
        QVERIFY(f.signIn(member, false).success);
        QCOMPARE(f.commandsSent(), QList<int>{6});
        // The field is left out altogether rather than sent empty or as 0.
        QVERIFY(!f.apiRequests().constFirst().contains(s("mass_discounts_last_update")));
    }

    // Another member's sign-in must not show the previous member's personal discounts and
    // purchases, also when the new member has none (whose empty id lists delete nothing).
    void changeOfAccountForgetsThePreviousMember_data() {
        QTest::addColumn<bool>("newMemberHasData");
        QTest::newRow("to a member without personal data") << false;
        QTest::newRow("to a member with personal data") << true;
    }
    void changeOfAccountForgetsThePreviousMember() {
        QFETCH(bool, newMemberHasData);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        ReferenceServer::Member next = f.server.member(1);
        if (!newMemberHasData) {
            // The id 0 holds only until upsert, which is given the address of userId. The new id
            // then selects this member's records on the server, of which there are none.
            next = {0, s("899000111"), s("2468")};
            QVERIFY(f.server.upsert(s("members"),
                                    {{s("phone_number"), next.phoneNumber},
                                     {s("pin"), next.pin},
                                     {s("country_code"), s("359")},
                                     {s("dob"), s("1990-05-05")},
                                     {s("first_name"), s("Нов")},
                                     {s("gender"), 1},
                                     {s("activated_on"), s("2024-03-01")},
                                     {s("status"), 1}},
                                    &next.userId));
        }
        f.db.setNow(shiftedNow(-3600));
        QVERIFY(f.signIn(f.server.member(0), true).success);
        // Without personal rows to forget, the checks after the change of account would pass
        // without proving anything.
        QVERIFY(f.db.count(s("personal_discounts")) > 0);
        // Read while the first member is stored, to show later that the change of account left
        // this stamp alone.
        const QVariant massStamp = f.stamps().value(s("mass_discounts"));

        f.db.setNow(shiftedNow(0));
        const auto outcome = f.signIn(next, false);
        QVERIFY(outcome.success);
        QCOMPARE(f.column(s("users"), s("phone_number")), QVariantList{next.phoneNumber});
        const QJsonArray personal = f.serverRecords(s("personal_discounts"), next.userId);
        const QJsonArray history = f.serverRecords(s("history"), next.userId);
        // Checks the premise of the row: the server must hold personal discounts for the new
        // member exactly when the row says so.
        QCOMPARE(personal.isEmpty(), !newMemberHasData);
        // Equal lists prove both halves at once: the previous member's rows are gone and the new
        // member's are there. For a member without data both lists are empty.
        QCOMPARE(f.column(s("personal_discounts"), s("discount_id")), ids(personal, "discount_id"));
        QCOMPARE(f.column(s("history"), s("sale_id")), ids(history, "sale_id"));
        // A stamp stays only where the new member's own rows were stored.
        QCOMPARE(f.stamps().contains(s("personal_discounts")), newMemberHasData);
        // Without purchases of the new member the previous stamp must go as well, or it would
        // vouch for rows that were deleted.
        QCOMPARE(f.stamps().contains(s("history")), newMemberHasData);
        // The catalogue and the discounts for everybody are not the member's.
        QCOMPARE(f.db.count(s("mass_discounts")), f.serverRecords(s("mass_discounts")).size());
        // The stamp still has the value from the sign-in with the earlier clock, although 3600 has
        // passed since.
        QCOMPARE(f.stamps().value(s("mass_discounts")), massStamp);
    }

    void changeOfAccountWithoutAStoredMemberSendsNothing() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        // Asks for a change of account on an empty database. There are no old credentials to send,
        // so the flow has to fail before it reaches the server.
        const auto outcome = f.signIn(f.server.member(0), false);
        QVERIFY(outcome.done);
        QVERIFY(!outcome.success);
        // The text is the same as for a lost connection. The empty command list below shows that
        // no request was received, although the server is running.
        QCOMPARE(outcome.message, FlowFixture::textOf(s("tryAgainError")));
        QVERIFY(f.commandsSent().isEmpty());
        verifyNothingStored(f);
    }
};

QTEST_GUILESS_MAIN(TestInsertNewUser)
#include "tst_insertnewuser.moc"
