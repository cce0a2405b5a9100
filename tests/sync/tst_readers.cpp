// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetDBTblLastUpdate.h"
#include "GetLocalDBDiscounts.h"
#include "GetUserDetails.h"
#include "KeptDiscountList.h"
#include "LooseValue.h"
#include "ManageUserDetailsDB.h"
#include "SyncTestSupport.h"
#include "SyncTransaction.h"

#include "TestDatabase.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <limits>

using namespace SyncTest;

namespace {

// Seeds a new database for each data row, calls the readers for discount lists, table stamps and
// credentials, and checks what their callbacks deliver. Expected lists come from literal values
// and from formerRule, which filters and titles the stored join independently of the reader. The
// kept-list tests first fill kept_discount_lists through a read or through keepChanged, then
// change the tables or the packed bytes, and read again. Validity depends on the current day, so
// the tests that check it pass a context with a fixed clock.
QVariantMap discount(qint64 id, const QVariant& productId, const QVariant& typeId, const QString& createdAt,
                     const QVariant& endDate, int infinite = 0) {
    return {{QStringLiteral("discount_id"), id},    {QStringLiteral("product_id"), productId},
            {QStringLiteral("new_price"), 8.5},     {QStringLiteral("discount_type_id"), typeId},
            {QStringLiteral("discount_value"), 15}, {QStringLiteral("created_at"), createdAt},
            {QStringLiteral("end_date"), endDate},  {QStringLiteral("infinite"), infinite}};
}

// The delivered rows as maps of their fields.
RowList asMaps(const DiscountList& found) {
    // An absent list has to remain distinct from one with no rows, because the tests expect the
    // first for an empty table and the second when no stored discount is valid.
    if (!found)
        return std::nullopt;
    QList<Row> maps;
    for (const DiscountRow& row : *found)
        maps.append(row.toMap());
    return maps;
}

// What the reader made of the whole stored join before the rule moved into its statement:
// a text end date after today, and the discount type's title unless the type is 1 or 2.
QList<Row> formerRule(const QList<Row>& stored, const QDate& today) {
    // With year first and padded fields, text order equals date order, so the comparison below
    // needs no date parsing.
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    QList<Row> valid;
    for (Row row : stored) {
        const QVariant endDate = row.value(QStringLiteral("end_date"));
        // A null or numeric end date drops the row, and so does today itself: "2024-03-16" is
        // greater than "2024-03-15", but "2024-03-15" is not.
        if (endDate.typeId() != QMetaType::QString || !(endDate.toString() > day))
            continue;
        const QVariant type = row.value(QStringLiteral("discount_type_id"));
        // Types 1 and 2 keep the title already in the row, which comes from the product. For
        // others the type's title takes its place, and that is null when the join found no such
        // type.
        if (!LooseValue::equal(type, 1) && !LooseValue::equal(type, 2))
            row.insert(QStringLiteral("title"), row.value(QStringLiteral("discount_type_title")));
        // The reader's rows do not carry this helper column, so leaving it in would make the map
        // comparison fail.
        row.remove(QStringLiteral("discount_type_title"));
        // Only the detail shows the description; it reads it for the one row it shows.
        row.remove(QStringLiteral("description"));
        valid.append(row);
    }
    return valid;
}

} // namespace

// What the lists and the sign-in read back.
class TestReaders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void validDiscountsAgainstToday_data();
    void validDiscountsAgainstToday();
    void titlesAndOrder_data();
    void titlesAndOrder();
    void validityAndTitleAsBefore_data();
    void validityAndTitleAsBefore();
    void farEndDateAsBefore();
    void emptyTableIsAbsent();
    void failedDatabaseDeliversNothing();
    void tableStamps();
    void previousCredentials();
    void packedRowsUnpackAsTheyWere();
    void damagedPacksDoNotUnpack_data();
    void damagedPacksDoNotUnpack();
    void keptListFollowsEveryWrite_data();
    void keptListFollowsEveryWrite();
    void keptListNotTrustedWithoutItsTriggers_data();
    void keptListNotTrustedWithoutItsTriggers();
    void wrongKeptListsAreReadFromTheTables_data();
    void wrongKeptListsAreReadFromTheTables();
    void keepingGivesWayToAWriter();
    void changedListsAreKept();

private:
    // A product, three discount types and both discount tables, as a merge leaves them.
    void seedLists();
    qint64 kept(DiscountTable table);
    // Rebuilt by init for each data row. context(), kept() and seedLists() work on this database,
    // so they can be used only while a test runs.
    std::unique_ptr<TestDatabase> _db;
    const AppContext& context() const { return _db->context(); }
    AppContext on(const QDate& today) const;
};

void TestReaders::init() {
    _db = std::make_unique<TestDatabase>();
}

void TestReaders::cleanup() {
    _db.reset();
}

AppContext TestReaders::on(const QDate& today) const {
    AppContext at = context();
    // The clock stands at the last second of the day, so a discount ending today is judged at its
    // latest moment. The date is captured by value and the context is a copy, so the database's
    // own context keeps its clock.
    at.now = [today] { return QDateTime(today, QTime(23, 59, 59)); };
    return at;
}

