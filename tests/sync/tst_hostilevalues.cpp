// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManageUserDetailsDB.h"
#include "ServerCommands.h"
#include "SyncChains.h"
#include "SyncKinds.h"
#include "SyncTransaction.h"

#include "TestDatabase.h"

#include <QJsonArray>

using namespace SyncTest;

namespace {

// Sends the synchronisers records with one unsuitable or borderline field and checks that a
// refused record changes nothing while an accepted one is stored. Sections are covered by crossing
// lists of probe values with table fields; the member's row is tested on both the sign-in and the
// update path; the last test expects a sign-in without a usable member to fail as a whole. The
// first two tests store a valid record, take a copy of the rows, apply the probe and compare. An
// undefined value stands for an absent field throughout: with() removes the field when it gets
// one.
const QJsonValue removed = QJsonValue(QJsonValue::Undefined); // the field left out

// Decodes UTF-8, which the Cyrillic fixtures need, and stops at the first zero byte. Strings with
// an embedded NUL are therefore put together from two parts around a QChar.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// A complete record that is accepted as it stands, so when a test alters one field, that field
// decides the outcome.
QJsonObject member() {
    return json(R"({"user_id":7,"phone_number":"888123456","pin":"1111","dob":"1990-05-01","email":"a@b.bg",
                    "first_name":"Иван","last_name":"Петров","chip_id":"C1","country_code":"359","gender":1,
                    "town":"София","merchant_id":null,"store_id":null,"activated_on":"2020-01-01",
                    "last_update":"2020-01-01 10:00:00","status":1})")
        .toObject();
}

// Works on its own copy of the record, so calls can be nested to change several fields, as the
// sign-in data does to drop both pin and activated_on.
QJsonObject with(QJsonObject record, const QString& field, const QJsonValue& value) {
    if (value.isUndefined())
        record.remove(field);
    else
        record.insert(field, value);
    return record;
}

// The stored member's row, whole.
Row memberRow(const AppContext& context) {
    const QList<Row> found = rows(context, {s("SELECT * FROM users"), {}, true, {}});
    // An empty Row stands for no stored member, so losing the row shows up as a difference from
    // the copy taken before.
    return found.isEmpty() ? Row() : found.first();
}

// field is null in the section lists, where the table of sections supplies the name and one list
// serves many columns. The member probes set it themselves.
struct Probe {
    const char* field;
    QJsonValue value;
    bool accepted;
};

} // namespace

// Every stored server value is checked first: a record holding what its field may not hold
// fails its section and changes nothing, like a malformed section.
class TestHostileValues : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every data row, so each probe starts from a new
    // database.
    void init() { _db = std::make_unique<TestDatabase>(); }
    void cleanup() { _db.reset(); }

    void sectionRefusesTheRecord_data();
    void sectionRefusesTheRecord();
    void memberKeepsItsRow_data();
    void memberKeepsItsRow();
    void signInNeedsAMember_data();
    void signInNeedsAMember();

private:
    std::unique_ptr<TestDatabase> _db;
    const AppContext& context() const { return _db->context(); }
};

