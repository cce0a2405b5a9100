// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalDBQueries.h"
#include "TestDatabase.h"

#include <QJsonValue>
#include <QTest>

namespace {

// Wraps literal SQL in a statement flagged valid, with nothing bound, so that a test can read
// tables back by text that does not come from LocalDBQueries.
Statement raw(const QString& text) {
    return Statement{text, {}, true, {}};
}

// Builds a record that fits both discount tables; the caller varies the id, product, type and
// creation time, and the rest is fixed. The product is a QVariant so that a caller can pass null.
// The end date carries a time part on purpose of comparison: the list and detail queries are
// expected to give back only "2031-05-06".
QVariantMap discount(qint64 id, const QVariant& productId, qint64 typeId, const QString& createdAt) {
    return {{QStringLiteral("discount_id"), id},
            {QStringLiteral("product_id"), productId},
            {QStringLiteral("new_price"), 8.5},
            {QStringLiteral("discount_type_id"), typeId},
            {QStringLiteral("discount_value"), 15},
            {QStringLiteral("created_at"), createdAt},
            {QStringLiteral("end_date"), QStringLiteral("2031-05-06 23:59:59")},
            {QStringLiteral("infinite"), false}};
}

// The prices 20.0 and 17.0 differ from the price 10 that fillCatalogue gives the product, so a
// query that took a price from the joined product would show in the comparison.
QVariantMap purchase(qint64 saleId, const QVariant& productId, const QString& createdAt) {
    return {{QStringLiteral("sale_id"), saleId},   {QStringLiteral("product_id"), productId},
            {QStringLiteral("old_price"), 20.0},   {QStringLiteral("new_price"), 17.0},
            {QStringLiteral("products_count"), 1}, {QStringLiteral("created_at"), createdAt}};
}

// Reads one column as integers, in row order. An absent result gives an empty list, so a
// comparison fails with a readable difference instead of dereferencing nothing. A null or a
// misspelt column name becomes 0, because toLongLong gives 0 for what it cannot convert.
QList<qint64> column(const RowList& rows, const QString& name) {
    QList<qint64> values;
    if (rows) {
        for (const Row& row : *rows)
            values.append(row.value(name).toLongLong());
    }
    return values;
}

// Takes the column names from the first row alone. They come out in ascending order, which is why
// callers sort their expected lists before comparing. A present result must hold at least one row,
// since first() may not be called on an empty list.
QStringList keys(const RowList& rows) {
    return rows ? rows->first().keys() : QStringList();
}

// One product (local id 1, merchant item 501) and the types 1 (amount) and 2 (percentage).
void fillCatalogue(TestDatabase& db) {
    // A QVERIFY that fails in here returns from this helper only: the calling test goes on with an
    // incomplete catalogue and will usually report further failures. The first one is the one to
    // look at. The record names no local id; the discounts and purchases below rely on the new row
    // getting id 1.
    QVERIFY(db.insert(LocalDBQueries::insertInProducts(),
                      {{{QStringLiteral("merchant_item_id"), 501},
                        {QStringLiteral("title"), QStringLiteral("Железният светилник")},
                        {QStringLiteral("author"), QStringLiteral("Димитър Талев")},
                        {QStringLiteral("description"), QStringLiteral("роман")},
                        {QStringLiteral("price"), 10},
                        {QStringLiteral("merchant_id"), 7}}}));
    // Type 2 has discount_type 0, so its id and its discount_type cannot be mistaken for one
    // another when the joined columns are checked.
    QVERIFY(db.insert(LocalDBQueries::insertInDiscountTypes(),
                      {{{QStringLiteral("id"), 1},
                        {QStringLiteral("discount_type"), 1},
                        {QStringLiteral("title"), QStringLiteral("Сума")}},
                       {{QStringLiteral("id"), 2},
                        {QStringLiteral("discount_type"), 0},
                        {QStringLiteral("title"), QStringLiteral("Процент")}}}));
}

} // namespace

