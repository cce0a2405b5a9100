// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManageUserDetailsDB.h"
#include "SyncTestSupport.h"
#include "UpdateDeviceNumber.h"

#include "TestDatabase.h"

#include <QJsonArray>

using namespace SyncTest;

namespace {

// Runs the member write and the device number write against a new database and checks what they
// report and what they leave stored. Each data function tabulates a server value, the expected
// report and the fields expected afterwards. The matching test stores a known starting row, passes
// the value to the code under test, compares the list of reports and then reads the table back. Qt
// Test calls init and cleanup around each data row, so no row depends on what an earlier one
// stored.
QJsonObject storedMember() {
    return json(R"({"user_id":7,"phone_number":"888123456","pin":"1111","dob":"1990-05-01","email":"a@b.bg",
                    "first_name":"Иван","last_name":"Петров","chip_id":"C1","country_code":"359","gender":1,
                    "town":"София","merchant_id":null,"store_id":null,"activated_on":"2020-01-01",
                    "last_update":"2020-01-01 10:00:00","status":1})")
        .toObject();
}

QString field(const Row& row, const char* name) {
    return row.value(QString::fromLatin1(name)).toString();
}

} // namespace

// The member's record and the installation's number.
class TestMemberSync : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replacesOrUpdatesTheMember_data();
    void replacesOrUpdatesTheMember();
    void updateNeedsAStoredMember();
    void storesTheDeviceNumber_data();
    void storesTheDeviceNumber();

private:
    // Holds a database only between init and cleanup. context() reads through this pointer, so it
    // must not be called outside a running test.
    std::unique_ptr<TestDatabase> _db;
    const AppContext& context() const { return _db->context(); }
};

void TestMemberSync::init() {
    _db = std::make_unique<TestDatabase>();
}

void TestMemberSync::cleanup() {
    _db.reset();
}

void TestMemberSync::replacesOrUpdatesTheMember_data() {
    QTest::addColumn<QJsonValue>("record");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("town");

    // Differs from the stored member in pin, email and town, plus a key the stored record lacks.
    // The birth date and first name stay equal, which lets the test expect the same two values for
    // all rows.
    QJsonObject other = storedMember();
    other.insert(QStringLiteral("pin"), QStringLiteral("0000"));
    other.insert(QStringLiteral("email"), QStringLiteral("new@b.bg"));
    other.insert(QStringLiteral("town"), QStringLiteral("Варна"));
    other.insert(QStringLiteral("loyalty_level"), 3);
    // This copy still carries activated_on 2020-01-01 beside its pin, so the pin goes from 1111 to
    // 0000.
    QTest::newRow("pin and activated_on: replaced whole") << QJsonValue(other) << true << "0000"
                                                          << "new@b.bg"
                                                          << "Варна";

    // Five forms of no activation. Each has to lead to an update, seen by the pin staying 1111
    // although the record says 0000, while email and town do change.
    const struct {
        const char* name;
        QJsonValue activatedOn;
    } noActivation[] = {{"activated_on empty", QStringLiteral("")},
                        {"activated_on zero", 0},
                        {"activated_on false", false},
                        {"activated_on null", QJsonValue()},
                        {"activated_on missing", QJsonValue(QJsonValue::Undefined)}};
    for (const auto& variant : noActivation) {
        QJsonObject update = other;
        // Undefined marks the case where the key itself is absent. A null value is different: it
        // stays in the record as a key holding null.
        if (variant.activatedOn.isUndefined())
            update.remove(QStringLiteral("activated_on"));
        else
            update.insert(QStringLiteral("activated_on"), variant.activatedOn);
        // An update never writes the pin.
        QTest::newRow(variant.name) << QJsonValue(update) << true << "1111"
                                    << "new@b.bg"
                                    << "Варна";
    }

    // An activation date without a pin is not enough to replace the member. The other fields are
    // still written and the stored 1111 survives.
    QJsonObject noPin = other;
    noPin.remove(QStringLiteral("pin"));
    QTest::newRow("pin missing") << QJsonValue(noPin) << true << "1111"
                                 << "new@b.bg"
                                 << "Варна";
    // What the record leaves out stays as stored: only what it carries is written.
    QTest::newRow("only the e-mail sent") << json(R"({"email":"new@b.bg"})") << true << "1111"
                                          << "new@b.bg"
                                          << "София";
    // Here only the town and the form of gender, text "1" against the number 1, differ from the
    // stored member. The town stays as it was, though the rows above write it when the email
    // differs too.
    QJsonObject unchanged = storedMember();
    unchanged.remove(QStringLiteral("activated_on"));
    unchanged.insert(QStringLiteral("town"), QStringLiteral("Пловдив"));
    unchanged.insert(QStringLiteral("gender"), QStringLiteral("1"));
    QTest::newRow("only uncompared fields differ") << QJsonValue(unchanged) << true << "1111"
                                                   << "a@b.bg"
                                                   << "София";
    // Null, an absent value and an empty list report success and leave the member alone. A text,
    // bare or inside a list, reports failure and also changes nothing.
    QTest::newRow("null") << json("null") << true << "1111"
                          << "a@b.bg"
                          << "София";
    QTest::newRow("missing") << missing << true << "1111"
                             << "a@b.bg"
                             << "София";
    QTest::newRow("text") << json("\"member\"") << false << "1111"
                          << "a@b.bg"
                          << "София";
    // A server that answers with its rows sends the member as a list of one.
    QTest::newRow("list of one record") << QJsonValue(QJsonArray{other}) << true << "0000"
                                        << "new@b.bg"
                                        << "Варна";
    QTest::newRow("empty list") << json("[]") << true << "1111"
                                << "a@b.bg"
                                << "София";
    QTest::newRow("list holding a text")
        << QJsonValue(QJsonArray{QStringLiteral("member")}) << false << "1111"
        << "a@b.bg"
        << "София";
}

