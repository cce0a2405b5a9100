// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeServerApi.h"
#include "InsertNewUser.h"
#include "LocalDBQueries.h"
#include "SyncWorker.h"
#include "TestDatabase.h"
#include "UpdateDB.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

// Lets QTest carry a whole reply as a column value, which addColumn and QFETCH need for a type Qt
// does not know.
Q_DECLARE_METATYPE(SignInReply)

// The sign-in and the update against a fake server API: no server, no network. What the
// flows ask, what they keep of each kind of reply, and a reply that comes back for a
// member who is no longer stored.
class TestFlowsWithoutServer : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }
    // Returns the key itself behind a prefix, so a test can tell which text was asked for without
    // depending on any wording.
    static QString textOf(const QString& key) { return s("text:") + key; }

    // Joins a test database, a worker and the fake API. The context inside db receives the
    // addresses of worker and api, so the object has to stay where it was built and is handed on
    // by reference.
    struct Fixture {
        TestDatabase db;
        SyncWorker worker;
        FakeServerApi api;

        Fixture() {
            db.context().syncWorker = &worker;
            db.context().server = &api;
        }
        AppContext& context() { return db.context(); }
    };

    // What one sign-in reported. calls shows whether it reported exactly once, and returnedFirst
    // whether the report came after the constructor had returned.
    struct Outcome {
        int calls = 0;
        bool success = false;
        QString message;
        bool returnedFirst = false;
    };

    // Runs one sign-in to its report. first chooses between a first sign-in and a change of
    // account, and a stopAfter above 0 makes the chain stop early.
    static Outcome signIn(Fixture& f, const Credentials& member, bool first, int stopAfter = 0) {
        Outcome outcome;
        bool constructed = false;
        SyncChains::StepGate gate;
        // With stopAfter 4 the gate lets the steps numbered below 4 pass and refuses step 4. With
        // 0 the gate stays empty.
        if (stopAfter > 0)
            gate = [stopAfter](int step) { return step < stopAfter; };
        InsertNewUser(
            f.context(), member, first, &textOf,
            [&outcome, &constructed](bool success, const QString& message) {
                ++outcome.calls;
                outcome.success = success;
                outcome.message = message;
                // Copies the flag at the moment of the report: still false if the callback runs
                // inside the constructor, true if it runs later.
                outcome.returnedFirst = constructed;
            },
            gate);
        // Has to follow the constructor directly, before the event loop runs again, or a report
        // that properly came later would look like an early one.
        constructed = true;
        // After 30 seconds without a report calls stays 0 and success stays false, so the caller's
        // own checks fail after the warning.
        if (!QTest::qWaitFor([&outcome] { return outcome.calls > 0; }, 30000))
            qWarning("the sign-in did not report");
        return outcome;
    }

    // Only the phone number, the PIN and the user id differ between members. The merchant and
    // store ids are those of the data set that club builds.
    static QJsonObject member(const QString& phoneNumber, const QString& pin, int userId) {
        return {{s("user_id"), userId},
                {s("phone_number"), phoneNumber},
                {s("pin"), pin},
                {s("dob"), s("1990-04-01")},
                {s("email"), s("m@example.bg")},
                {s("first_name"), s("Мария")},
                {s("last_name"), s("Демирева")},
                {s("chip_id"), s("C1")},
                {s("country_code"), 359},
                {s("gender"), 0},
                {s("town"), s("София")},
                {s("merchant_id"), 1},
                {s("store_id"), 1},
                {s("activated_on"), s("2024-01-01 10:00:00")},
                {s("last_update"), s("2024-01-01 10:00:00")},
                {s("status"), 1}};
    }

    // A whole data set: one merchant, store and product each, one mass and one personal discount.
    static DataSet club(const QJsonObject& memberRecord) {
        // The records refer to each other: the store and the product belong to merchant 1, and
        // both discounts name item 1001 and discount type 1. Changing one id means changing those
        // that point at it.
        DataSet data;
        data.userDetails = memberRecord;
        data.discountTypes =
            QJsonArray{QJsonObject{{s("id"), 1}, {s("discount_type"), 0}, {s("title"), s("%")}}};
        data.merchants =
            QJsonArray{QJsonObject{{s("merchant_id"), 1}, {s("merchant_name"), s("Книжарница")}}};
        // Each id list names the records of its section as text, separated by commas where there
        // are several, as in \"1001,1002\" further down.
        data.allMerchantsIds = s("1");
        data.stores = QJsonArray{
            QJsonObject{{s("store_id"), 1}, {s("store_name"), s("Център")}, {s("merchant_id"), 1}}};
        data.allStoresIds = s("1");
        data.products = QJsonArray{QJsonObject{{s("merchant_item_id"), 1001},
                                               {s("title"), s("Под игото")},
                                               {s("author"), s("Иван Вазов")},
                                               {s("price"), 18.5},
                                               {s("merchant_id"), 1}}};
        data.allProductsIds = s("1001");
        // Both kinds of discount share one record shape and differ only in their id, 11 for the
        // mass discount and 21 for the personal one.
        const auto discount = [](int id) {
            return QJsonArray{QJsonObject{{s("discount_id"), id},
                                          {s("merchant_item_id"), 1001},
                                          {s("new_price"), 15},
                                          {s("discount_type_id"), 1},
                                          {s("discount_value"), 10},
                                          {s("created_at"), s("2024-03-01 09:00:00")},
                                          {s("end_date"), s("2099-12-31")},
                                          {s("infinite"), 0}}};
        };
        data.massDiscounts = discount(11);
        data.allMassDiscountIds = s("11");
        data.personalDiscounts = discount(21);
        data.allPersonalDiscountIds = s("21");
        return data;
    }

    // Wraps a data set as a successful reply. The server time is a constant in UTC, so it depends
    // on neither the clock nor the time zone of the machine.
    static SignInReply accepted(DataSet data) {
        SignInReply reply;
        reply.outcome = SignInReply::Outcome::Accepted;
        reply.data = std::move(data);
        reply.serverTime = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
        return reply;
    }

    // Two accounts that differ in both phone number and PIN, so a mix-up of either shows in the
    // comparisons.
    static Credentials first() { return {s("888123456"), s("4321")}; }
    static Credentials second() { return {s("877000111"), s("1111")}; }

