// SPDX-License-Identifier: GPL-3.0-or-later
#include "LooseValue.h"
#include "RecordRules.h"
#include "RowIndex.h"
#include "ServerSection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// For the text 3 the parsed document is {"v":3}, and the value under "v" is returned. Text that
// does not parse gives an empty object and so an undefined value: a typo in a data table would
// pass for a missing value instead of raising an error.
QJsonValue json(const char* text) {
    // Wrapped so that bare values (numbers, texts, null) parse too.
    const QByteArray wrapped = QByteArray("{\"v\":") + text + '}';
    return QJsonDocument::fromJson(wrapped).object().value(QStringLiteral("v"));
}

// The rules the value tables are written for: a key, a text and a number.
RecordRules::Rules valueRules() {
    // The order counts: checkedValues() gives each row's values in the order of the rules, so
    // index 0 is the id, 1 the title and 2 the price.
    return {{QStringLiteral("id"), RecordRules::Kind::Key},
            {QStringLiteral("title"), RecordRules::Kind::Text},
            {QStringLiteral("price"), RecordRules::Kind::Number}};
}

} // namespace

// How server values are read and matched before anything reaches the database.
class TestServerSection : public QObject {
    Q_OBJECT

private slots:
    void looseEquality_data();
    void looseEquality();
    void firstAndLastRowByKey();
    void idLists_data();
    void idLists();
    void idListsWithOtherItems_data();
    void idListsWithOtherItems();
    void sectionShapes_data();
    void sectionShapes();
    void recordsAreCutToTheStatement();
    void flagsHoldValues_data();
    void flagsHoldValues();
    void valuesFollowEachRecordsFields_data();
    void valuesFollowEachRecordsFields();
    // Shares the table of the test above, so a row added there runs through both ways of handing a
    // section over.
    void takenSectionGivesTheSameValues_data() { valuesFollowEachRecordsFields_data(); }
    void takenSectionGivesTheSameValues();
};

// The table sets three rules: a number and a text match when the text reads as that number, two
// texts match only when identical, and null matches nothing but null.
void TestServerSection::looseEquality_data() {
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same integer") << QVariant(qint64(5)) << QVariant(5) << true;
    QTest::newRow("integer and real") << QVariant(qint64(5)) << QVariant(5.0) << true;
    QTest::newRow("different numbers") << QVariant(5) << QVariant(6) << false;
    QTest::newRow("real and real") << QVariant(2.5) << QVariant(2.5) << true;
    QTest::newRow("number and its text") << QVariant(5) << QVariant(QStringLiteral("5")) << true;
    // The text is compared by its numeric value, so the trailing zero does not matter: "12.50"
    // reads as 12.5.
    QTest::newRow("real and its text") << QVariant(12.5) << QVariant(QStringLiteral("12.50")) << true;
    QTest::newRow("number and other text") << QVariant(5) << QVariant(QStringLiteral("6")) << false;
    QTest::newRow("number and word") << QVariant(5) << QVariant(QStringLiteral("five")) << false;
    QTest::newRow("same text") << QVariant(QStringLiteral("Хеликон")) << QVariant(QStringLiteral("Хеликон"))
                               << true;
    QTest::newRow("other text") << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("A")) << false;
    // Two texts are never read as numbers. Equality is therefore not transitive: a number can
    // equal two texts that differ from each other, so code must not chain these comparisons.
    QTest::newRow("two texts of one number")
        << QVariant(QStringLiteral("5")) << QVariant(QStringLiteral("5.0")) << false;
    // Null comes in two forms: a QVariant without a type, and one of type nullptr_t, which is what
    // a JSON null turns into.
    QTest::newRow("both null") << QVariant() << QVariant(QMetaType::fromType<std::nullptr_t>()) << true;
    // A null QString inside a variant counts as an empty text, not as a null value.
    QTest::newRow("null and empty text") << QVariant() << QVariant(QString()) << false;
    QTest::newRow("null and zero") << QVariant() << QVariant(0) << false;
    QTest::newRow("true and one") << QVariant(true) << QVariant(1) << true;
}

void TestServerSection::looseEquality() {
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, equal);
    QCOMPARE(LooseValue::equal(a, b), equal);
    // Swapped arguments must give the same answer, so callers need not care which side came from
    // the server.
    QCOMPARE(LooseValue::equal(b, a), equal);
    // Equal values have to share a key, or a look-up by key would miss them. The reverse is not
    // asked for: values that share a key may still be unequal, so a key match alone does not
    // settle equality.
    if (equal)
        QVERIFY(LooseValue::keyOf(a) == LooseValue::keyOf(b));
}