void TestReaders::validDiscountsAgainstToday_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QVariant>("endDate");
    QTest::addColumn<int>("infinite");
    QTest::addColumn<bool>("listed");
    const QDate today(2024, 3, 15);
    QTest::newRow("ends tomorrow") << today << QVariant(QStringLiteral("2024-03-16")) << 0 << true;
    QTest::newRow("ends today") << today << QVariant(QStringLiteral("2024-03-15")) << 0 << false;
    QTest::newRow("ended yesterday") << today << QVariant(QStringLiteral("2024-03-14")) << 0 << false;
    // Compared as plain text, "2024-03-15 18:00:00" would be greater than "2024-03-15" and the row
    // would be listed. Only the date part may count.
    QTest::newRow("ends today, stored with a time")
        << today << QVariant(QStringLiteral("2024-03-15 18:00:00")) << 0 << false;
    // These two rows cross from a one-digit month to a two-digit one. Without zero padding,
    // "2024-9-30" would sort after "2024-10-2" and the ended discount would show.
    QTest::newRow("October: ended in September")
        << QDate(2024, 10, 2) << QVariant(QStringLiteral("2024-09-30")) << 0 << false;
    QTest::newRow("September: ends in October")
        << QDate(2024, 9, 30) << QVariant(QStringLiteral("2024-10-01")) << 0 << true;
    QTest::newRow("first of a month")
        << QDate(2024, 1, 1) << QVariant(QStringLiteral("2024-01-02")) << 0 << true;
    // The infinite flag does not replace an end date: the row without one is left out, and the
    // next is listed because it ends in 2030.
    QTest::newRow("infinite without an end") << today << QVariant() << 1 << false;
    QTest::newRow("infinite, ends later") << today << QVariant(QStringLiteral("2030-01-01")) << 1 << true;
}

void TestReaders::validDiscountsAgainstToday() {
    QFETCH(QDate, today);
    QFETCH(QVariant, endDate);
    QFETCH(int, infinite);
    QFETCH(bool, listed);
    // The discount has no product, so these rows also show that a missing product does not keep a
    // valid discount off the list.
    seed(context(), {discount(1, QVariant(), 1, QStringLiteral("2024-01-01 10:00:00"), endDate, infinite)},
         LocalDBQueries::insertInPersonalDiscounts());

    QList<RowList> delivered;
    GetLocalDBDiscounts(on(today), DiscountTable::Personal,
                        [&delivered](const DiscountList& found) { delivered.append(asMaps(found)); });
    // Each delivery is appended, so this catches a callback called twice as well as one not
    // called.
    QCOMPARE(delivered.size(), 1);
    // The table holds a row, so the list must be present even when that row is not valid. In that
    // case it is empty, not absent.
    QVERIFY(delivered.constFirst().has_value());
    QCOMPARE(delivered.constFirst()->size(), listed ? 1 : 0);
}

void TestReaders::titlesAndOrder_data() {
    QTest::addColumn<int>("table");
    QTest::newRow("mass") << int(DiscountTable::Mass);
    QTest::newRow("personal") << int(DiscountTable::Personal);
}

void TestReaders::titlesAndOrder() {
    QFETCH(int, table);
    const auto discountTable = DiscountTable(table);
    seed(context(),
         {{{QStringLiteral("merchant_item_id"), 10},
           {QStringLiteral("title"), QStringLiteral("Под игото")},
           {QStringLiteral("author"), QStringLiteral("Иван Вазов")},
           {QStringLiteral("description"), QVariant()},
           {QStringLiteral("price"), 20.0},
           {QStringLiteral("merchant_id"), 1}}},
         LocalDBQueries::insertInProducts());
    // The seed gives no id for the product, only merchant_item_id 10, so the id the discounts
    // refer to is read back from the table.
    const QVariant product =
        rows(context(), LocalDBQueries::selectAllProductsIDs()).constFirst().value(QStringLiteral("id"));
    seed(context(),
         {{{QStringLiteral("id"), 1},
           {QStringLiteral("discount_type"), 1},
           {QStringLiteral("title"), QStringLiteral("Сума")}},
          {{QStringLiteral("id"), 2},
           {QStringLiteral("discount_type"), 0},
           {QStringLiteral("title"), QStringLiteral("Процент")}},
          {{QStringLiteral("id"), 3},
           {QStringLiteral("discount_type"), 0},
           {QStringLiteral("title"), QStringLiteral("Книга на седмицата")}}},
         LocalDBQueries::insertInDiscountTypes());
    const QString end = QStringLiteral("2030-01-01");
    // Discounts 2 and 3 share a creation time to test the tie, 4 names type 9, which is not
    // seeded, and 5 ended before the day used below.
    seed(context(),
         {discount(1, product, 1, QStringLiteral("2024-03-01 10:00:00"), end),
          discount(2, product, 2, QStringLiteral("2024-03-02 10:00:00"), end),
          discount(3, product, 3, QStringLiteral("2024-03-02 10:00:00"), end),
          discount(4, product, 9, QStringLiteral("2024-02-01 10:00:00"), end),
          discount(5, QVariant(), 3, QStringLiteral("2024-01-01 10:00:00"), QStringLiteral("2024-01-31"))},
         discountTable == DiscountTable::Mass ? LocalDBQueries::insertInMassDiscounts()
                                              : LocalDBQueries::insertInPersonalDiscounts());

    RowList delivered;
    GetLocalDBDiscounts(on(QDate(2024, 3, 15)), discountTable,
                        [&delivered](const DiscountList& found) { delivered = asMaps(found); });
    QVERIFY(delivered);
    // The newest creation time comes first, and of the two from 2024-03-02 the higher id leads: 3,
    // 2, then 1 from 1 March and 4 from 1 February. Discount 5 has ended and is missing.
    QCOMPARE(column(*delivered, QStringLiteral("discount_id")),
             (QVariantList{qint64(3), qint64(2), qint64(1), qint64(4)}));
    // In the same order: type 3 shows its own title, types 2 and 1 show the book's, and the
    // unknown type 9 leaves a null title.
    QCOMPARE(column(*delivered, QStringLiteral("title")),
             (QVariantList{QStringLiteral("Книга на седмицата"), QStringLiteral("Под игото"),
                           QStringLiteral("Под игото"), QVariant()}));
    for (const Row& row : *delivered)
        QVERIFY(!row.contains(QStringLiteral("discount_type_title")));
    QCOMPARE(delivered->constFirst().value(QStringLiteral("author")).toString(),
             QStringLiteral("Иван Вазов"));
    // The old price is the product's 20.0, not the discount's own new_price of 8.5.
    QCOMPARE(delivered->constFirst().value(QStringLiteral("old_price")).toDouble(), 20.0);
}