void TestHostileValues::sectionRefusesTheRecord_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("accepted");

    // The character U+0416 takes two bytes in UTF-8, so 20,000 of them make 40,000 bytes. Counted
    // in bytes, the probes put the limit for a text between 40,000, accepted, and 70,000, refused.
    const QString longText(70000, QLatin1Char('x'));
    const QString cyrillic40k(20000, QChar(0x0416)); // 40,000 bytes of UTF-8
    const QString cyrillic80k(40000, QChar(0x0416)); // 80,000 bytes
    const QString nul = s("a") + QChar(u'\0') + s("b");
    // A key must be a whole number that fits 64 bits. The text "77" and the number 77.0 both count
    // as 77, while 1.5 has a fraction and 1e300 is far too large. Null is refused here, though the
    // text, number and integer lists accept it.
    const QList<Probe> keyProbes = {
        {nullptr, QJsonValue(), false},  {nullptr, removed, false}, {nullptr, true, false},
        {nullptr, s("abc"), false},      {nullptr, 1.5, false},     {nullptr, QJsonObject(), false},
        {nullptr, QJsonArray{3}, false}, {nullptr, 1e300, false},   {nullptr, s("77"), true},
        {nullptr, 77.0, true},
    };
    // Other JSON types are not converted: the number 5 is refused and does not become the text
    // "5".
    const QList<Probe> textProbes = {
        {nullptr, 5, false},
        {nullptr, true, false},
        {nullptr, QJsonObject(), false},
        {nullptr, QJsonArray(), false},
        {nullptr, nul, false},
        {nullptr, longText, false},
        {nullptr, cyrillic80k, false},
        {nullptr, cyrillic40k, true},
        {nullptr, QJsonValue(), true},
    };
    // Numeric text such as "12.50" passes for a number, but true does not pass for 1.
    const QList<Probe> numberProbes = {
        {nullptr, true, false},      {nullptr, s("x"), false},      {nullptr, QJsonObject(), false},
        {nullptr, s("12.50"), true}, {nullptr, QJsonValue(), true},
    };
    const QList<Probe> integerProbes = {
        {nullptr, true, false},         {nullptr, 1.5, false},         {nullptr, s("x"), false},
        {nullptr, QJsonArray(), false}, {nullptr, QJsonValue(), true},
    };
    // A plain day and a full time with an offset are both accepted. The probe ending in NUL starts
    // with a valid date, so it catches a check that stops reading at the zero.
    const QList<Probe> dateProbes = {
        {nullptr, s("yesterday"), false},
        {nullptr, 5, false},
        {nullptr, QString(s("2024-03-01") + QChar(u'\0')), false},
        {nullptr, s("2024-03-01"), true},
        {nullptr, s("2024-03-01T10:00:00+02:00"), true},
    };
    // Here true is a proper value, unlike in the number and integer lists, but a fraction is still
    // refused.
    const QList<Probe> flagProbes = {{nullptr, true, true}, {nullptr, s("x"), false}, {nullptr, 0.5, false}};

    struct Section {
        const char* kind;
        QList<QPair<const char*, const QList<Probe>*>> fields;
    };
    // Fields are named as the server sends them, so a discount is probed by merchant_item_id, not
    // by the local product_id.
    const QList<Section> sections = {
        {"discount_types", {{"id", &keyProbes}, {"title", &textProbes}, {"discount_type", &flagProbes}}},
        {"merchants", {{"merchant_id", &keyProbes}, {"merchant_name", &textProbes}}},
        {"stores", {{"store_id", &keyProbes}, {"store_name", &textProbes}, {"merchant_id", &integerProbes}}},
        {"products",
         {{"merchant_item_id", &keyProbes},
          {"description", &textProbes},
          {"price", &numberProbes},
          {"merchant_id", &integerProbes}}},
        {"mass_discounts",
         {{"discount_id", &keyProbes},
          {"new_price", &numberProbes},
          {"merchant_item_id", &integerProbes},
          {"end_date", &dateProbes},
          {"infinite", &flagProbes}}},
        {"personal_discounts", {{"discount_id", &keyProbes}, {"discount_value", &numberProbes}}},
        {"history",
         {{"sale_id", &keyProbes},
          {"old_price", &numberProbes},
          {"products_count", &integerProbes},
          {"created_at", &dateProbes}}},
    };
    for (const Section& section : sections) {
        for (const auto& [field, probes] : section.fields) {
            for (const Probe& probe : *probes) {
                // A JSON document cannot hold a bare value, so the value is wrapped in an array
                // and 5 is shown as [5]. An undefined value would become null in that array and
                // look like the null probe, so it gets a word of its own.
                const QString shown =
                    probe.value.isUndefined() ? s("missing")
                    : probe.value.isString() && probe.value.toString().size() > 40
                        ? QStringLiteral("%1 characters").arg(probe.value.toString().size())
                        : QString::fromUtf8(
                              QJsonDocument(QJsonArray{probe.value}).toJson(QJsonDocument::Compact))
                              .replace(QChar(u'\0'), s("\\0"));
                QTest::addRow("%s.%s = %s", section.kind, field, qPrintable(shown))
                    << s(section.kind) << s(field) << probe.value << probe.accepted;
            }
        }
    }
}