void TestServerSection::firstAndLastRowByKey() {
    // The field n is the row's place, counted from 1, so each check below can tell which row was
    // found. The keys are an integer, a text, a real and a null.
    const QList<QVariantMap> rows = {
        {{QStringLiteral("k"), 7}, {QStringLiteral("n"), 1}},
        {{QStringLiteral("k"), QStringLiteral("7.0")}, {QStringLiteral("n"), 2}},
        {{QStringLiteral("k"), 7.0}, {QStringLiteral("n"), 3}},
        {{QStringLiteral("k"), QVariant()}, {QStringLiteral("n"), 4}},
    };
    const RowIndex index(rows, QStringLiteral("k"));
    // The text key finds a row whose key is the number 7, since a number and its text are equal.
    QCOMPARE(index.first(QStringLiteral("7"))->value(QStringLiteral("n")), QVariant(1));
    // "7" and "7.0" are two texts, so the text key only finds the number rows.
    QCOMPARE(index.last(QStringLiteral("7"))->value(QStringLiteral("n")), QVariant(3));
    QCOMPARE(index.last(7)->value(QStringLiteral("n")), QVariant(3));
    // Null is a key like any other here and finds the row whose own key is null.
    QCOMPARE(index.first(QVariant())->value(QStringLiteral("n")), QVariant(4));
    // A key that no row holds gives a result that tests as false, so callers have to check it
    // before they dereference it.
    QVERIFY(!index.first(8));
}

void TestServerSection::idLists_data() {
    QTest::addColumn<QJsonValue>("idList");
    QTest::addColumn<QVariantList>("ids");
    const QVariantList oneTwoThree = {qint64(1), qint64(2), qint64(3)};
    QTest::newRow("comma text") << json("\"1,2,3\"") << oneTwoThree;
    QTest::newRow("comma text with spaces") << json("\" 1, 2 ,3 \"") << oneTwoThree;
    QTest::newRow("array") << json("[1,2,3]") << oneTwoThree;
    // Texts inside an array are turned into integers, so both notations give the same list.
    QTest::newRow("array of texts") << json("[\"1\",\"2\",\"3\"]") << oneTwoThree;
    QTest::newRow("single integer") << json("7") << QVariantList{qint64(7)};
    QTest::newRow("single integer text") << json("\"7\"") << QVariantList{qint64(7)};
    // A missing list, null, an empty text and an empty array all come back as no ids. The result
    // alone cannot tell them apart.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QVariantList();
    QTest::newRow("null") << json("null") << QVariantList();
    QTest::newRow("empty text") << json("\"\"") << QVariantList();
    QTest::newRow("empty array") << json("[]") << QVariantList();
}

void TestServerSection::idLists() {
    QFETCH(QJsonValue, idList);
    QFETCH(QVariantList, ids);
    QCOMPARE(ServerSection::ids(idList), ids);
}

void TestServerSection::idListsWithOtherItems_data() {
    QTest::addColumn<QJsonValue>("idList");
    QTest::newRow("word in text") << json("\"1,x,3\"");
    // The gap between two commas counts as an item of its own; dropping it would turn a damaged
    // list into the valid looking 1, 3.
    QTest::newRow("empty piece") << json("\"1,,3\"");
    QTest::newRow("real in text") << json("\"1,2.5\"");
    QTest::newRow("word in array") << json("[1,\"x\"]");
    QTest::newRow("real in array") << json("[1,2.5]");
    QTest::newRow("null in array") << json("[1,null]");
    QTest::newRow("object in array") << json("[1,{}]");
    QTest::newRow("object") << json("{\"id\":1}");
    QTest::newRow("true") << json("true");
}

// Such a list must reach the statement with an item that is no integer, so it is refused.
void TestServerSection::idListsWithOtherItems() {
    QFETCH(QJsonValue, idList);
    const QVariantList ids = ServerSection::ids(idList);
    // An item is bad when it is not held as a 64-bit integer and its text does not read as one
    // either. In "1,x,3" the item "x" fails both and satisfies the check. An empty result has no
    // item to satisfy it, so a list that was silently dropped fails this test as well.
    QVERIFY(std::any_of(ids.cbegin(), ids.cend(), [](const QVariant& id) {
        bool ok = false;
        id.toString().toLongLong(&ok);
        return id.typeId() != QMetaType::LongLong && !ok;
    }));
}