// The statement lists the rows, with the titles, that the reader's own rule gave over the
// whole stored join, for the end dates and type ids a merge can store.
void TestReaders::validityAndTitleAsBefore_data() {
    QTest::addColumn<QVariant>("endDate");
    QTest::addColumn<QVariant>("typeId");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QVariant>("title");
    const QVariant tomorrow(QStringLiteral("2024-03-16"));
    const QVariant book(QStringLiteral("Под игото"));
    QTest::newRow("tomorrow, type 1") << tomorrow << QVariant(1) << true << book;
    QTest::newRow("tomorrow, type 2") << tomorrow << QVariant(2) << true << book;
    // Type ids are compared by value across storage types, so text "1", text " 2" with a space and
    // the real 2.0 all give the product's title.
    QTest::newRow("type 1 as text") << tomorrow << QVariant(QStringLiteral("1")) << true << book;
    QTest::newRow("type 2 as spaced text") << tomorrow << QVariant(QStringLiteral(" 2")) << true << book;
    QTest::newRow("type 2 as a real") << tomorrow << QVariant(2.0) << true << book;
    QTest::newRow("type 3") << tomorrow << QVariant(3) << true << QVariant(QStringLiteral("Вид 3"));
    QTest::newRow("type 4 as text") << tomorrow << QVariant(QStringLiteral("4")) << true
                                    << QVariant(QStringLiteral("Вид 4"));
    QTest::newRow("type 5") << tomorrow << QVariant(5) << true << QVariant(QStringLiteral("Вид 5"));
    // 1.5 must not be cut down to 1. It equals neither special type and matches no seeded id, so
    // the title is null.
    QTest::newRow("type 1.5") << tomorrow << QVariant(1.5) << true << QVariant();
    QTest::newRow("unknown type") << tomorrow << QVariant(9) << true << QVariant();
    QTest::newRow("type as other text") << tomorrow << QVariant(QStringLiteral("x")) << true << QVariant();
    QTest::newRow("no type") << tomorrow << QVariant() << true << QVariant();
    // For rows that are not listed, the title column is just a filler that the test does not
    // compare.
    QTest::newRow("today") << QVariant(QStringLiteral("2024-03-15")) << QVariant(1) << false << QVariant();
    QTest::newRow("yesterday") << QVariant(QStringLiteral("2024-03-14")) << QVariant(3) << false
                               << QVariant();
    QTest::newRow("tomorrow with a time")
        << QVariant(QStringLiteral("2024-03-16 08:00:00")) << QVariant(1) << true << book;
    QTest::newRow("no end date") << QVariant() << QVariant(1) << false << QVariant();
    // Text that is no date yields no end date, so the row is left out like one that stores null.
    QTest::newRow("end date not a date")
        << QVariant(QStringLiteral("soon")) << QVariant(1) << false << QVariant();
    // The engine reads a number as a Julian day: 2460386.5 is 2024-03-17.
    QTest::newRow("end date as a Julian day") << QVariant(2460386.5) << QVariant(2) << true << book;
}

// A number far out of the calendar: what it lists depends on the engine's DATE(), and only
// has to be what the former rule made of it.
void TestReaders::farEndDateAsBefore() {
    const QDate today(2024, 3, 15);
    // 20240316 is passed as a number, not as the text "2024-03-16", so it is not read as that
    // calendar date. Discount 2 ends in 2030 and gives the comparison a row whichever way the
    // first one falls.
    seed(context(),
         {discount(1, QVariant(), 1, QStringLiteral("2024-03-02 10:00:00"), 20240316),
          discount(2, QVariant(), 3, QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("2030-01-01"))},
         LocalDBQueries::insertInMassDiscounts());
    RowList delivered;
    GetLocalDBDiscounts(on(today), DiscountTable::Mass,
                        [&delivered](const DiscountList& found) { delivered = asMaps(found); });
    QVERIFY(delivered);
    // Both sides get their end date from the same engine, so the check holds whether or not that
    // engine turns the number into a date.
    QCOMPARE(*delivered, formerRule(rows(context(), LocalDBQueries::selectMassDiscounts()), today));
}