// Runs the statements that LocalDBQueries builds against a real database file instead of comparing
// their text. Each test makes its own TestDatabase, so no rows pass from one test to the next.
// Most steps go through db.insert and db.select; where the number of deleted rows or the number of
// errors matters, a LocalDBRequests is opened on the same context with callbacks that capture
// local variables.
class TestLocalDBQueries : public QObject {
    Q_OBJECT

private slots:
    // Both discount tables must behave alike, so the same checks run once for each of them.
    void discountListJoinsAndOrders_data() {
        QTest::addColumn<bool>("personal");
        QTest::newRow("mass") << false;
        QTest::newRow("personal") << true;
    }

    // Fills the table under test with four discounts and the other table with one, then checks
    // order, column set, joined values and the nulls of a discount that joins to nothing.
    void discountListJoinsAndOrders() {
        QFETCH(bool, personal);
        TestDatabase db;
        fillCatalogue(db);
        // The flag decides which table is under test; "other" is the opposite one and gets a
        // single row that must not turn up in the list.
        const Statement insert =
            personal ? LocalDBQueries::insertInPersonalDiscounts() : LocalDBQueries::insertInMassDiscounts();
        const Statement other =
            personal ? LocalDBQueries::insertInMassDiscounts() : LocalDBQueries::insertInPersonalDiscounts();
        // The records are not in the expected order. Discounts 11 and 12 share one creation time,
        // which exercises the tie, and 11 has neither a product nor a type that exists in the
        // catalogue.
        QVERIFY(db.insert(
            insert, {discount(10, 1, 1, QStringLiteral("2024-03-01 08:00:00")),
                     discount(11, QVariant::fromValue(nullptr), 99, QStringLiteral("2024-03-02 08:00:00")),
                     discount(12, 1, 2, QStringLiteral("2024-03-02 08:00:00")),
                     // A date-time with a "T" orders by its DATETIME form.
                     discount(13, 1, 2, QStringLiteral("2024-03-01T09:00:00"))}));
        // This is the newest discount of all, so if the query read the wrong table or both, 99
        // would head the list.
        QVERIFY(db.insert(other, {discount(99, 1, 1, QStringLiteral("2025-01-01 00:00:00"))}));

        const RowList rows = db.select(personal ? LocalDBQueries::selectPersonalDiscounts()
                                                : LocalDBQueries::selectMassDiscounts());
        // Newest first, and on equal times the higher id first: 12 and 11 are both from 08:00 on 2
        // March, then 13 from 09:00 on 1 March, then 10 from 08:00 that day. 99 is absent.
        QCOMPARE(column(rows, QStringLiteral("discount_id")), (QList<qint64>{12, 11, 13, 10}));
        QStringList expected{QStringLiteral("discount_id"),
                             QStringLiteral("product_id"),
                             QStringLiteral("new_price"),
                             QStringLiteral("discount_value"),
                             QStringLiteral("created_at"),
                             QStringLiteral("end_date"),
                             QStringLiteral("infinite"),
                             QStringLiteral("merchant_item_id"),
                             QStringLiteral("title"),
                             QStringLiteral("author"),
                             QStringLiteral("description"),
                             QStringLiteral("old_price"),
                             QStringLiteral("discount_type_id"),
                             QStringLiteral("discount_type_title"),
                             QStringLiteral("discount_type")};
        // The row's names arrive sorted, so sorting here makes the comparison independent of the
        // order of the SELECT list. It is an exact match: an added column fails the test just as a
        // lost one does.
        expected.sort();
        QCOMPARE(keys(rows), expected);

        // Row 0 is discount 12, which points at product 1 and type 2, so both joins have something
        // to find.
        const Row& joined = rows->at(0);
        // The discount stores the local product id 1; the merchant's item number 501 can only come
        // from the joined product.
        QCOMPARE(joined.value(QStringLiteral("merchant_item_id")), QVariant(qint64(501)));
        // The product's price, inserted as the integer 10, is what the list calls old_price;
        // new_price below is the discount's own.
        QCOMPARE(joined.value(QStringLiteral("old_price")), QVariant(10.0));
        QCOMPARE(joined.value(QStringLiteral("new_price")), QVariant(8.5));
        QCOMPARE(joined.value(QStringLiteral("discount_value")), QVariant(qint64(15)));
        QCOMPARE(joined.value(QStringLiteral("discount_type_id")), QVariant(qint64(2)));
        QCOMPARE(joined.value(QStringLiteral("discount_type_title")), QVariant(QStringLiteral("Процент")));
        QCOMPARE(joined.value(QStringLiteral("discount_type")), QVariant(qint64(0)));
        // Stored as "2031-05-06 23:59:59"; the query hands over the date part only.
        QCOMPARE(joined.value(QStringLiteral("end_date")), QVariant(QStringLiteral("2031-05-06")));
        // The record held the boolean false, which the database keeps as the integer 0.
        QCOMPARE(joined.value(QStringLiteral("infinite")), QVariant(qint64(0)));
        // Row 2 is discount 13. It was stored with a "T" between date and time and is read back
        // with a space, so the query normalises the value it returns.
        QCOMPARE(rows->at(2).value(QStringLiteral("created_at")),
                 QVariant(QStringLiteral("2024-03-01 09:00:00")));

        // No product and a type that does not exist: still listed, with nulls.
        const Row& orphan = rows->at(1);
        // discount_type_id is null here although the record was stored with 99: the column is
        // taken from the joined type, not from the discount. isNull() is also true for a name the
        // row does not have, but the comparison of the column names above rules that out. The
        // second argument of QVERIFY2 makes a failure name its column.
        for (const char* name : {"product_id", "merchant_item_id", "title", "author", "description",
                                 "old_price", "discount_type_id", "discount_type_title", "discount_type"})
            QVERIFY2(orphan.value(QLatin1String(name)).isNull(), name);
        // The discount's own columns are unaffected by the failed joins.
        QCOMPARE(orphan.value(QStringLiteral("new_price")), QVariant(8.5));
    }