void TestServerSection::sectionShapes_data() {
    QTest::addColumn<QJsonValue>("section");
    QTest::addColumn<int>("count"); // -1: refused
    QTest::newRow("array of objects") << json(R"([{"id":1},{"id":2}])") << 2;
    // One object without an array around it is taken as a section of one record.
    QTest::newRow("single object") << json(R"({"id":1})") << 1;
    QTest::newRow("empty array") << json("[]") << 0;
    QTest::newRow("null") << json("null") << 0;
    // No section at all is accepted as zero records, which is different from a refusal.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
    QTest::newRow("text") << json("\"[{}]\"") << -1;
    QTest::newRow("number") << json("3") << -1;
    QTest::newRow("true") << json("true") << -1;
    // A single bad element refuses the whole section; the good record before it is not returned on
    // its own.
    QTest::newRow("array holding a text") << json(R"([{"id":1},"x"])") << -1;
    QTest::newRow("array holding null") << json(R"([{"id":1},null])") << -1;
    QTest::newRow("field holding an object") << json(R"([{"id":{"a":1}}])") << -1;
    QTest::newRow("field holding an array") << json(R"([{"id":[1]}])") << -1;
    // Only fields that the caller names must hold plain values. The test names just "id", so the
    // object under "extra" does no harm, while the same object under "id" is refused two rows up.
    QTest::newRow("stray field holding an object") << json(R"([{"id":1,"extra":{"a":1}}])") << 1;
}

void TestServerSection::sectionShapes() {
    QFETCH(QJsonValue, section);
    QFETCH(int, count);
    const auto records = ServerSection::records(section, {QStringLiteral("id")});
    // A refusal is an empty optional, and zero records is a filled one with an empty list; the
    // count column keeps them apart as -1 and 0.
    QCOMPARE(records.has_value(), count >= 0);
    if (records)
        QCOMPARE(records->size(), count);
}

void TestServerSection::recordsAreCutToTheStatement() {
    const auto records = ServerSection::records(
        json(R"({"store_id":4,"store_name":"Лист","extra":true})"),
        {QStringLiteral("store_id"), QStringLiteral("store_name"), QStringLiteral("merchant_id")});
    QVERIFY(records);
    const QVariantMap record = records->constFirst();
    // QVariantMap keeps its keys sorted, so they are expected in alphabetical order and not in the
    // order of the names passed in. The field "extra" was not asked for and is gone; "merchant_id"
    // was asked for and is present although the server did not send it.
    QCOMPARE(record.keys(), (QStringList{QStringLiteral("merchant_id"), QStringLiteral("store_id"),
                                         QStringLiteral("store_name")}));
    // A field the server left out is there as null, so a statement that binds every name still
    // finds a value for it.
    QVERIFY(record.value(QStringLiteral("merchant_id")).isNull());
    QCOMPARE(record.value(QStringLiteral("store_id")), QVariant(qint64(4)));
}

void TestServerSection::flagsHoldValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("holds");
    QTest::newRow("text") << QVariant(QStringLiteral("2020-01-01")) << true;
    // A text is judged by whether it is empty and never by its numeric value, so "0000" and "0"
    // hold a value while the number 0 does not.
    QTest::newRow("zeros pin") << QVariant(QStringLiteral("0000")) << true;
    QTest::newRow("zero text") << QVariant(QStringLiteral("0")) << true;
    QTest::newRow("number") << QVariant(1234) << true;
    QTest::newRow("empty text") << QVariant(QString()) << false;
    QTest::newRow("zero") << QVariant(0) << false;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("null") << QVariant() << false;
}

void TestServerSection::flagsHoldValues() {
    QFETCH(QVariant, value);
    QFETCH(bool, holds);
    QCOMPARE(LooseValue::holdsValue(value), holds);
}