// Puts one discount with the tabulated end date and type beside a valid one, reads the list and
// compares it with the former rule and with literal expectations.
void TestReaders::validityAndTitleAsBefore() {
    QFETCH(QVariant, endDate);
    QFETCH(QVariant, typeId);
    QFETCH(bool, listed);
    QFETCH(QVariant, title);
    seed(context(),
         {{{QStringLiteral("merchant_item_id"), 10},
           {QStringLiteral("title"), QStringLiteral("Под игото")},
           {QStringLiteral("price"), 20.0},
           {QStringLiteral("merchant_id"), 1}}},
         LocalDBQueries::insertInProducts());
    const QVariant product =
        rows(context(), LocalDBQueries::selectAllProductsIDs()).constFirst().value(QStringLiteral("id"));
    // Types 1 and 2 get titles as well, so a reader that wrongly took the type's title for them
    // would show "Вид 1" instead of the book's.
    RecordList types;
    for (int id = 1; id <= 5; ++id)
        types.append({{QStringLiteral("id"), id},
                      {QStringLiteral("discount_type"), 0},
                      {QStringLiteral("title"), QStringLiteral("Вид %1").arg(id)}});
    seed(context(), types, LocalDBQueries::insertInDiscountTypes());
    // A valid neighbour, so that the list is never absent.
    seed(context(),
         {discount(1, product, typeId, QStringLiteral("2024-03-02 10:00:00"), endDate),
          discount(2, product, 3, QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("2030-01-01"))},
         LocalDBQueries::insertInMassDiscounts());

    const QDate today(2024, 3, 15);
    RowList delivered;
    GetLocalDBDiscounts(on(today), DiscountTable::Mass,
                        [&delivered](const DiscountList& found) { delivered = asMaps(found); });
    QVERIFY(delivered);
    QCOMPARE(*delivered, formerRule(rows(context(), LocalDBQueries::selectMassDiscounts()), today));
    // The literal ids guard against the reader and the former rule agreeing on a wrong answer.
    // Discount 1 was created a day later, so it comes first when listed.
    QCOMPARE(column(*delivered, QStringLiteral("discount_id")),
             listed ? (QVariantList{qint64(1), qint64(2)}) : QVariantList{qint64(2)});
    // The tabulated discount is the first row only when it is listed. Otherwise the first row is
    // the neighbour, whose title is not the one in question.
    if (listed)
        QCOMPARE(delivered->constFirst().value(QStringLiteral("title")), title);
}

// A table with no rows at all delivers once, with no list. This differs from a filled table in
// which nothing is valid, which delivers an empty list.
void TestReaders::emptyTableIsAbsent() {
    QList<RowList> delivered;
    GetLocalDBDiscounts(context(), DiscountTable::Mass,
                        [&delivered](const DiscountList& found) { delivered.append(asMaps(found)); });
    QCOMPARE(delivered.size(), 1);
    QVERIFY(!delivered.constFirst().has_value());
}

// The readers differ on failure: the discount reader does not call back at all, while the stamp
// and credential readers each call back once with an empty map. A caller waiting for a discount
// list must therefore not count on a call.
void TestReaders::failedDatabaseDeliversNothing() {
    QTemporaryDir nowhere;
    AppContext broken = context();
    // Only the copied context points into the new, empty directory, so the test's own database is
    // not touched.
    broken.paths = {nowhere.path(), nowhere.path()};
    int discounts = 0;
    GetLocalDBDiscounts(broken, DiscountTable::Mass, [&discounts](const DiscountList&) { ++discounts; });
    QCOMPARE(discounts, 0);
    QList<QVariantMap> maps;
    GetDBTblLastUpdate(broken, [&maps](const QVariantMap& stamps) { maps.append(stamps); });
    GetUserDetails(broken, [&maps](const QVariantMap& credentials) { maps.append(credentials); });
    QCOMPARE(maps, (QList<QVariantMap>{{}, {}}));
}

void TestReaders::tableStamps() {
    QList<QVariantMap> maps;
    GetDBTblLastUpdate(context(), [&maps](const QVariantMap& stamps) { maps.append(stamps); });
    // With nothing stamped there is still one delivery, holding an empty map.
    QCOMPARE(maps, QList<QVariantMap>{QVariantMap()});

    stamp(context(), QStringLiteral("history"));
    maps.clear();
    GetDBTblLastUpdate(context(), [&maps](const QVariantMap& stamps) { maps.append(stamps); });
    QCOMPARE(maps.size(), 1);
    // The key is the stamped table's name followed by _last_update, and tables without a stamp add
    // no key.
    QCOMPARE(maps.constFirst().keys(), QStringList{QStringLiteral("history_last_update")});
    // The expected number is read from the stamp table itself, so the test does not have to assume
    // any clock value.
    const qint64 written = rows(context(), LocalDBQueries::selectTblLastUpdate())
                               .constFirst()
                               .value(QStringLiteral("last_update"))
                               .toLongLong();
    QCOMPARE(maps.constFirst().value(QStringLiteral("history_last_update")).toLongLong(), written);
}

void TestReaders::previousCredentials() {
    QList<QVariantMap> maps;
    GetUserDetails(context(), [&maps](const QVariantMap& credentials) { maps.append(credentials); });
    QCOMPARE(maps, QList<QVariantMap>{QVariantMap()});

    // The record has both a pin and activated_on, so it can be stored although no member exists
    // yet.
    ManageUserDetailsDB(
        context(),
        json(R"({"user_id":7,"phone_number":"888123456","pin":"0042","activated_on":"2020-01-01"})"),
        [](bool ok) { QVERIFY(ok); });
    maps.clear();
    GetUserDetails(context(), [&maps](const QVariantMap& credentials) { maps.append(credentials); });
    QCOMPARE(maps.size(), 1);
    QCOMPARE(maps.constFirst().value(QStringLiteral("old_phone_number")).toString(),
             QStringLiteral("888123456"));
    // The pin has to stay text: as a number, "0042" would come back as "42".
    QCOMPARE(maps.constFirst().value(QStringLiteral("old_pin")).toString(), QStringLiteral("0042"));
}

namespace {

// Assigns the values in the order of DiscountRow::members(). When the list is shorter, the
// remaining members become null, so rowOf({}) is a row of nulls, and values beyond the last member
// are ignored.
DiscountRow rowOf(std::initializer_list<QVariant> values) {
    DiscountRow row;
    auto value = values.begin();
    for (const auto member : DiscountRow::members())
        row.*member = value != values.end() ? *value++ : QVariant();
    return row;
}

// Every kind of value a column gives, at its edges.
DiscountRows everyKindOfValue() {
    // The first row takes the limits of 64-bit integers, a negative zero, a very large and a tiny
    // real, a null string and raw bytes. The byte array needs its explicit length, or it would end
    // at the zero byte. The second row is all null, and the third leaves its later members unset.
    return {rowOf({qint64(1), qint64(std::numeric_limits<qint64>::min()), -0.0, 1e308,
                   QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("2030-01-01"), qint64(0),
                   qint64(std::numeric_limits<qint64>::max()), QStringLiteral("Под игото"), QString(),
                   QByteArray("\0\xff", 2), QStringLiteral(" 2"), 5e-324}),
            rowOf({}),
            rowOf({qint64(2), QVariant(), 2.5, QStringLiteral("10"), QVariant(), QVariant(), qint64(1)})};
}

} // namespace

