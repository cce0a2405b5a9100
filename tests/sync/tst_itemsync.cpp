// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncKinds.h"

#include "DatabaseKey.h"
#include "SqlCipher.h"
#include "TestDatabase.h"

#include <QJsonArray>

#include <sqlite3.h>

using namespace SyncTest;

namespace {

// Checks how discounts and purchases from the server are added, changed and tied to local
// products. The server names an item by merchant_item_id while a stored row holds the local
// product id, so most tests seed products first, and several read the result through list
// statements that join the product. All tests but the last take the table name from their data
// function, run the synchroniser through SyncKinds::run and compare its completion calls and the
// stamped tables. The last one follows a purchase whose product is dropped and checks that the
// local product id is not used again.
Statement listOf(const QString& kind) {
    if (kind == QLatin1String("history"))
        return LocalDBQueries::selectSalesList();
    return kind == QLatin1String("mass_discounts") ? LocalDBQueries::selectMassDiscounts()
                                                   : LocalDBQueries::selectPersonalDiscounts();
}

// "key=item/new_price" per stored row, sorted by key; item is the joined product's merchant id.
QStringList describe(const AppContext& context, const QString& kind) {
    // The key is kept as a number beside its text so that sorting is numeric: 10 comes after 9,
    // which sorting the texts would reverse.
    QList<QPair<qint64, QString>> lines;
    const QString key = SyncKinds::keyOf(kind);
    for (const Row& row : rows(context, listOf(kind))) {
        // Null means that the join found no product, whether the row has no product id or one that
        // is no longer in the table.
        const QVariant item = row.value(QStringLiteral("merchant_item_id"));
        lines.append({row.value(key).toLongLong(),
                      row.value(key).toString() + u'=' +
                          (item.isNull() ? QStringLiteral("null") : item.toString()) + u'/' +
                          QString::number(row.value(QStringLiteral("new_price")).toDouble())});
    }
    std::sort(lines.begin(), lines.end());
    QStringList result;
    for (const auto& line : lines)
        result.append(line.second);
    return result;
}

// The tables whose records name an item; the other kinds have no product to map.
QStringList itemKinds() {
    return {QStringLiteral("mass_discounts"), QStringLiteral("personal_discounts"),
            QStringLiteral("history")};
}

} // namespace

// Discounts and purchases: added, deleted and (discounts only) updated, their items mapped to local products.
class TestItemSync : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addsOnlyNewRecordsWithLocalProducts_data();
    void addsOnlyNewRecordsWithLocalProducts();
    void changedDiscountFieldsAreStored_data();
    void changedDiscountFieldsAreStored();
    void nothingNewLeavesTheStamp_data();
    void nothingNewLeavesTheStamp();
    void noProductsStoresNothing_data();
    void noProductsStoresNothing();
    void failedInsertKeepsNoneOfTheBatch_data();
    void failedInsertKeepsNoneOfTheBatch();
    void productIdOfADroppedProductIsNotGivenAgain_data();
    void productIdOfADroppedProductIsNotGivenAgain();

private:
    std::unique_ptr<TestDatabase> _db;
    const AppContext& context() const { return _db->context(); }
};

void TestItemSync::init() {
    // Runs before every data row, so rows, triggers and stamps of one case never reach the next.
    _db = std::make_unique<TestDatabase>();
}

void TestItemSync::cleanup() {
    _db.reset();
}