    // The id is a QVariant column because the query takes numbers as well as text. Id 22 exists,
    // but only among the personal discounts, so a lookup among the mass discounts must not find
    // it.
    void discountDetailByItsId_data() {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<bool>("found");
        QTest::newRow("integer") << QVariant(21) << true;
        QTest::newRow("text from a push message") << QVariant(QStringLiteral("21")) << true;
        QTest::newRow("another discount's table") << QVariant(22) << false;
    }

    // Puts discount 21 in the mass table and 22 in the personal one, then asks the mass table for
    // the id of the data row.
    void discountDetailByItsId() {
        QFETCH(QVariant, id);
        QFETCH(bool, found);
        TestDatabase db;
        fillCatalogue(db);
        QVERIFY(db.insert(LocalDBQueries::insertInMassDiscounts(),
                          {discount(21, 1, 1, QStringLiteral("2024-01-01"))}));
        QVERIFY(db.insert(LocalDBQueries::insertInPersonalDiscounts(),
                          {discount(22, 1, 1, QStringLiteral("2024-01-01"))}));
        const RowList rows = db.select(LocalDBQueries::selectMassDiscountsDetail(id));
        // A lookup that matches nothing gives an absent result, not an empty list.
        QCOMPARE(rows.has_value(), found);
        // The checks from here on dereference the result, so the case without a row has to end
        // first.
        if (!found)
            return;
        QCOMPARE(rows->size(), 1);
        // The detail has ten columns against the list's fifteen: it leaves out discount_id,
        // created_at, merchant_item_id, discount_type_id and discount_type_title.
        QStringList expected{QStringLiteral("product_id"),     QStringLiteral("new_price"),
                             QStringLiteral("discount_value"), QStringLiteral("title"),
                             QStringLiteral("author"),         QStringLiteral("description"),
                             QStringLiteral("old_price"),      QStringLiteral("end_date"),
                             QStringLiteral("infinite"),       QStringLiteral("discount_type")};
        expected.sort();
        QCOMPARE(keys(rows), expected);
        QCOMPARE(rows->first().value(QStringLiteral("title")),
                 QVariant(QStringLiteral("Железният светилник")));
        QCOMPARE(rows->first().value(QStringLiteral("discount_type")), QVariant(qint64(1)));
        QCOMPARE(rows->first().value(QStringLiteral("end_date")), QVariant(QStringLiteral("2031-05-06")));
    }