void TestReaders::packedRowsUnpackAsTheyWere() {
    const DiscountRows rows = everyKindOfValue();
    // Six differing or repeated numbers are enough here: the pack has to carry them through
    // unchanged, whatever the rows are.
    const KeptDiscountList::Tables tables{3, 7, 1, 1, 2, 3};
    const auto unpacked = KeptDiscountList::unpack(KeptDiscountList::pack(rows, tables));
    QVERIFY(unpacked);
    QCOMPARE(unpacked->tables, tables);
    const DiscountRows* back = &unpacked->rows;
    QCOMPARE(back->size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (const auto member : DiscountRow::members()) {
            QCOMPARE((*back)[r].*member, rows[r].*member);
            // QVariant can call values of different numeric types equal, so the type is compared
            // separately to catch an integer that comes back as a real.
            QCOMPARE(((*back)[r].*member).typeId(), (rows[r].*member).typeId());
        }
    // Negative zero compares equal to zero, so the loop above would miss a lost sign. The value is
    // the third one of the first row, which lands in newPrice.
    QVERIFY(std::signbit(back->front().newPrice.toDouble()));
    // An empty list is a valid pack: it unpacks to zero rows, which is not the same as failing to
    // unpack.
    QCOMPARE(KeptDiscountList::unpack(KeptDiscountList::pack({}))->rows.size(), size_t(0));
    // A value of a kind no column gives is not packed.
    QVERIFY(KeptDiscountList::pack({rowOf({QVariant(true)})}).isEmpty());
}

void TestReaders::damagedPacksDoNotUnpack_data() {
    // The number selects the case in the switch of the test below, so both have to change
    // together.
    QTest::addColumn<int>("damage");
    QTest::newRow("not compressed") << 0;
    QTest::newRow("compressed form cut short") << 1;
    QTest::newRow("contents cut short") << 2;
    QTest::newRow("a byte more") << 3;
    QTest::newRow("another format") << 4;
    QTest::newRow("more rows than bytes") << 5;
    QTest::newRow("a kind of value unknown") << 6;
    QTest::newRow("a text longer than what is left") << 7;
}

void TestReaders::damagedPacksDoNotUnpack() {
    QFETCH(int, damage);
    const QByteArray packed = KeptDiscountList::pack(everyKindOfValue());
    // Most cases alter the uncompressed contents and compress them again, so the damage passes
    // decompression and has to be caught by the checks on the contents.
    QByteArray contents = qUncompress(packed);
    // The format's word and the six numbers of the tables come before the row count.
    constexpr qsizetype rowCountAt = 7 * 8;
    // Seven words of eight bytes put the row count at offset 56 and the first value's kind at 64.
    // This bound of 96 bytes keeps the fixed offsets written below inside the array.
    QVERIFY(contents.size() > rowCountAt + 40);
    QByteArray damaged;
    switch (damage) {
    case 0:
        damaged = contents;
        break;
    case 1:
        // Here the compressed bytes themselves are cut, so decompression has to fail.
        damaged = packed.left(packed.size() - 3);
        break;
    case 2:
        damaged = qCompress(contents.left(contents.size() - 1));
        break;
    case 3:
        // All rows can still be read in full, and the single byte left over must be enough to
        // refuse the pack.
        damaged = qCompress(contents + '\0');
        break;
    case 4:
        // Flipping one bit of the format word always gives a different value, whatever the current
        // format is.
        contents[0] = char(contents[0] ^ 1);
        damaged = qCompress(contents);
        break;
    case 5:
        // The count was 3. With two of its bytes set to 0xff it is at least 65535 in either byte
        // order, far more rows than the contents have bytes.
        contents[rowCountAt] = char(0xff);
        contents[rowCountAt + 1] = char(0xff);
        damaged = qCompress(contents);
        break;
    case 6:
        contents[rowCountAt + 8] = char(9); // the first row's first value
        damaged = qCompress(contents);
        break;
    case 7: {
        // The first text (the first row's created_at): its length, after its kind.
        const qsizetype at = contents.indexOf("2024-03-01") - 8;
        // The length takes eight bytes, and setting the seventh to 0x7f makes it at least 0x7f00,
        // or 32512, in either byte order. That is more than the bytes that remain, and reading on
        // would leave the array.
        contents[at + 6] = char(0x7f);
        damaged = qCompress(contents);
        break;
    }
    }
    // A damaged pack has to give no result at all, not the rows that could be read before the
    // damage.
    QVERIFY(!KeptDiscountList::unpack(damaged));
}

void TestReaders::seedLists() {
    seed(context(),
         {{{QStringLiteral("merchant_item_id"), 10},
           {QStringLiteral("title"), QStringLiteral("Под игото")},
           {QStringLiteral("author"), QStringLiteral("Иван Вазов")},
           {QStringLiteral("price"), 20.0},
           {QStringLiteral("merchant_id"), 1}}},
         LocalDBQueries::insertInProducts());
    const QVariant product =
        rows(context(), LocalDBQueries::selectAllProductsIDs()).constFirst().value(QStringLiteral("id"));
    seed(context(),
         {{{QStringLiteral("id"), 1},
           {QStringLiteral("discount_type"), 1},
           {QStringLiteral("title"), QStringLiteral("Сума")}},
          {{QStringLiteral("id"), 3},
           {QStringLiteral("discount_type"), 0},
           {QStringLiteral("title"), QStringLiteral("Книга на седмицата")}}},
         LocalDBQueries::insertInDiscountTypes());
    // On 2024-03-15, the day the tests use, discounts 2 and 1 are valid, in that order, and 3 has
    // ended. Discount 1 shows the product's title and 2 the title of type 3, so a change to either
    // table is visible in the list.
    const RecordList discounts{
        discount(1, product, 1, QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("2030-01-01")),
        discount(2, product, 3, QStringLiteral("2024-03-02 10:00:00"), QStringLiteral("2030-01-01")),
        discount(3, product, 1, QStringLiteral("2024-01-01 10:00:00"), QStringLiteral("2024-01-31"))};
    seed(context(), discounts, LocalDBQueries::insertInMassDiscounts());
    seed(context(), discounts, LocalDBQueries::insertInPersonalDiscounts());
}

// Counts the kept lists for one discount table: 1 when a list is kept, 0 when none is, and -1 when
// the query fails, so a failure is not mistaken for a dropped list.
qint64 TestReaders::kept(DiscountTable table) {
    const RowList found = _db->select(
        Statement{QStringLiteral("SELECT count(*) AS n FROM kept_discount_lists WHERE discount_table = '%1'")
                      .arg(discountTableName(table)),
                  {},
                  true,
                  {}});
    return found ? found->constFirst().value(QStringLiteral("n")).toLongLong() : -1;
}

// Whatever another connection writes to the tables a list comes from, the next read gives
// what the tables give, as if nothing had been kept.
void TestReaders::keptListFollowsEveryWrite_data() {
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("dropsMass");
    QTest::addColumn<bool>("dropsPersonal");
    // A write to one discount table drops that table's list alone, and the other list must stay
    // kept.
    QTest::newRow("a new discount")
        << QStringLiteral(
               "INSERT INTO mass_discounts (discount_id, product_id, discount_type_id, created_at, end_date) "
               "VALUES (4, 1, 1, '2024-03-05 10:00:00', '2030-01-01')")
        << true << false;
    QTest::newRow("an end date")
        << QStringLiteral("UPDATE mass_discounts SET end_date = '2024-03-01' WHERE discount_id = 2") << true
        << false;
    QTest::newRow("a discount gone") << QStringLiteral("DELETE FROM personal_discounts WHERE discount_id = 1")
                                     << false << true;
    QTest::newRow("a product's title")
        << QStringLiteral("UPDATE products SET title = 'Чичовци'") << true << true;
    QTest::newRow("a product gone") << QStringLiteral("DELETE FROM products") << true << true;
    // No discount refers to this new product, yet both lists go: they are dropped for a write to
    // products, without regard to whether it changes what they show.
    QTest::newRow("a new product")
        << QStringLiteral("INSERT INTO products (merchant_item_id, title) VALUES (11, 'Чичовци')") << true
        << true;
    QTest::newRow("a discount type's title")
        << QStringLiteral("UPDATE discount_types SET title = 'Седмица' WHERE id = 3") << true << true;
    QTest::newRow("a discount type gone")
        << QStringLiteral("DELETE FROM discount_types WHERE id = 1") << true << true;
    QTest::newRow("a new discount type")
        << QStringLiteral("INSERT INTO discount_types (id, discount_type, title) VALUES (5, 0, 'Нов')")
        << true << true;
    // The lists take nothing from stores, so this write must leave both of them in place.
    QTest::newRow("a store") << QStringLiteral(
                                    "INSERT INTO stores (store_id, store_name) VALUES (1, 'Център')")
                             << false << false;
}

void TestReaders::keptListFollowsEveryWrite() {
    QFETCH(QString, write);
    QFETCH(bool, dropsMass);
    QFETCH(bool, dropsPersonal);
    seedLists();
    const AppContext today = on(QDate(2024, 3, 15));
    // Each pass overwrites this, so the size check after the loop sees the personal list: two of
    // its three stored discounts are valid on that day.
    RowList first;
    for (const DiscountTable table : {DiscountTable::Mass, DiscountTable::Personal})
        GetLocalDBDiscounts(
            today, table, [&first](const DiscountList& found) { first = asMaps(found); },
            GetLocalDBDiscounts::Keeping::Kept);
    QCOMPARE(first->size(), 2);
    QCOMPARE(kept(DiscountTable::Mass), 1);
    QCOMPARE(kept(DiscountTable::Personal), 1);

    QVERIFY(_db->exec(write));
    // Checked before the next read, so it is the write itself that drops the list, not a reader
    // that notices the change later.
    QCOMPARE(kept(DiscountTable::Mass), dropsMass ? 0 : 1);
    QCOMPARE(kept(DiscountTable::Personal), dropsPersonal ? 0 : 1);
    for (const DiscountTable table : {DiscountTable::Mass, DiscountTable::Personal}) {
        RowList read;
        // Now both lists are read, the dropped and the still kept, and each must match what the
        // former rule makes of the tables after the write.
        GetLocalDBDiscounts(today, table, [&read](const DiscountList& found) { read = asMaps(found); });
        QVERIFY(read);
        QCOMPARE(*read, formerRule(rows(context(), table == DiscountTable::Mass
                                                       ? LocalDBQueries::selectMassDiscounts()
                                                       : LocalDBQueries::selectPersonalDiscounts()),
                                   QDate(2024, 3, 15)));
    }
}

// A kept list that does not unpack, or one left without a trigger (a table rebuilt under it
// loses its triggers), is read from the tables instead; the next keeping mends it.
void TestReaders::keptListNotTrustedWithoutItsTriggers_data() {
    // The first statement runs before the product's title changes and the second after it. An
    // empty string means that there is nothing to run at that point.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The title change removes the kept list, so the unreadable bytes have to be inserted
    // afterwards as a new row.
    QTest::newRow("not a packed list")
        << QString()
        << QStringLiteral(
               "INSERT OR REPLACE INTO kept_discount_lists VALUES ('mass_discounts', x'0011223344')");
    // Without this trigger the title change no longer drops the list, which stays behind with the
    // old title.
    QTest::newRow("a trigger gone") << QStringLiteral("DROP TRIGGER kept_lists_after_products_update")
                                    << QString();
}

void TestReaders::keptListNotTrustedWithoutItsTriggers() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    seedLists();
    const AppContext today = on(QDate(2024, 3, 15));
    // The callback is empty because this read is made only for the list it leaves kept.
    GetLocalDBDiscounts(today, DiscountTable::Mass, {}, GetLocalDBDiscounts::Keeping::Kept);
    QCOMPARE(kept(DiscountTable::Mass), 1);
    QVERIFY(before.isEmpty() || _db->exec(before));
    QVERIFY(_db->exec(QStringLiteral("UPDATE products SET title = 'Чичовци'")));
    QVERIFY(after.isEmpty() || _db->exec(after));
    // In both cases one kept list is now present and wrong, so a reader that merely looked for a
    // list would use it.
    QCOMPARE(kept(DiscountTable::Mass), 1);

    const QList<Row> truth =
        formerRule(rows(context(), LocalDBQueries::selectMassDiscounts()), QDate(2024, 3, 15));
    // The last row is discount 1, which shows the product's title. This proves that the new title
    // is visible in the expected list and that an outdated one would be noticed.
    QCOMPARE(column(truth, QStringLiteral("title")).constLast(), QVariant(QStringLiteral("Чичовци")));
    // The first read must get past the bad list without keeping, the second replaces it, and the
    // third reads after that repair.
    for (const auto keeping : {GetLocalDBDiscounts::Keeping::None, GetLocalDBDiscounts::Keeping::Kept,
                               GetLocalDBDiscounts::Keeping::None}) {
        RowList read;
        GetLocalDBDiscounts(
            today, DiscountTable::Mass, [&read](const DiscountList& found) { read = asMaps(found); },
            keeping);
        QVERIFY(read);
        QCOMPARE(*read, truth);
    }
    // After the repair a title change has to drop the list again, which shows that the missing
    // trigger is back as well.
    QVERIFY(_db->exec(QStringLiteral("UPDATE products SET title = 'Бай Ганьо'")));
    QCOMPARE(kept(DiscountTable::Mass), 0);
}