// Records of one section read in one pass give each rule's value as a look-up by name
// would, whatever fields each record carries and wherever they sit among the others.
void TestServerSection::valuesFollowEachRecordsFields_data() {
    // The section travels as text, so each test parses copies of its own and decides for itself
    // who else holds the data.
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the same fields in every record")
        << QByteArray(R"([{"id":1,"title":"a","price":2.5},{"id":2,"title":"b","price":3}])") << true;
    // QJsonObject sorts its fields by name, so "extra" comes before "id" and shifts the rest. The
    // id is field 0 in the first record, 1 in the second and 0 again in the third. Positions
    // remembered from one record must not be trusted for the next.
    QTest::newRow("fields moved by another one")
        << QByteArray(R"([{"id":1,"title":"a"},{"extra":1,"id":2,"price":4,"title":"b"},{"id":3}])") << true;
    QTest::newRow("a field left out by a later record")
        << QByteArray(R"([{"id":1,"title":"a","price":1},{"id":2,"price":null}])") << true;
    // The rules differ on absence: a record without its key refuses the whole section, while a
    // missing title or price merely gives null.
    QTest::newRow("a key left out by a later record")
        << QByteArray(R"([{"id":1,"title":"a"},{"title":"b"}])") << false;
    // In sorted order the first record is aaa, id and the second is id, price. The bad price sits
    // at position 1, where the record before had "id", so the check must go by the field's name.
    // The array under "aaa" is no reason for refusal, as no rule names it.
    QTest::newRow("a breaking value where the record before had a rule's field")
        << QByteArray(R"([{"aaa":[1],"id":1},{"id":2,"price":"abc"}])") << false;
    // Here position 1 held "zz", which no rule names. Skipping that position in the second record
    // would let "abc" through as a price.
    QTest::newRow("a breaking value where the record before had another field")
        << QByteArray(R"([{"id":1,"zz":"x"},{"id":2,"price":"abc"}])") << false;
    QTest::newRow("an array in a field no rule names") << QByteArray(R"([{"id":1,"tags":[1,2]}])") << true;
    QTest::newRow("an object in a rule's field") << QByteArray(R"([{"id":1,"title":{"x":1}}])") << false;
    // Names match exactly: "Title" and "títle" are not "title", so the first record has no title
    // and gives null for it.
    QTest::newRow("names that differ in case or script")
        << QByteArray(R"([{"ID":1,"id":2,"Title":"x","títle":"y"},{"id":3,"title":"z"}])") << true;
    // The values stay as they were sent: the price is expected as the text "12.50" and the key as
    // the text "7", not as numbers.
    QTest::newRow("a single record") << QByteArray(R"({"price":"12.50","id":"7"})") << true;
}

void TestServerSection::valuesFollowEachRecordsFields() {
    QFETCH(QByteArray, section);
    QFETCH(bool, accepted);
    const RecordRules::Rules rules = valueRules();
    const QJsonValue value = json(section.constData());
    const auto rows = ServerSection::checkedValues(value, rules);
    QCOMPARE(rows.has_value(), accepted);
    if (!accepted)
        return;
    // A single object is wrapped in an array, so the loop below can treat both shapes alike.
    const QJsonArray records = value.isArray() ? value.toArray() : QJsonArray{value};
    QCOMPARE(rows->size(), records.size());
    for (qsizetype r = 0; r < records.size(); ++r) {
        for (qsizetype i = 0; i < rules.size(); ++i) {
            // The expected value comes from a plain look-up by name, slower but independent of
            // where a field sits, and so a fair measure for the one-pass reading.
            const QJsonValue field = records.at(r).toObject().value(rules.at(i).name);
            QCOMPARE(rows->at(r).at(i), field.isUndefined() ? QVariant() : field.toVariant());
        }
    }
}

// A section handed over whole (freed record by record) reads as one only looked at; one still
// held elsewhere is left as it was.
void TestServerSection::takenSectionGivesTheSameValues() {
    QFETCH(QByteArray, section);
    QFETCH(bool, accepted);
    const RecordRules::Rules rules = valueRules();
    const QJsonValue parsed = json(section.constData());
    const auto looked = ServerSection::checkedValues(parsed, rules);

    // Parsed afresh, so no other value holds this data when it is moved in, and it may be taken
    // apart while it is read. It is not used again afterwards.
    QJsonValue alone = json(section.constData());
    const auto taken = ServerSection::checkedValues(std::move(alone), rules);
    QCOMPARE(taken.has_value(), accepted);
    // The optionals are compared whole, so refused sections are covered too: both must then be
    // empty.
    QCOMPARE(taken, looked);

    const QJsonValue kept = json(section.constData());
    // Qt's JSON values share their data when copied, so after this line kept and shared refer to
    // the same section. Moving shared away does not make it the only holder.
    QJsonValue shared = kept;
    QCOMPARE(ServerSection::checkedValues(std::move(shared), rules), looked);
    // The comparison is with parsed, which came from a separate parse and shares nothing with
    // kept, so a change made through shared would show up here.
    QCOMPARE(kept, parsed);
}

QTEST_GUILESS_MAIN(TestServerSection)
#include "tst_serversection.moc"