    // Purchases may outlive or lack a product, so the list must keep such rows and fill the
    // product's columns with nulls.
    void purchaseListOrdersByStoredTime() {
        TestDatabase db;
        fillCatalogue(db);
        // Purchases 2 and 3 have the same time, and 2 has no product; 4 is the oldest although its
        // id is the highest, so ordering by id alone would be noticed.
        QVERIFY(db.insert(LocalDBQueries::insertInHistory(),
                          {purchase(1, 1, QStringLiteral("2024-02-01 10:00:00")),
                           purchase(2, QVariant::fromValue(nullptr), QStringLiteral("2024-02-03 10:00:00")),
                           purchase(3, 1, QStringLiteral("2024-02-03 10:00:00")),
                           purchase(4, 1, QStringLiteral("2024-01-15 10:00:00"))}));
        const RowList rows = db.select(LocalDBQueries::selectSalesList());
        // Newest first with ties broken by the higher id: 3 and 2 from 3 February, 1 from 1
        // February, 4 from 15 January.
        QCOMPARE(column(rows, QStringLiteral("sale_id")), (QList<qint64>{3, 2, 1, 4}));
        // products_count is stored with each purchase but is not part of the list.
        QStringList expected{
            QStringLiteral("sale_id"),   QStringLiteral("product_id"), QStringLiteral("old_price"),
            QStringLiteral("new_price"), QStringLiteral("created_at"), QStringLiteral("merchant_item_id"),
            QStringLiteral("title"),     QStringLiteral("author"),     QStringLiteral("description")};
        expected.sort();
        QCOMPARE(keys(rows), expected);
        // The purchase's own prices, not the product's.
        QCOMPARE(rows->at(0).value(QStringLiteral("old_price")), QVariant(20.0));
        QCOMPARE(rows->at(0).value(QStringLiteral("title")), QVariant(QStringLiteral("Железният светилник")));
        // Row 1 is purchase 2, the one without a product; it is listed all the same, and only the
        // columns that depend on the product are null.
        for (const char* name : {"product_id", "merchant_item_id", "title", "author", "description"})
            QVERIFY2(rows->at(1).value(QLatin1String(name)).isNull(), name);
        QCOMPARE(rows->at(1).value(QStringLiteral("new_price")), QVariant(17.0));
    }

    // Inserting under a key that is already there must overwrite that row, neither failing on the
    // key nor adding a second row.
    void replacingStatementsKeepOneRow() {
        TestDatabase db;
        fillCatalogue(db);
        // Type 2 exists from fillCatalogue with discount_type 0; both of its other columns change
        // here.
        QVERIFY(db.insert(LocalDBQueries::insertInDiscountTypes(),
                          {{{QStringLiteral("id"), 2},
                            {QStringLiteral("discount_type"), 1},
                            {QStringLiteral("title"), QStringLiteral("Нов")}}}));
        const RowList types = db.select(LocalDBQueries::selectAllDiscountTypes());
        // Still two types: id 2 was replaced, and type 1 was not touched.
        QCOMPARE(column(types, QStringLiteral("id")), (QList<qint64>{1, 2}));
        QCOMPARE(types->at(1).value(QStringLiteral("title")), QVariant(QStringLiteral("Нов")));
        QCOMPARE(types->at(1).value(QStringLiteral("discount_type")), QVariant(qint64(1)));

        // Builds a record for db_tbl_update, whose key is the table's name.
        const auto stamp = [](const char* table, qint64 time) {
            return QVariantMap{{QStringLiteral("db_tbl_name"), QLatin1String(table)},
                               {QStringLiteral("last_update"), time}};
        };
        // The second call names "stores" again, so its time goes from 5 to 9 while "history" keeps
        // its row; hence one row for "stores" and two in all.
        QVERIFY(db.insert(LocalDBQueries::insertReplace(), {stamp("stores", 5), stamp("history", 6)}));
        QVERIFY(db.insert(LocalDBQueries::insertReplace(), {stamp("stores", 9)}));
        const RowList stamps =
            db.select(raw(QStringLiteral("SELECT * FROM db_tbl_update WHERE db_tbl_name = 'stores'")));
        QCOMPARE(column(stamps, QStringLiteral("last_update")), (QList<qint64>{9}));
        QCOMPARE(db.count(QStringLiteral("db_tbl_update")), 2);
    }