// While another connection writes, a read keeps nothing, reports nothing and waits for
// nothing; what it read is what was committed.
// A kept list that is well formed but not what its tables give now, or that would unpack to
// far more than its rows can hold, is read from the tables and kept again.
void TestReaders::wrongKeptListsAreReadFromTheTables_data() {
    // Each name selects a branch in the test below, and "format" is the one its final else
    // handles.
    QTest::addColumn<QString>("damage");
    QTest::newRow("no rows") << QStringLiteral("no rows");
    QTest::newRow("half the rows") << QStringLiteral("half");
    QTest::newRow("values of another type") << QStringLiteral("retyped");
    QTest::newRow("another list's rows") << QStringLiteral("other");
    QTest::newRow("a bomb") << QStringLiteral("bomb");
    QTest::newRow("kept under another format") << QStringLiteral("format");
}

void TestReaders::wrongKeptListsAreReadFromTheTables() {
    QFETCH(QString, damage);
    seedLists();
    const AppContext today = on(QDate(2024, 3, 15));
    GetLocalDBDiscounts(today, DiscountTable::Mass, {}, GetLocalDBDiscounts::Keeping::Kept);
    QCOMPARE(kept(DiscountTable::Mass), 1);
    // The bytes as the reader kept them serve twice: as the source of each wrong list and as the
    // result expected at the end.
    const QByteArray packed =
        _db->select(Statement{QStringLiteral("SELECT list FROM kept_discount_lists WHERE discount_table = "
                                             "'mass_discounts'"),
                              {},
                              true,
                              {}})
            ->constFirst()
            .value(QStringLiteral("list"))
            .toByteArray();
    auto unpacked = KeptDiscountList::unpack(packed);
    QVERIFY(unpacked);
    // All three discounts are kept, including the one that ended in January, although a read on
    // this day lists only two. The day is therefore applied when the list is read, not when it is
    // kept.
    QCOMPARE(unpacked->rows.size(), size_t(3));
    DiscountRows& rowsKept = unpacked->rows;
    QByteArray wrong;
    if (damage == QStringLiteral("no rows")) {
        // The table numbers are packed again unchanged, here and in the next branches, so they
        // still fit the tables and only the rows are wrong.
        wrong = KeptDiscountList::pack({}, unpacked->tables);
    } else if (damage == QStringLiteral("half")) {
        rowsKept.pop_back();
        wrong = KeptDiscountList::pack(rowsKept, unpacked->tables);
    } else if (damage == QStringLiteral("retyped")) {
        // Each value becomes the bytes of its text, so 8.5 turns into "8.5". The text reads the
        // same, but the type is no longer the one the column gives.
        for (DiscountRow& row : rowsKept)
            for (const auto member : DiscountRow::members())
                row.*member = QVariant((row.*member).toString().toUtf8());
        wrong = KeptDiscountList::pack(rowsKept, unpacked->tables);
    } else if (damage == QStringLiteral("other")) {
        // The row count and the types remain right and only the titles differ, so the values
        // themselves have to be found wrong.
        for (DiscountRow& row : rowsKept)
            row.title = QStringLiteral("Чичовци");
        wrong = KeptDiscountList::pack(rowsKept, unpacked->tables);
    } else if (damage == QStringLiteral("bomb")) {
        // Passes the compression's own ratio, but its 3 rows cannot hold 64 MiB.
        QByteArray contents = qUncompress(packed);
        // 64 << 20 is 67108864 zero bytes, which compress to a tiny part of that size.
        contents.append(QByteArray(64 << 20, '\0'));
        wrong = qCompress(contents, 9);
        // qCompress puts the uncompressed size in the first four bytes, high byte first. Deflate
        // packs at most about 1032 to 1, so this size needs roughly 65028 compressed bytes. The
        // check makes sure the data is not refused for its ratio alone and that the limit set by
        // the row count is what gets tested.
        QVERIFY(qFromBigEndian<quint32>(wrong.constData()) / 1032 <= quint32(wrong.size()));
    } else {
        // The same rows, as a version whose list statement or rows differed kept them.
        QByteArray contents = qUncompress(packed);
        // The first byte belongs to the format word, and XOR with a value other than zero always
        // changes it.
        contents[0] = char(contents[0] ^ 0x5a);
        wrong = qCompress(contents);
    }
    // The bytes are written as a hex literal, so they are stored as a blob and zero bytes do not
    // cut the statement short.
    QVERIFY(_db->exec(QStringLiteral("UPDATE kept_discount_lists SET list = x'%1' WHERE discount_table = "
                                     "'mass_discounts'")
                          .arg(QString::fromLatin1(wrong.toHex()))));

    const QList<Row> truth =
        formerRule(rows(context(), LocalDBQueries::selectMassDiscounts()), QDate(2024, 3, 15));
    RowList read;
    // One read has to do both: deliver the rows from the tables and replace the wrong list with a
    // good one.
    GetLocalDBDiscounts(
        today, DiscountTable::Mass, [&read](const DiscountList& found) { read = asMaps(found); },
        GetLocalDBDiscounts::Keeping::Kept);
    QVERIFY(read);
    QCOMPARE(*read, truth);
    // Kept again as this version keeps it.
    const QByteArray again =
        _db->select(Statement{QStringLiteral("SELECT list FROM kept_discount_lists WHERE discount_table = "
                                             "'mass_discounts'"),
                              {},
                              true,
                              {}})
            ->constFirst()
            .value(QStringLiteral("list"))
            .toByteArray();
    // The tables have not changed in between, so keeping the same rows must give the same bytes as
    // at the start.
    QCOMPARE(again, packed);
}