void TestHostileValues::sectionRefusesTheRecord() {
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(bool, accepted);
    const bool namesAnItem =
        kind == s("mass_discounts") || kind == s("personal_discounts") || kind == s("history");
    // With no products at all, discounts and purchases fail as a section, and then even the valid
    // record would be refused.
    if (namesAnItem)
        SyncKinds::seed(context(), s("products"), {100});
    Completions seeded;
    SyncKinds::run(context(), kind, QJsonArray{SyncKinds::serverRecord(kind, 1, 100)}, missing,
                   seeded.callback());
    QCOMPARE(seeded.calls, QList<bool>{true});
    const QList<Row> before = rows(context(), SyncKinds::selectAll(kind));
    // The first run stamped the table. Clearing that means any stamp found later was made by the
    // run with the probe.
    QVERIFY(_db->exec(s("DELETE FROM db_tbl_update")));

    const QJsonObject probe = with(SyncKinds::serverRecord(kind, 3, 100), field, value);
    Completions done;
    // The valid record 2 goes ahead of the probe in the same section, so a refusal has to keep
    // record 2 out as well.
    SyncKinds::run(context(), kind, QJsonArray{SyncKinds::serverRecord(kind, 2, 100), probe}, missing,
                   done.callback());
    QCOMPARE(done.calls, QList<bool>{accepted});
    if (!accepted) {
        QCOMPARE(rows(context(), SyncKinds::selectAll(kind)), before);
        QCOMPARE(stampedTables(context()), QStringList());
        return;
    }
    // When the probe is the key itself it takes the place of 3: "77" leaves the keys 1, 2 and 77,
    // and a probe on another field leaves 1, 2 and 3.
    const qint64 third = field == SyncKinds::keyOf(kind) ? value.toVariant().toLongLong() : 3;
    QCOMPARE(SyncKinds::storedKeys(context(), kind), (QList<qint64>{1, 2, third}));
}

void TestHostileValues::memberKeepsItsRow_data() {
    QTest::addColumn<bool>("replacing"); // the record carries pin and activated_on
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("accepted");
    const QString fiveMillion(5000000, QLatin1Char('x'));
    const QString nul = s("88812") + QChar(u'\0') + s("3456");
    // The phone number is a text field, so the number 888123456 is refused although its digits are
    // right. The user id is an integer and may also come as the text "8".
    const QList<Probe> probes = {
        {"phone_number", QJsonValue(), false},
        {"phone_number", true, false},
        {"phone_number", 888123456, false},
        {"phone_number", s(""), false},
        {"phone_number", nul, false},
        {"phone_number", QJsonObject(), false},
        {"user_id", s("seven"), false},
        {"user_id", true, false},
        {"user_id", QJsonObject(), false},
        {"first_name", fiveMillion, false},
        {"first_name", 5, false},
        {"first_name", nul, false},
        {"email", QJsonArray(), false},
        {"dob", s("soon"), false},
        {"gender", s("male"), false},
        {"first_name", s("Мариана"), true},
        {"gender", false, true},
        {"user_id", s("8"), true},
    };
    for (const bool replacing : {false, true}) {
        for (const Probe& probe : probes) {
            const QString shown =
                probe.value.isString() && probe.value.toString().size() > 40
                    ? QStringLiteral("%1 characters").arg(probe.value.toString().size())
                    : QString::fromUtf8(QJsonDocument(QJsonArray{probe.value}).toJson(QJsonDocument::Compact))
                          .replace(QChar(u'\0'), s("\\0"));
            QTest::addRow("%s: %s = %s", replacing ? "sign-in" : "update", probe.field, qPrintable(shown))
                << replacing << s(probe.field) << probe.value << probe.accepted;
        }
    }
    // These rows run only as a sign-in. For an update the test strips pin from the record, so a
    // pin probe would never reach the code.
    QTest::newRow("sign-in: pin = true") << true << s("pin") << QJsonValue(true) << false;
    QTest::newRow("sign-in: pin = 1111") << true << s("pin") << QJsonValue(1111) << false;
    QTest::newRow("sign-in: pin with a space") << true << s("pin") << QJsonValue(s("11 11")) << false;
    QTest::newRow("sign-in: phone_number missing") << true << s("phone_number") << removed << false;
}