    // Follows one member row through insert, two forms of update, the short update and deletion,
    // then does the same for the installation's row. The steps build on one another: each
    // comparison depends on the values left by the statements before it.
    void memberAndInstallationRows() {
        TestDatabase db;
        // The leading zeros of the pin matter: they survive only if the value is stored and read
        // as text.
        QVariantMap member{{QStringLiteral("user_id"), 77},
                           {QStringLiteral("phone_number"), QStringLiteral("888123456")},
                           {QStringLiteral("pin"), QStringLiteral("0042")},
                           {QStringLiteral("dob"), QStringLiteral("1990-04-05 00:00:00")},
                           {QStringLiteral("country_code"), QStringLiteral("359")},
                           {QStringLiteral("gender"), 1},
                           {QStringLiteral("activated_on"), QStringLiteral("2020-01-01")}};
        QVERIFY(db.insert(LocalDBQueries::insertInUsers(), {member}));
        // The record now carries another pin, but updateUsers does not write that column. The
        // check of the short details further down proves it by still finding "0042".
        member.insert(QStringLiteral("pin"), QStringLiteral("9999"));
        member.insert(QStringLiteral("email"), QStringLiteral("a@b.bg"));
        QVERIFY(db.insert(LocalDBQueries::updateUsers(), {member}));
        // Only the named columns are set; a name updateUsers does not write is ignored.
        QVERIFY(db.insert(LocalDBQueries::updateUsers({QStringLiteral("email"), QStringLiteral("pin")}),
                          {{{QStringLiteral("email"), QStringLiteral("e@f.bg")}}}));
        QCOMPARE(db.select(LocalDBQueries::selectAllUserDetails())->first().value(QStringLiteral("email")),
                 QVariant(QStringLiteral("e@f.bg")));
        // With pin as the only name there is no column left to set, so the statement is marked
        // invalid.
        QVERIFY(!LocalDBQueries::updateUsers({QStringLiteral("pin")}).valid);
        // Sets dob, email and gender only. The other columns must keep what the insert gave them,
        // which the country code check below confirms.
        QVERIFY(db.insert(LocalDBQueries::updateUserDetailsShort(),
                          {{{QStringLiteral("dob"), QStringLiteral("1991-06-07")},
                            {QStringLiteral("email"), QStringLiteral("c@d.bg")},
                            {QStringLiteral("gender"), 0}}}));

        const RowList shortDetails = db.select(LocalDBQueries::selectUserDetailsShort());
        QVERIFY(shortDetails);
        // The whole row is compared, so this also fixes the short form at exactly two columns.
        QCOMPARE(shortDetails->first(), (Row{{QStringLiteral("phone_number"), QStringLiteral("888123456")},
                                             {QStringLiteral("pin"), QStringLiteral("0042")}}));
        const RowList details = db.select(LocalDBQueries::selectAllUserDetails());
        QVERIFY(details);
        QCOMPARE(details->first().value(QStringLiteral("dob")), QVariant(QStringLiteral("1991-06-07")));
        QCOMPARE(details->first().value(QStringLiteral("email")), QVariant(QStringLiteral("c@d.bg")));
        QCOMPARE(details->first().value(QStringLiteral("country_code")), QVariant(QStringLiteral("359")));
        QCOMPARE(details->first().value(QStringLiteral("gender")), QVariant(qint64(0)));
        // Runs the bare SQL text; afterwards the table is empty and the select gives an absent
        // result.
        QVERIFY(db.exec(LocalDBQueries::deleteUsers().text));
        QVERIFY(!db.select(LocalDBQueries::selectUserDetailsShort()));

        // The version and the device number are updated by two separate statements, each from a
        // record holding just its own value. The row read at the end must show both new values, so
        // neither update may reset the other's column.
        QVERIFY(db.insert(LocalDBQueries::insertInAppDetails(),
                          {{{QStringLiteral("regID"), 1},
                            {QStringLiteral("OS"), QStringLiteral("Android")},
                            {QStringLiteral("appVersion"), QStringLiteral("1.0.0")},
                            {QStringLiteral("device_number"), 0}}}));
        QVERIFY(db.insert(LocalDBQueries::updateAppDetails(),
                          {{{QStringLiteral("appVersion"), QStringLiteral("1.0.1")}}}));
        QVERIFY(db.insert(LocalDBQueries::updateAppDetailsDeviceNumber(),
                          {{{QStringLiteral("device_number"), 314}}}));
        const RowList app = db.select(LocalDBQueries::selectAppDetails());
        QVERIFY(app);
        QCOMPARE(app->first(), (Row{{QStringLiteral("appVersion"), QStringLiteral("1.0.1")},
                                    {QStringLiteral("device_number"), qint64(314)}}));
    }