void TestMemberSync::replacesOrUpdatesTheMember() {
    QFETCH(QJsonValue, record);
    QFETCH(bool, ok);
    QFETCH(QString, pin);
    QFETCH(QString, email);
    QFETCH(QString, town);
    // The starting member carries both a pin and activated_on, so it can be stored in the empty
    // table. If this step failed, the rows that expect no change would have nothing to compare.
    Completions first;
    ManageUserDetailsDB(context(), storedMember(), first.callback());
    QCOMPARE(first.calls, QList<bool>{true});

    Completions done;
    ManageUserDetailsDB(context(), record, done.callback());
    // Comparing the whole list checks two things at once: the result, and that it was reported
    // exactly once by the time the call returned.
    QCOMPARE(done.calls, QList<bool>{ok});
    const QList<Row> members = rows(context(), LocalDBQueries::selectAllUserDetails());
    QCOMPARE(members.size(), 1);
    QCOMPARE(field(members.constFirst(), "pin"), pin);
    QCOMPARE(field(members.constFirst(), "email"), email);
    QCOMPARE(field(members.constFirst(), "dob"), QStringLiteral("1990-05-01"));
    QCOMPARE(field(members.constFirst(), "first_name"), QStringLiteral("Иван"));
    const RowList towns = _db->select(Statement{QStringLiteral("SELECT town FROM users"), {}, true, {}});
    // The select gives an optional, so it has to hold a value before the next line reads through
    // it.
    QVERIFY(towns);
    QCOMPARE(field(towns->constFirst(), "town"), town);
}

// With no member stored, a record lacking activated_on has nothing to update. It must report
// failure once and must not insert a row.
void TestMemberSync::updateNeedsAStoredMember() {
    QJsonObject update = storedMember();
    update.remove(QStringLiteral("activated_on"));
    Completions done;
    ManageUserDetailsDB(context(), update, done.callback());
    QCOMPARE(done.calls, QList<bool>{false});
    QVERIFY(rows(context(), LocalDBQueries::selectAllUserDetails()).isEmpty());
}

void TestMemberSync::storesTheDeviceNumber_data() {
    QTest::addColumn<bool>("appRow");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one record") << true << json(R"({"device_number":"D-42"})") << true << "D-42";
    // Records are applied in list order, so D-2 replaces D-1, and the unrelated key x does no
    // harm.
    QTest::newRow("list: the last wins")
        << true << json(R"([{"device_number":"D-1"},{"device_number":"D-2","x":1}])") << true << "D-2";
    // D-0 is the number the test seeds. Expecting it here means that a value with nothing in it
    // counts as success and does not clear the stored number.
    QTest::newRow("missing") << true << missing << true << "D-0";
    QTest::newRow("null") << true << json("null") << true << "D-0";
    QTest::newRow("empty list") << true << json("[]") << true << "D-0";
    QTest::newRow("no app row yet") << false << json(R"({"device_number":"D-42"})") << true << QString();
    // The number alone, not wrapped in a record, is the number all the same.
    QTest::newRow("bare number") << true << json("42") << true << "42";
    QTest::newRow("bare text") << true << json("\"D-42\"") << true << "D-42";
    QTest::newRow("list holding a bare number")
        << true << json(R"([{"device_number":"D-1"},5])") << true << "5";
    QTest::newRow("true") << true << json("true") << false << "D-0";
    // The valid D-1 comes first, yet D-0 is expected, so one unusable entry keeps the whole list
    // from taking effect.
    QTest::newRow("list holding a list")
        << true << json(R"([{"device_number":"D-1"},[5]])") << false << "D-0";
}

void TestMemberSync::storesTheDeviceNumber() {
    QFETCH(bool, appRow);
    QFETCH(QJsonValue, value);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    if (appRow) {
        seed(context(),
             {{{QStringLiteral("regID"), 1},
               {QStringLiteral("OS"), QStringLiteral("Android")},
               {QStringLiteral("appVersion"), QStringLiteral("1.0.0")},
               {QStringLiteral("device_number"), QStringLiteral("D-0")}}},
             LocalDBQueries::insertInAppDetails());
    }

    Completions done;
    UpdateDeviceNumber(context(), value, done.callback());
    QCOMPARE(done.calls, QList<bool>{ok});
    const QList<Row> app = rows(context(), LocalDBQueries::selectAppDetails());
    // Without an app row the table must still be empty afterwards: the write reports success but
    // does not create a row.
    QCOMPARE(app.isEmpty(), !appRow);
    if (appRow)
        QCOMPARE(field(app.constFirst(), "device_number"), stored);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMemberSync)
#include "tst_membersync.moc"