// Two more data functions below call this one, so a column added here also has to be fetched or
// tolerated by their tests.
void TestItemSync::addsOnlyNewRecordsWithLocalProducts_data() {
    QTest::addColumn<QString>("kind");
    for (const QString& kind : itemKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestItemSync::addsOnlyNewRecordsWithLocalProducts() {
    QFETCH(QString, kind);
    SyncKinds::seed(context(), QStringLiteral("products"), {100, 200});
    SyncKinds::seed(context(), kind, {1}); // stored without a product, new price 8

    // Record 1 is already stored without a product. The server now gives it item 100 and the price
    // 99, and only the price of a discount may change.
    QJsonObject storedChanged = SyncKinds::serverRecord(kind, 1, 100);
    storedChanged.insert(QStringLiteral("new_price"), 99.0);
    // The item id comes as text here and must find the same product as the number 200 would.
    QJsonObject withExtras = SyncKinds::serverRecord(kind, 2, QStringLiteral("200"));
    withExtras.insert(QStringLiteral("product_id"), 555); // the server's guess never overrides the mapping
    withExtras.insert(QStringLiteral("campaign"), QStringLiteral("пролет"));
    // No product has the id 777. The record is still stored, without a product, and reads
    // "3=null/8".
    QJsonObject unknownItem = SyncKinds::serverRecord(kind, 3, 777);
    QJsonObject sparse = SyncKinds::serverRecord(kind, 4, 100);
    // A record that lacks created_at is stored all the same, as "4=100/8".
    sparse.remove(QStringLiteral("created_at"));

    Completions done;
    // The id list names all four records, so none of them is up for deletion.
    SyncKinds::run(context(), kind, QJsonArray{storedChanged, withExtras, unknownItem, sparse},
                   json("\"1,2,3,4\""), done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    // A purchase stays as recorded; a discount takes the server's new price, keeping its product.
    const QString first =
        kind == QLatin1String("history") ? QStringLiteral("1=null/8") : QStringLiteral("1=null/99");
    QCOMPARE(describe(context(), kind), (QStringList{first, QStringLiteral("2=200/8"),
                                                     QStringLiteral("3=null/8"), QStringLiteral("4=100/8")}));
    // Products were seeded directly and left no stamp, so the one name expected is the table just
    // synchronised.
    QCOMPARE(stampedTables(context()), QStringList{kind});
}

void TestItemSync::changedDiscountFieldsAreStored_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    // Purchases are left out because a stored purchase keeps its values. Each value below differs
    // from the one SyncKinds::record gives, such as 6.5 against 8 for the price, since an equal
    // value would prove nothing.
    for (const QString kind : {QStringLiteral("mass_discounts"), QStringLiteral("personal_discounts")}) {
        QTest::addRow("%s, new_price", qPrintable(kind))
            << kind << QStringLiteral("new_price") << QJsonValue(6.5);
        QTest::addRow("%s, discount_value", qPrintable(kind))
            << kind << QStringLiteral("discount_value") << QJsonValue(35);
        QTest::addRow("%s, end_date", qPrintable(kind))
            << kind << QStringLiteral("end_date") << QJsonValue(QStringLiteral("2030-01-31"));
        QTest::addRow("%s, created_at", qPrintable(kind))
            << kind << QStringLiteral("created_at") << QJsonValue(QStringLiteral("2025-05-05 09:00:00"));
        QTest::addRow("%s, infinite", qPrintable(kind))
            << kind << QStringLiteral("infinite") << QJsonValue(1);
    }
}

void TestItemSync::changedDiscountFieldsAreStored() {
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    SyncKinds::seed(context(), QStringLiteral("products"), {100});
    SyncKinds::seed(context(), kind, {1, 2});
    QJsonObject changed = SyncKinds::serverRecord(kind, 1, 100);
    changed.insert(field, value);

    Completions done;
    // Record 2 is sent with its stored values beside the changed record 1, to show that an update
    // stays within its own row.
    SyncKinds::run(context(), kind, QJsonArray{changed, SyncKinds::serverRecord(kind, 2, 100)}, missing,
                   done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    const DiscountTable table =
        kind == QLatin1String("mass_discounts") ? DiscountTable::Mass : DiscountTable::Personal;
    QMap<qint64, Row> byKey;
    for (const Row& row : rows(context(), LocalDBQueries::selectAllDiscountsFields(table)))
        byKey.insert(row.value(QStringLiteral("discount_id")).toLongLong(), row);
    QCOMPARE(byKey.size(), 2);
    // Compared as text, because the database may return another number type than JSON does; 35
    // reads the same from either.
    QCOMPARE(byKey.value(1).value(field).toString(), value.toVariant().toString());
    QCOMPARE(byKey.value(2).value(field).toString(), SyncKinds::record(kind, 2).value(field).toString());
    QCOMPARE(stampedTables(context()), QStringList{kind});
}

void TestItemSync::nothingNewLeavesTheStamp_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonValue>("ids");
    for (const QString& kind : itemKinds()) {
        // The list "1" leaves out the stored record 2, while missing stands for a reply that
        // brought no list at all.
        QTest::addRow("%s, deleting", qPrintable(kind)) << kind << json("\"1\"");
        QTest::addRow("%s, keeping", qPrintable(kind)) << kind << missing;
    }
}

void TestItemSync::nothingNewLeavesTheStamp() {
    QFETCH(QString, kind);
    QFETCH(QJsonValue, ids);
    SyncKinds::seed(context(), QStringLiteral("products"), {100});
    SyncKinds::seed(context(), kind, {1, 2});

    Completions done;
    // Record 1 matches the stored row except that it now names item 100. Naming a product for a
    // row stored without one does not count as a change, so no stamp is expected.
    SyncKinds::run(context(), kind, QJsonArray{SyncKinds::serverRecord(kind, 1, 100)}, ids, done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    QCOMPARE(stampedTables(context()), QStringList());
}

void TestItemSync::noProductsStoresNothing_data() {
    addsOnlyNewRecordsWithLocalProducts_data();
}

// Nothing is seeded, so there is no product to map to and the section fails. That differs from a
// single unknown item among existing products, which is stored without a product.
void TestItemSync::noProductsStoresNothing() {
    QFETCH(QString, kind);
    Completions done;
    SyncKinds::run(context(), kind, QJsonArray{SyncKinds::serverRecord(kind, 1, 100)}, missing,
                   done.callback());
    QCOMPARE(done.calls, QList<bool>{false});
    QCOMPARE(SyncKinds::storedKeys(context(), kind), QList<qint64>());
    QCOMPARE(stampedTables(context()), QStringList());
}

void TestItemSync::failedInsertKeepsNoneOfTheBatch_data() {
    addsOnlyNewRecordsWithLocalProducts_data();
}

// A record the table refuses takes the whole batch with it.
void TestItemSync::failedInsertKeepsNoneOfTheBatch() {
    QFETCH(QString, kind);
    SyncKinds::seed(context(), QStringLiteral("products"), {100});
    // ABORT undoes only the insert that raised it and leaves the transaction open with its earlier
    // rows. Record 5 therefore disappears only if the synchroniser itself gives up the whole
    // batch. Names cannot be bound as parameters, so they are put into the text: for history the
    // condition reads NEW.sale_id = 6.
    QVERIFY(_db->exec(QStringLiteral("CREATE TRIGGER refuse_six BEFORE INSERT ON %1 WHEN NEW.%2 = 6 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(kind, SyncKinds::keyOf(kind))));
    Completions done;
    // The refused record stands in the middle, so both a row written before it and one that could
    // follow it are covered.
    SyncKinds::run(context(), kind,
                   QJsonArray{SyncKinds::serverRecord(kind, 5, 100), SyncKinds::serverRecord(kind, 6, 100),
                              SyncKinds::serverRecord(kind, 7, 100)},
                   missing, done.callback());
    QCOMPARE(done.calls, QList<bool>{false});
    QCOMPARE(SyncKinds::storedKeys(context(), kind), QList<qint64>());
    QCOMPARE(stampedTables(context()), QStringList());
}

void TestItemSync::productIdOfADroppedProductIsNotGivenAgain_data() {
    // alreadyDropped is read only when olderFile is set, which is why there is no row with false
    // and true.
    QTest::addColumn<bool>("olderFile");      // products as the first shipped files made it
    QTest::addColumn<bool>("alreadyDropped"); // the highest product left before this version
    QTest::newRow("shipped file") << false << false;
    QTest::newRow("older shipped file") << true << false;
    QTest::newRow("older file, highest product already gone") << true << true;
}

// A purchase of a product the catalogue dropped keeps showing no product, never the product
// added after it.
void TestItemSync::productIdOfADroppedProductIsNotGivenAgain() {
    QFETCH(bool, olderFile);
    QFETCH(bool, alreadyDropped);
    const QString products = QStringLiteral("products");
    if (olderFile) {
        // The file as an earlier version shipped it, with rows: ids 1 to 3, a purchase of 3.
        sqlite3* old =
            SqlCipher::open(_db->shippedFile(), DatabaseKey::derive(context().settings.databasePassword),
                            SqlCipher::OpenMode::Existing);
        QVERIFY(old);
        // Local ids 1 to 3 belong to items 100, 200 and 300. In the dropped case product 3 is
        // never inserted, and the purchase alone still shows that its id was once given.
        const QByteArray script = alreadyDropped
                                      ? "INSERT INTO products VALUES (1, 100, 'a', NULL, NULL, 1, 1);"
                                        "INSERT INTO products VALUES (2, 200, 'b', NULL, NULL, 1, 1);"
                                      : "INSERT INTO products VALUES (1, 100, 'a', NULL, NULL, 1, 1);"
                                        "INSERT INTO products VALUES (2, 200, 'b', NULL, NULL, 1, 1);"
                                        "INSERT INTO products VALUES (3, 300, 'c', NULL, NULL, 1, 1);";
        // Without AUTOINCREMENT SQLite gives a new row the highest existing id plus one. Once
        // product 3 is gone the next product would become 3 again and the old purchase would show
        // it. Clearing sqlite_sequence also removes any remembered highest id.
        const bool made =
            SqlCipher::exec(old,
                            "DROP TABLE products;"
                            "CREATE TABLE products (id INTEGER PRIMARY KEY, merchant_item_id INTEGER, "
                            "title TEXT, author TEXT, description TEXT, price REAL, merchant_id INTEGER);"
                            "CREATE INDEX products_id_merchant_item_id ON products (id, merchant_item_id);"
                            "DELETE FROM sqlite_sequence;"
                            "INSERT INTO history VALUES (1, 3, 10, 8, 1, '2024-03-01 10:00:00');") &&
            SqlCipher::exec(old, script.constData());
        // Closed before the check, because a failing QVERIFY returns from the function at once and
        // would leave the file open.
        sqlite3_close(old);
        QVERIFY(made);
    } else {
        // Into an empty table these get the ids 1, 2 and 3. The purchase then goes through the
        // synchroniser, which maps item 300 to product 3.
        SyncKinds::seed(context(), products, {100, 200, 300});
        Completions bought;
        SyncKinds::run(context(), QStringLiteral("history"),
                       QJsonArray{SyncKinds::serverRecord(QStringLiteral("history"), 1, 300)}, missing,
                       bought.callback());
        QCOMPARE(bought.calls, QList<bool>{true});
    }

    Completions done;
    // Two runs are needed: the first drops item 300 because the list omits it, so the highest id
    // is already free when the second adds item 400.
    SyncKinds::run(context(), products, QJsonArray(), json("\"100,200\""), done.callback());
    SyncKinds::run(context(), products, QJsonArray{SyncKinds::serverRecord(products, 400)},
                   json("\"100,200,400\""), done.callback());
    QCOMPARE(done.calls, (QList<bool>{true, true}));

    const QList<Row> stored = rows(context(), LocalDBQueries::selectAllProductsIDs());
    // The new product gets 4, not the freed 3.
    QCOMPARE(column(stored, QStringLiteral("id")), (QVariantList{qint64(1), qint64(2), qint64(4)}));
    QCOMPARE(column(stored, QStringLiteral("merchant_item_id")),
             (QVariantList{qint64(100), qint64(200), qint64(400)}));
    const QList<Row> sales = rows(context(), LocalDBQueries::selectSalesList());
    QCOMPARE(sales.size(), 1);
    // The sale keeps its product id 3 though no such product exists, so the joined title and item
    // are null and nothing of item 400 appears.
    QCOMPARE(sales.first().value(QStringLiteral("product_id")), QVariant(qint64(3)));
    QVERIFY(sales.first().value(QStringLiteral("title")).isNull());
    QVERIFY(sales.first().value(QStringLiteral("merchant_item_id")).isNull());
}

// No widgets are used, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TestItemSync)
#include "tst_itemsync.moc"