    // The key of the row to change is an argument of the update statement, apart from the record
    // that supplies the new values.
    void storesAndMerchantsByTheirKeys() {
        TestDatabase db;
        QVERIFY(
            db.insert(LocalDBQueries::insertInStores(), {{{QStringLiteral("store_id"), 1},
                                                          {QStringLiteral("store_name"), QStringLiteral("А")},
                                                          {QStringLiteral("merchant_id"), 5}},
                                                         {{QStringLiteral("store_id"), 2},
                                                          {QStringLiteral("store_name"), QStringLiteral("Б")},
                                                          {QStringLiteral("merchant_id"), 5}}}));
        // The record's own store_id does not redirect the update.
        QVERIFY(db.insert(LocalDBQueries::updateStore(QStringLiteral("2")),
                          {{{QStringLiteral("store_id"), 1},
                            {QStringLiteral("store_name"), QStringLiteral("В")},
                            {QStringLiteral("merchant_id"), 6}}}));
        // Had the record's store_id 1 been used to find the row, store 1 would now be called "В"
        // and store 2 would be unchanged.
        const RowList stores = db.select(raw(QStringLiteral("SELECT * FROM stores ORDER BY store_id")));
        QVERIFY(stores);
        QCOMPARE(stores->at(0).value(QStringLiteral("store_name")), QVariant(QStringLiteral("А")));
        QCOMPARE(stores->at(1).value(QStringLiteral("store_name")), QVariant(QStringLiteral("В")));
        QCOMPARE(stores->at(1).value(QStringLiteral("merchant_id")), QVariant(qint64(6)));

        // The update's record has no merchant_id at all; the 5 passed to updateMerchant is what
        // selects the row and it stays its id.
        QVERIFY(db.insert(LocalDBQueries::insertInMerchants(),
                          {{{QStringLiteral("merchant_id"), 5},
                            {QStringLiteral("merchant_name"), QStringLiteral("Хеликон")}}}));
        QVERIFY(db.insert(LocalDBQueries::updateMerchant(5),
                          {{{QStringLiteral("merchant_name"), QStringLiteral("Сиела")}}}));
        const RowList merchants = db.select(LocalDBQueries::selectAllMerchants());
        QVERIFY(merchants);
        QCOMPARE(merchants->first(), (Row{{QStringLiteral("merchant_id"), qint64(5)},
                                          {QStringLiteral("merchant_name"), QStringLiteral("Сиела")}}));
    }

    // "keep" lists the ids that stay, "valid" says whether the list is accepted, and "left" is
    // what remains of merchants 1, 2 and 3 afterwards. For each refused list all three remain.
    void idListsBindIntegers_data() {
        QTest::addColumn<QVariantList>("keep");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<qint64>>("left");
        QTest::newRow("integers") << QVariantList{1, qint64(3)} << true << QList<qint64>{1, 3};
        // A double is accepted when it has no fraction, and so is a number still wrapped in a
        // QJsonValue.
        QTest::newRow("integral JSON numbers")
            << QVariantList{1.0, QJsonValue(3)} << true << QList<qint64>{1, 3};
        // Spaces around the digits do not matter.
        QTest::newRow("decimal texts")
            << QVariantList{QStringLiteral(" 1"), QStringLiteral("3 ")} << true << QList<qint64>{1, 3};
        // An empty list is not an error. It means that no id is kept, so the delete empties the
        // table; a caller whose list is empty because loading it went wrong would lose the rows.
        QTest::newRow("empty list: nothing kept") << QVariantList{} << true << QList<qint64>{};
        // One unusable entry refuses the whole list. If 2.5 were merely dropped, the list would be
        // {1} and merchants 2 and 3 would be deleted.
        QTest::newRow("a fraction") << QVariantList{1, 2.5} << false << QList<qint64>{1, 2, 3};
        QTest::newRow("a word") << QVariantList{1, QStringLiteral("3 OR 1=1")} << false
                                << QList<qint64>{1, 2, 3};
        QTest::newRow("an empty text") << QVariantList{QString()} << false << QList<qint64>{1, 2, 3};
        QTest::newRow("a null") << QVariantList{QVariant()} << false << QList<qint64>{1, 2, 3};
        // Qt would convert true to 1, but a boolean is not accepted as an id.
        QTest::newRow("a bool") << QVariantList{true} << false << QList<qint64>{1, 2, 3};
        QTest::newRow("a list") << QVariantList{QVariant(QVariantList{1})} << false << QList<qint64>{1, 2, 3};
    }