// Opens a write transaction, reads with keeping while it is uncommitted, then commits and reads
// again. The first read must deliver the old state and the second the new one.
void TestReaders::keepingGivesWayToAWriter() {
    seedLists();
    const AppContext today = on(QDate(2024, 3, 15));
    GetLocalDBDiscounts(today, DiscountTable::Mass, {}, GetLocalDBDiscounts::Keeping::Kept);
    // With the kept list removed, the read below has a reason to store one and so meets the open
    // writer.
    QVERIFY(_db->exec(QStringLiteral("DELETE FROM kept_discount_lists")));
    auto writer = std::make_unique<SyncTransaction>(context(), QDateTime());
    QVERIFY(writer->isOpen());
    QVERIFY(writer->db().remove(
        Statement{QStringLiteral("DELETE FROM mass_discounts WHERE discount_id = 1"), {}, true, {}}));

    // The pattern matches a warning with any character in it, so from here on a message about the
    // busy database fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    RowList read;
    GetLocalDBDiscounts(
        today, DiscountTable::Mass, [&read](const DiscountList& found) { read = asMaps(found); },
        GetLocalDBDiscounts::Keeping::Kept);
    QVERIFY(read);
    // Discount 1 is deleted only inside the open transaction, so the read still lists it after the
    // newer discount 2.
    QCOMPARE(column(*read, QStringLiteral("discount_id")), (QVariantList{qint64(2), qint64(1)}));
    QVERIFY(writer->commit());
    writer.reset();
    // The transaction has ended, and still no list is there: the first read did not leave its
    // older state behind to be used now.
    QCOMPARE(kept(DiscountTable::Mass), 0);

    GetLocalDBDiscounts(
        today, DiscountTable::Mass, [&read](const DiscountList& found) { read = asMaps(found); },
        GetLocalDBDiscounts::Keeping::Kept);
    // After the commit the deletion is visible, and with no writer in the way the same call now
    // keeps its list.
    QCOMPARE(column(*read, QStringLiteral("discount_id")), QVariantList{qint64(2)});
    QCOMPARE(kept(DiscountTable::Mass), 1);
}

// Lists can also be kept without a reader asking for them. Only the number of kept lists is
// checked, so the real clock of context() does no harm here.
void TestReaders::changedListsAreKept() {
    seedLists();
    // Nothing is kept after seeding. These flags must lead to a personal list and no mass list, so
    // lists reported as unchanged are not built needlessly.
    GetLocalDBDiscounts::keepChanged(context(), ListChanges{false, true, true});
    QCOMPARE(kept(DiscountTable::Mass), 0);
    QCOMPARE(kept(DiscountTable::Personal), 1);
    // With all changes set, the mass list that was left out before is kept too.
    GetLocalDBDiscounts::keepChanged(context(), ListChanges::all());
    QCOMPARE(kept(DiscountTable::Mass), 1);
}

// As this class also declares Q_OBJECT in a source file, its generated moc code has to be included
// below for the slots to be found and the program to link.
QTEST_GUILESS_MAIN(TestReaders)
#include "tst_readers.moc"