// A sign-in's member record goes through its synchroniser; an update's through the update
// chain, which goes on with the sections whatever the member's row did.
void TestHostileValues::memberKeepsItsRow() {
    QFETCH(bool, replacing);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(bool, accepted);
    Completions stored;
    ManageUserDetailsDB(context(), member(), stored.callback());
    QCOMPARE(stored.calls, QList<bool>{true});
    const Row before = memberRow(context());

    QJsonObject record = with(member(), field, value);
    // The new address makes an accepted record visible in the row and a partly stored one
    // detectable. When email is the probed field, the probe value stays instead.
    record.insert(s("email"), field == s("email") ? value : QJsonValue(s("new@b.bg")));
    if (!replacing) {
        record.remove(s("pin"));
        record.remove(s("activated_on"));
        SyncTransaction sync(context(), QDateTime());
        // Both calls must succeed even when the member's record is refused, so on this path the
        // refusal shows only in the row compared below.
        QVERIFY(SyncChains::update(sync, DataSet{.userDetails = record}));
        QVERIFY(sync.commit());
    } else {
        Completions done;
        ManageUserDetailsDB(context(), record, done.callback());
        QCOMPARE(done.calls, QList<bool>{accepted});
    }
    const Row after = memberRow(context());
    if (!accepted) {
        QCOMPARE(after, before);
        return;
    }
    QCOMPARE(after.value(s("email")).toString(), s("new@b.bg"));
    QCOMPARE(after.value(s("phone_number")), before.value(s("phone_number")));
    // For an update the record carried no pin, so this shows that the stored one is kept and not
    // cleared.
    QCOMPARE(after.value(s("pin")), before.value(s("pin")));
}

void TestHostileValues::signInNeedsAMember_data() {
    QTest::addColumn<QJsonValue>("userDetails");
    QTest::newRow("no user_details") << removed;
    QTest::newRow("null") << QJsonValue();
    QTest::newRow("empty list") << QJsonValue(QJsonArray());
    // memberKeepsItsRow applies such a record over a stored member and it is accepted; here the
    // users table is empty, so there is no pin to keep.
    QTest::newRow("without pin and activated_on, none stored")
        << QJsonValue(with(with(member(), s("pin"), removed), s("activated_on"), removed));
}

// A reply that leaves no member stored is no sign-in, and nothing of it is kept.
void TestHostileValues::signInNeedsAMember() {
    QFETCH(QJsonValue, userDetails);
    // The merchant is valid by itself, so finding none afterwards shows that the failed sign-in
    // took the good section with it.
    QJsonObject reply{{s("merchants"), QJsonArray{SyncKinds::serverRecord(s("merchants"), 1)}}};
    if (!userDetails.isUndefined())
        reply.insert(s("user_details"), userDetails);
    {
        // The inner block ends the uncommitted transaction before the counts are read.
        SyncTransaction sync(context(), QDateTime());
        QVERIFY(!SyncChains::signIn(sync, ServerCommands::readSignIn(reply, {}), 1, QVariant()));
    }
    QCOMPARE(_db->count(s("users")), 0);
    QCOMPARE(_db->count(s("merchants")), 0);
}

QTEST_GUILESS_MAIN(TestHostileValues)
#include "tst_hostilevalues.moc"