    // Checks a list twice: on the statement itself, before anything runs, and by what running it
    // does to the table.
    void idListsBindIntegers() {
        QFETCH(QVariantList, keep);
        QFETCH(bool, valid);
        QFETCH(QList<qint64>, left);
        TestDatabase db;
        QVERIFY(db.insert(LocalDBQueries::insertInMerchants(), {{{QStringLiteral("merchant_id"), 1}},
                                                                {{QStringLiteral("merchant_id"), 2}},
                                                                {{QStringLiteral("merchant_id"), 3}}}));
        const Statement query = LocalDBQueries::deleteFromMerchants(keep);
        QCOMPARE(query.valid, valid);
        // Given text must not end up inside the SQL. The search is case sensitive and runs for
        // each data row, so the statement itself may not contain "OR" in capitals either, not even
        // within a longer word.
        QVERIFY(!query.text.contains(QStringLiteral("OR")));

        int errors = 0;
        bool called = false;
        {
            // The inner block destroys the connection before the table is read back through the
            // database helper.
            LocalDBRequests requests(db.context(), [&](const QString&) { ++errors; });
            requests.deleteRequest(query, [&](qint64) { called = true; });
        }
        // A refused list costs one error report and the result callback stays silent; an accepted
        // one does the reverse.
        QCOMPARE(errors, valid ? 0 : 1);
        QCOMPARE(called, valid);
        QCOMPARE(
            column(db.select(raw(QStringLiteral("SELECT merchant_id FROM merchants ORDER BY merchant_id"))),
                   QStringLiteral("merchant_id")),
            left);
    }

    // Uses far more ids than the other tests do, to cover the way long lists are passed through a
    // temporary table.
    void longIdLists() {
        TestDatabase db;
        RecordList products;
        QVariantList keep;
        for (int i = 1; i <= 2000; ++i) {
            products.append({{QStringLiteral("merchant_item_id"), i}});
            // Every fourth id is left out: 500 of the 2000 products are not in the list and 1500
            // are.
            if (i % 4 != 0)
                keep.append(i);
        }
        QVERIFY(db.insert(LocalDBQueries::insertInProducts(), products));
        const RowList found = db.select(LocalDBQueries::selectProductsIDs(keep));
        QVERIFY(found);
        QCOMPARE(found->size(), 1500);
        // Starts at -1 so that a callback that never ran cannot be taken for a count of zero.
        qint64 deleted = -1;
        {
            LocalDBRequests requests(db.context(), [](const QString&) {});
            requests.deleteRequest(LocalDBQueries::deleteFromProducts(keep), [&](qint64 n) { deleted = n; });
            // The same temporary table serves the next long list on this connection.
            requests.deleteRequest(LocalDBQueries::deleteFromProducts(keep.mid(0, 1000)),
                                   [&](qint64 n) { deleted += n; });
        }
        // The first call deletes the 500 products missing from the list. The second keeps the
        // first 1000 of the remaining 1500, so it deletes another 500. If ids of the first list
        // were still in the temporary table, they would count as kept and the second call would
        // delete nothing.
        QCOMPARE(deleted, 500 + 500);
        QCOMPARE(db.count(QStringLiteral("products")), 1000);
    }