private slots:
    void signIn_data() {
        QTest::addColumn<SignInReply>("reply");
        QTest::addColumn<int>("stopAfter"); // the chain is stopped after this step; 0: never
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");

        const QJsonObject stored = member(first().phoneNumber, first().pin, 1);
        QTest::newRow("accepted") << accepted(club(stored)) << 0 << true << QString();
        SignInReply noSuchUser;
        noSuchUser.outcome = SignInReply::Outcome::NoSuchUser;
        QTest::newRow("no such user") << noSuchUser << 0 << false << s("text:noSuchUser");
        // A default-built reply is neither accepted nor a refusal of the user, and has to end in
        // the general error text.
        QTest::newRow("server error") << SignInReply{} << 0 << false << s("text:tryAgainError");

        DataSet noMember = club(stored);
        // A null value in place of the member's object, while every other section stays valid.
        noMember.userDetails = QJsonValue();
        QTest::newRow("malformed: no member") << accepted(noMember) << 0 << false << s("text:tryAgainError");
        // Works on a copy, because stored is still needed complete for the rows that follow.
        QJsonObject withoutPin = stored;
        withoutPin.remove(s("pin"));
        QTest::newRow("malformed: member without a PIN")
            << accepted(club(withoutPin)) << 0 << false << s("text:tryAgainError");
        DataSet brokenSection = club(stored);
        // Only the products are broken. The member and the other sections could be stored, so the
        // row shows that one bad section rejects the whole reply.
        brokenSection.products = s("not a list");
        QTest::newRow("malformed: a section that is no list")
            << accepted(brokenSection) << 0 << false << s("text:tryAgainError");
        // The reply is the same as in the accepted row, so the failure can come only from the
        // gate, and whatever the earlier steps wrote must be gone.
        QTest::newRow("stopped halfway") << accepted(club(stored)) << 4 << false << s("text:tryAgainError");
    }

    // A sign-in keeps the whole reply or nothing of it, and tells the member why not.
    void signIn() {
        QFETCH(SignInReply, reply);
        QFETCH(int, stopAfter);
        QFETCH(bool, success);
        QFETCH(QString, message);
        Fixture f;
        f.api.signInReply = reply;

        const Outcome outcome = signIn(f, first(), true, stopAfter);
        QCOMPARE(outcome.calls, 1);
        // Holds for every row, failures included: a caller may rely on the constructor returning
        // before it hears the outcome.
        QVERIFY(outcome.returnedFirst);
        QCOMPARE(outcome.success, success);
        QCOMPARE(outcome.message, message);
        // One request, with phone number and PIN as entered: the flow hands them to the server API
        // unchanged.
        QCOMPARE(f.api.signIns.size(), 1);
        QCOMPARE(f.api.signIns.first().member.phoneNumber, first().phoneNumber);
        QCOMPARE(f.api.signIns.first().member.pin, first().pin);
        QVERIFY(f.api.changesOfAccount.isEmpty());

        // club holds one record for each of the tables counted here, so a sign-in leaves exactly
        // one row in each or none.
        const qint64 kept = success ? 1 : 0;
        QCOMPARE(f.db.count(s("users")), kept);
        QCOMPARE(f.db.count(s("products")), kept);
        QCOMPARE(f.db.count(s("mass_discounts")), kept);
        QCOMPARE(f.db.count(s("personal_discounts")), kept);
        // The stamps follow the data: some after a success, none after a failure, since a stamp
        // without its rows would claim data that is not there.
        QCOMPARE(f.db.count(s("db_tbl_update")) > 0, success);
    }

    // With a member stored, the sign-in is a change of account that names the account left
    // and the mass discounts' stamp; the previous member's personal rows go.
    void changeOfAccountNamesTheStoredMember() {
        Fixture f;
        f.api.signInReply = accepted(club(member(first().phoneNumber, first().pin, 1)));
        QVERIFY(signIn(f, first(), true).success);
        // Read before the second sign-in, which may change the stamps. The value is compared later
        // with the one sent in the request.
        const RowList stamp = f.db.select(Statement{
            s("SELECT last_update FROM db_tbl_update WHERE db_tbl_name = 'mass_discounts'"), {}, true, {}});
        QVERIFY(stamp);

        // The second member brings no personal discounts and a null id list. The empty table at
        // the end must therefore come from forgetting the first member, whose discount 21 was
        // stored.
        DataSet next = club(member(second().phoneNumber, second().pin, 2));
        next.personalDiscounts = QJsonArray();
        next.allPersonalDiscountIds = QJsonValue();
        f.api.signInReply = accepted(next);
        const Outcome outcome = signIn(f, second(), false);
        QVERIFY(outcome.success);
        QCOMPARE(f.api.changesOfAccount.size(), 1);
        // Three things are checked: the new credentials, the credentials of the account left,
        // which the test never passes to the second sign-in, and the stamp read above.
        const ChangeAccountRequest& asked = f.api.changesOfAccount.first();
        QCOMPARE(asked.member.phoneNumber, second().phoneNumber);
        QCOMPARE(asked.previous.phoneNumber, first().phoneNumber);
        QCOMPARE(asked.previous.pin, first().pin);
        // Compared as numbers, so it does not matter whether either side holds the stamp as text
        // or as an integer.
        QCOMPARE(asked.massDiscountsLastUpdate.toLongLong(),
                 stamp->first().value(s("last_update")).toLongLong());

        const RowList stored = f.db.select(LocalDBQueries::selectUserDetailsShort());
        QVERIFY(stored);
        QCOMPARE(stored->first().value(s("phone_number")).toString(), second().phoneNumber);
        QCOMPARE(f.db.count(s("personal_discounts")), 0);
    }

    // An update still out when another member signs in must not write the first member's
    // data over the new one's; it still reports, once, and says nothing of freshness.
    void updateForAMemberNoLongerStoredIsDropped() {
        Fixture f;
        f.api.signInReply = accepted(club(member(first().phoneNumber, first().pin, 1)));
        QVERIFY(signIn(f, first(), true).success);

        // Only the product section and its id list are filled in. The other sections keep their
        // default values.
        DataSet more;
        more.products = QJsonArray{QJsonObject{{s("merchant_item_id"), 1002},
                                               {s("title"), s("Тютюн")},
                                               {s("price"), 22},
                                               {s("merchant_id"), 1}}};
        // Names the stored product as well as the new one, so applying this update would leave two
        // products.
        more.allProductsIds = s("1001,1002");
        f.api.updateReply = {false, more, QDateTime::fromSecsSinceEpoch(1700000500, QTimeZone::utc())};
        // Keeps the update's reply inside the fake until release is called, which opens the gap in
        // which the other member signs in.
        f.api.hold = true;
        int reported = 0;
        QList<bool> refreshed;
        // The last callback tells whether data was merged. It is recorded in a list, so that not
        // being called differs from being called with false.
        UpdateDB(
            f.context(), first(), [&reported](bool) { ++reported; }, {},
            [&refreshed](bool merged) { refreshed.append(merged); });
        QCOMPARE(f.api.held(), 1);
        QCOMPARE(f.api.updates.size(), 1);
        QCOMPARE(f.api.updates.first().member.phoneNumber, first().phoneNumber);
        // The update also sends the stamps that the first sign-in left behind.
        QVERIFY(!f.api.updates.first().stamps.isEmpty());

        // Another member signs in while the update is out.
        f.api.hold = false;
        // With hold switched off this sign-in is answered at once, while the earlier update stays
        // held.
        f.api.signInReply = accepted(club(member(second().phoneNumber, second().pin, 2)));
        QVERIFY(signIn(f, second(), false).success);
        // The change of account neither finishes the waiting update nor reports on its behalf.
        QCOMPARE(reported, 0);

        f.api.release();
        QTRY_COMPARE_WITH_TIMEOUT(reported, 1, 30000);
        // Empty rather than false: a dropped update differs from a failed one, which reports
        // false.
        QVERIFY(refreshed.isEmpty());
        const RowList stored = f.db.select(LocalDBQueries::selectUserDetailsShort());
        QVERIFY(stored);
        QCOMPARE(stored->first().value(s("phone_number")).toString(), second().phoneNumber);
        // Both sign-ins brought only product 1001. A second row would be 1002 from the dropped
        // update.
        QCOMPARE(f.db.count(s("products")), 1);
    }

    // A failed update applies nothing and still lets the client go on.
    void failedUpdateAppliesNothing() {
        Fixture f;
        f.api.signInReply = accepted(club(member(first().phoneNumber, first().pin, 1)));
        QVERIFY(signIn(f, first(), true).success);
        // The list of mass discount ids leaves out the stored discount 11, so the count at the end
        // would change if the failed reply were applied.
        DataSet emptied;
        emptied.allProductsIds = s("");
        emptied.allMassDiscountIds = s("999");
        // The first field is true here for a failure. The dropped update above has false in its
        // place.
        f.api.updateReply = {true, emptied, {}};
        int reported = 0;
        QList<bool> refreshed;
        // Adds 1 for true and 100 for false, so the total is 1 only after a single report of true.
        UpdateDB(
            f.context(), first(), [&reported](bool ok) { reported += ok ? 1 : 100; }, {},
            [&refreshed](bool merged) { refreshed.append(merged); });
        QTRY_COMPARE_WITH_TIMEOUT(reported, 1, 30000);
        // Exactly one entry, false: the client goes on, but learns that its data was not
        // refreshed.
        QCOMPARE(refreshed, QList<bool>{false});
        QCOMPARE(f.db.count(s("mass_discounts")), 1);
    }
};

QTEST_GUILESS_MAIN(TestFlowsWithoutServer)
#include "tst_flowswithoutserver.moc"