    // The table is chosen by a DiscountTable value, and a statement for one table must neither
    // read nor delete rows of the other.
    void discountStatementsStayInTheirTable() {
        TestDatabase db;
        QVERIFY(db.insert(LocalDBQueries::insertInMassDiscounts(),
                          {discount(1, 1, 1, QStringLiteral("2024-01-01"))}));
        QVERIFY(db.insert(LocalDBQueries::insertInPersonalDiscounts(),
                          {discount(2, 1, 1, QStringLiteral("2024-01-01")),
                           discount(3, 1, 1, QStringLiteral("2024-01-01"))}));
        QCOMPARE(column(db.select(LocalDBQueries::selectAllDiscounts(DiscountTable::Personal)),
                        QStringLiteral("discount_id"))
                     .size(),
                 2);
        LocalDBRequests requests(db.context(), [](const QString&) {});
        qint64 deleted = -1;
        // The list names what to keep, so discount 3 stays and discount 2 goes: one deleted row.
        requests.deleteRequest(LocalDBQueries::deleteFromDiscounts(DiscountTable::Personal, {3}),
                               [&](qint64 n) { deleted = n; });
        QCOMPARE(deleted, 1);
        // Mass discount 1 is not in the list of kept ids either; it survives because the delete
        // was for the personal table.
        QCOMPARE(column(db.select(LocalDBQueries::selectAllDiscounts(DiscountTable::Mass)),
                        QStringLiteral("discount_id")),
                 (QList<qint64>{1}));
        QCOMPARE(column(db.select(LocalDBQueries::selectAllDiscounts(DiscountTable::Personal)),
                        QStringLiteral("discount_id")),
                 (QList<qint64>{3}));
    }

    // A picture is found by product, flag and view together, while the clean-up statements take
    // the products to keep and the views to search.
    void picturesByProductFlagAndView() {
        TestDatabase db;
        const auto image = [](qint64 product, const char* file, int flag, const char* view) {
            return QVariantMap{{QStringLiteral("product_id"), product},
                               {QStringLiteral("image"), QLatin1String(file)},
                               {QStringLiteral("flag"), flag},
                               {QStringLiteral("view"), QLatin1String(view)}};
        };
        // Product 1 has two pictures that differ in both flag and view; products 2 and 3 have one
        // each, in different lists.
        QVERIFY(db.insert(LocalDBQueries::insertInImages(),
                          {image(1, "1_d.png", 0, "discounts"), image(1, "1_det.png", 1, "detail"),
                           image(2, "2_s.png", 0, "sales"), image(3, "3_d.png", 0, "discounts")}));
        const RowList one = db.select(LocalDBQueries::selectFromImages(1, 0, QStringLiteral("discounts")));
        QVERIFY(one);
        QCOMPARE(one->first(), (Row{{QStringLiteral("image"), QStringLiteral("1_d.png")}}));
        // Product 1 does have a picture with flag 1, but in the "detail" view, and one in
        // "discounts", but with flag 0. Matching only one of the two conditions is not enough.
        QVERIFY(!db.select(LocalDBQueries::selectFromImages(1, 1, QStringLiteral("discounts"))));

        const QStringList lists{QStringLiteral("discounts"), QStringLiteral("sales")};
        // Finds pictures in the given views whose product is not in the first list: those of
        // products 2 and 3. Product 1 is kept.
        const RowList doomed = db.select(LocalDBQueries::selectImagesForDelete({1}, lists));
        QCOMPARE(column(doomed, QStringLiteral("product_id")), (QList<qint64>{2, 3}));
        QCOMPARE(keys(doomed), (QStringList{QStringLiteral("image"), QStringLiteral("product_id")}));
        qint64 deleted = -1;
        {
            LocalDBRequests requests(db.context(), [](const QString&) {});
            requests.deleteRequest(LocalDBQueries::deleteImages({1}, lists), [&](qint64 n) { deleted = n; });
        }
        // The delete takes the same arguments as the select before it and must reach the same two
        // rows; the two pictures of product 1 remain.
        QCOMPARE(deleted, 2);
        QCOMPARE(db.count(QStringLiteral("images")), 2);
    }
};

// Supplies a main() that creates a QCoreApplication, so no display is needed. The moc output has
// to be included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLocalDBQueries)
#include "tst_localdbqueries.moc"
