// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReturnProductID.h"
#include "SyncKinds.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace SyncTest;

namespace {

// Rows as "key=col1/col2", sorted by key, so a whole table compares as one value.
QStringList describe(const QList<Row>& rows, const QString& key, const QStringList& columns) {
    // The key is kept beside the text as a number so that the sort is numeric: 2 comes before 10,
    // where plain text would put "10=..." first. Rows with the same key fall back to the order of
    // their text, so the result does not depend on the order the query returned.
    QList<QPair<qint64, QString>> lines;
    for (const Row& row : rows) {
        QStringList values;
        // A NULL column is written as the word "null" to keep it apart from an empty string, which
        // toString() alone would give for both.
        for (const QString& column : columns)
            values.append(row.value(column).isNull() ? QStringLiteral("null") : row.value(column).toString());
        lines.append({row.value(key).toLongLong(), row.value(key).toString() + u'=' + values.join(u'/')});
    }
    std::sort(lines.begin(), lines.end());
    QStringList result;
    for (const auto& line : lines)
        result.append(line.second);
    return result;
}

// The order of the names matters: describe() joins the values in this order, so a store reads
// "11=Младост/2", name first. Any kind other than merchants and stores gets the discount type
// columns.
QStringList compared(const QString& kind) {
    if (kind == QLatin1String("merchants"))
        return {QStringLiteral("merchant_name")};
    if (kind == QLatin1String("stores"))
        return {QStringLiteral("store_name"), QStringLiteral("merchant_id")};
    return {QStringLiteral("discount_type"), QStringLiteral("title")};
}

// Maps a server item id to the id of the local row. With duplicate items the first row in query
// order is returned, and -1 means that no row matches.
qint64 localId(const AppContext& context, qint64 merchantItemId) {
    for (const Row& row : rows(context, LocalDBQueries::selectAllProductsIDs())) {
        if (row.value(QStringLiteral("merchant_item_id")).toLongLong() == merchantItemId)
            return row.value(QStringLiteral("id")).toLongLong();
    }
    return -1;
}

} // namespace

// Discount types, merchants, stores and products: what is new, changed or kept.
class TestReferenceSync : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and again around each data row,
    // so no row sees what another one stored.
    void init();
    void cleanup();

    // Qt Test pairs a test with its table by name, so a function and its _data partner must be
    // renamed together.
    void classifiesNewChangedUnchanged_data();
    void classifiesNewChangedUnchanged();
    void failedUpdateDoesNotStopTheRun_data();
    void failedUpdateDoesNotStopTheRun();
    void storedProductsFollowTheServer_data();
    void storedProductsFollowTheServer();
    void leavingProductsTakeTheirPictures_data();
    void leavingProductsTakeTheirPictures();
    void unknownIdListKeepsEveryProduct();
    void failedCleanUpKeepsTheProducts();
    void productIdsMapItems();
    void productIdsWithoutProducts();

private:
    // Set in init() and released in cleanup(). context() dereferences it unchecked, so it may be
    // used only between the two.
    std::unique_ptr<TestDatabase> _db;
    const AppContext& context() const { return _db->context(); }
    void addPicture(qint64 productId, const QString& view, const QString& file);
};

void TestReferenceSync::init() {
    _db = std::make_unique<TestDatabase>();
}

void TestReferenceSync::cleanup() {
    _db.reset();
}

void TestReferenceSync::classifiesNewChangedUnchanged_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QJsonValue>("section");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<bool>("stamped");

    // The stored state shared by the merchant rows below that start with data. A section that
    // leaves out one of these merchants must not remove it: the first row does not send merchant 3
    // and still expects "3=Ора".
    const QJsonValue merchants = json(R"([{"merchant_id":1,"merchant_name":"Сиела"},
                                           {"merchant_id":2,"merchant_name":"Хеликон"},
                                           {"merchant_id":3,"merchant_name":"Ора"}])");
    // The new merchants are sent as 5, then 4, while the expected list has 4 before 5, because
    // describe() sorts by key.
    QTest::newRow("merchants: one renamed, two new")
        << QStringLiteral("merchants") << merchants
        << json(R"([{"merchant_id":1,"merchant_name":"Сиела"},{"merchant_id":2,"merchant_name":"Хеликон 2"},
                    {"merchant_id":5,"merchant_name":"Пета"},{"merchant_id":4,"merchant_name":"Нова"}])")
        << QStringList{QStringLiteral("1=Сиела"), QStringLiteral("2=Хеликон 2"), QStringLiteral("3=Ора"),
                       QStringLiteral("4=Нова"), QStringLiteral("5=Пета")}
        << true;
    // The text "1" and the number 2.0 must count as equal to the stored 1 and 2, and the extra
    // opening_hours field must be ignored. The false at the end shows that such a section does not
    // stamp the table.
    QTest::newRow("merchants: same values in other shapes")
        << QStringLiteral("merchants") << merchants
        << json(R"([{"merchant_id":"1","merchant_name":"Сиела"},{"merchant_id":2.0,"merchant_name":"Хеликон",
                     "opening_hours":"9-18"}])")
        << QStringList{QStringLiteral("1=Сиела"), QStringLiteral("2=Хеликон"), QStringLiteral("3=Ора")}
        << false;
    // The section is a bare object here instead of an array and must be handled as a list of one
    // record.
    QTest::newRow("merchants: a single object")
        << QStringLiteral("merchants") << merchants << json(R"({"merchant_id":3,"merchant_name":"Ора 2"})")
        << QStringList{QStringLiteral("1=Сиела"), QStringLiteral("2=Хеликон"), QStringLiteral("3=Ора 2")}
        << true;
    // With nothing stored, every record is an insert. Merchant 8 comes without a name, which must
    // be stored as NULL and so reads "8=null".
    QTest::newRow("merchants: empty table takes all")
        << QStringLiteral("merchants") << json("[]")
        << json(R"([{"merchant_id":7,"merchant_name":"А"},{"merchant_id":8}])")
        << QStringList{QStringLiteral("7=А"), QStringLiteral("8=null")} << true;

    const QJsonValue stores = json(R"([{"store_id":10,"store_name":"Център","merchant_id":1},
                                        {"store_id":11,"store_name":"Младост","merchant_id":1}])");
    // Store 10 sends its merchant as the text "1" and stays as it is, while store 11 moves from
    // merchant 1 to 2. That single change is enough for the stamp.
    QTest::newRow("stores: moved to another merchant")
        << QStringLiteral("stores") << stores
        << json(R"([{"store_id":10,"store_name":"Център","merchant_id":"1"},
                    {"store_id":11,"store_name":"Младост","merchant_id":2}])")
        << QStringList{QStringLiteral("10=Център/1"), QStringLiteral("11=Младост/2")} << true;
    QTest::newRow("stores: new only")
        << QStringLiteral("stores") << stores
        << json(R"([{"store_id":12,"store_name":"Лозенец","merchant_id":3}])")
        << QStringList{QStringLiteral("10=Център/1"), QStringLiteral("11=Младост/1"),
                       QStringLiteral("12=Лозенец/3")}
        << true;
    QTest::newRow("stores: nothing new")
        << QStringLiteral("stores") << stores << stores
        << QStringList{QStringLiteral("10=Център/1"), QStringLiteral("11=Младост/1")} << false;

    // The key is id, not discount_type, so "3=0/Промоция" would be the row with id 3 and type 0.
    const QJsonValue types = json(R"([{"id":1,"discount_type":1,"title":"Отстъпка"},
                                       {"id":3,"discount_type":0,"title":"Промоция"}])");
    // One title changes and one row is added, yet no stamp is expected, unlike for merchants and
    // stores. Type 1 is not sent and has to stay.
    QTest::newRow("discount types: retitled, new, absent kept")
        << QStringLiteral("discount_types") << types
        << json(
               R"([{"id":3,"discount_type":0,"title":"Седмица"},{"id":4,"discount_type":"1","title":"Ново"}])")
        << QStringList{QStringLiteral("1=1/Отстъпка"), QStringLiteral("3=0/Седмица"),
                       QStringLiteral("4=1/Ново")}
        << false;
}

void TestReferenceSync::classifiesNewChangedUnchanged() {
    QFETCH(QString, kind);
    QFETCH(QJsonValue, stored);
    QFETCH(QJsonValue, section);
    QFETCH(QStringList, table);
    QFETCH(bool, stamped);
    RecordList seedRecords;
    for (const QJsonValue& row : stored.toArray())
        seedRecords.append(row.toObject().toVariantMap());
    // An empty stored list means that the test starts from an empty table, so seeding is skipped.
    if (!seedRecords.isEmpty())
        seed(context(), seedRecords, SyncKinds::insertOf(kind));

    Completions done;
    SyncKinds::run(context(), kind, section, missing, done.callback());
    // Comparing the whole list checks the result and the number of calls at once: a second call or
    // a false fails. The callback must also have run by the time run() returns.
    QCOMPARE(done.calls, QList<bool>{true});
    QCOMPARE(describe(rows(context(), SyncKinds::selectAll(kind)), SyncKinds::keyOf(kind), compared(kind)),
             table);
    // The full list of stamped tables is compared, so a stamp on some other table fails the test
    // as well.
    QCOMPARE(stampedTables(context()), stamped ? QStringList{kind} : QStringList());
}

void TestReferenceSync::failedUpdateDoesNotStopTheRun_data() {
    QTest::addColumn<int>("refused");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<bool>("stamped");
    // Merchant 2 keeps its seeded name n2, while merchant 3 is still renamed and 4 still added.
    // None of this is stamped, since the failure came before any successful update.
    QTest::newRow("first update refused")
        << 2 << QStringList{QStringLiteral("2=n2"), QStringLiteral("3=Трети"), QStringLiteral("4=Нов")}
        << false;
    // The update before the failure was stamped; nothing after it is.
    QTest::newRow("second update refused")
        << 3 << QStringList{QStringLiteral("2=Втори"), QStringLiteral("3=n3"), QStringLiteral("4=Нов")}
        << true;
}

void TestReferenceSync::failedUpdateDoesNotStopTheRun() {
    QFETCH(int, refused);
    QFETCH(QStringList, table);
    QFETCH(bool, stamped);
    SyncKinds::seed(context(), QStringLiteral("merchants"), {2, 3});
    // The trigger refuses updates of one merchant and leaves inserts alone. ABORT undoes just the
    // failing statement, so the rest of the run can still write. The id goes in through arg()
    // because SQLite does not allow bound parameters inside a trigger.
    QVERIFY(
        _db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON merchants WHEN OLD.merchant_id = %1 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(refused)));

    Completions done;
    ManageMerchantsDB(
        context(),
        json(R"([{"merchant_id":2,"merchant_name":"Втори"},{"merchant_id":3,"merchant_name":"Трети"},
                               {"merchant_id":4,"merchant_name":"Нов"}])"),
        missing, done.callback());
    // One refused update makes the whole run report false, even though the other two merchants
    // were written. It must still report once.
    QCOMPARE(done.calls, QList<bool>{false});
    QCOMPARE(describe(rows(context(), LocalDBQueries::selectAllMerchants()), QStringLiteral("merchant_id"),
                      {QStringLiteral("merchant_name")}),
             table);
    QCOMPARE(stampedTables(context()), stamped ? QStringList{QStringLiteral("merchants")} : QStringList());
}

void TestReferenceSync::storedProductsFollowTheServer_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    // An empty name means that the list does not show the field, and the test then skips that
    // check, as for author.
    QTest::addColumn<QString>("column"); // what the discount list shows of it
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("title") << QStringLiteral("title") << QJsonValue(QStringLiteral("Друго"))
                           << QStringLiteral("title") << QVariant(QStringLiteral("Друго"));
    // The discount list shows the product's price under the name old_price, so the field and the
    // column differ.
    QTest::newRow("price") << QStringLiteral("price") << QJsonValue(99.0) << QStringLiteral("old_price")
                           << QVariant(99.0);
    QTest::newRow("author") << QStringLiteral("author") << QJsonValue(QStringLiteral("Автор")) << QString()
                            << QVariant();
    QTest::newRow("unchanged") << QStringLiteral("title") << QJsonValue(QStringLiteral("n10"))
                               << QStringLiteral("title") << QVariant(QStringLiteral("n10"));
}

void TestReferenceSync::storedProductsFollowTheServer() {
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QString, column);
    QFETCH(QVariant, shown);
    seed(context(), {SyncKinds::record(QStringLiteral("products"), 10)}, LocalDBQueries::insertInProducts());
    // The discount must refer to the local row id, not to the server's item id 10. If the sync
    // replaced the row instead of updating it, this id would change and the discount would point
    // at nothing.
    const qint64 before = localId(context(), 10);
    QVariantMap discount = SyncKinds::record(QStringLiteral("mass_discounts"), 1);
    discount.insert(QStringLiteral("product_id"), before);
    seed(context(), {discount}, LocalDBQueries::insertInMassDiscounts());

    QJsonObject changed = SyncKinds::serverRecord(QStringLiteral("products"), 10);
    changed.insert(field, value);
    Completions done;
    // Product 10 is already stored and 11 is new, so one call covers both an update and an insert.
    // The id list names both, which keeps either from being dropped. It is a comma-separated
    // string here, while leavingProductsTakeTheirPictures() sends a JSON array.
    ManageProductsDB(
        context(),
        QJsonArray{changed, json(R"({"merchant_item_id":11,"title":"Нова","price":5,"merchant_id":1,
                                                   "isbn":"978"})")},
        json("\"10,11\""), done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    QCOMPARE(SyncKinds::storedKeys(context(), QStringLiteral("products")), (QList<qint64>{10, 11}));
    // The local id stays, so the discount still names the product.
    QCOMPARE(localId(context(), 10), before);
    const QList<Row> stored = rows(context(), LocalDBQueries::selectAllProductsFields());
    const Row product = stored.constFirst();
    // Both sides are compared as text, so that 99.0 from JSON and the stored price both read "99"
    // whatever numeric type the column returns.
    QCOMPARE(product.value(field).toString(), value.toVariant().toString());
    if (!column.isEmpty()) {
        const Row listed = rows(context(), LocalDBQueries::selectMassDiscounts()).constFirst();
        QCOMPARE(listed.value(column), shown);
    }
}

// Creates both halves of a picture, the file on disk and its row in images, since the clean-up has
// to remove both. A failed QVERIFY returns from this helper alone: the test is marked as failed
// but its body goes on.
void TestReferenceSync::addPicture(qint64 productId, const QString& view, const QString& file) {
    const QString folder = context().paths.storageDir + QStringLiteral("/pictures");
    QVERIFY(QDir().mkpath(folder));
    QFile picture(folder + u'/' + file);
    QVERIFY(picture.open(QIODevice::WriteOnly));
    // The content does not matter, because the tests check only whether the file exists.
    picture.write("png");
    seed(context(),
         {{{QStringLiteral("product_id"), productId},
           {QStringLiteral("image"), file},
           {QStringLiteral("flag"), 0},
           {QStringLiteral("view"), view}}},
         LocalDBQueries::insertInImages());
}

void TestReferenceSync::leavingProductsTakeTheirPictures_data() {
    QTest::addColumn<bool>("leavingHasPictures");
    QTest::newRow("leaving product has pictures") << true;
    // Nothing to clean up is no reason to keep the products the server dropped.
    QTest::newRow("no picture to clean up") << false;
}

void TestReferenceSync::leavingProductsTakeTheirPictures() {
    QFETCH(bool, leavingHasPictures);
    SyncKinds::seed(context(), QStringLiteral("products"), {10, 20, 30});
    // Both ids are read before the sync, because localId() would give -1 for product 20 once it is
    // gone.
    const qint64 kept = localId(context(), 10);
    const qint64 leaving = localId(context(), 20);
    // This picture has the same view as a.png below, so a clean-up that chose by view alone would
    // delete it and fail the test.
    addPicture(kept, QStringLiteral("discounts"), QStringLiteral("kept.png"));
    if (leavingHasPictures) {
        addPicture(leaving, QStringLiteral("discounts"), QStringLiteral("a.png"));
        addPicture(leaving, QStringLiteral("detail"), QStringLiteral("b.png"));
    }

    Completions done;
    // No product records are sent, just the id list. Product 20 is not in it, so it has to leave,
    // while 10 and 30 stay.
    ManageProductsDB(context(), missing, json("[10,30]"), done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    QCOMPARE(SyncKinds::storedKeys(context(), QStringLiteral("products")), (QList<qint64>{10, 30}));
    const QString storage = context().paths.storageDir;
    QVERIFY(!QFileInfo::exists(storage + QStringLiteral("/pictures/a.png")));
    QVERIFY(!QFileInfo::exists(storage + QStringLiteral("/pictures/b.png")));
    QVERIFY(QFileInfo::exists(storage + QStringLiteral("/pictures/kept.png")));
    // The checks above cover the files, this one the rows. The query gets the id of the kept
    // product, and no row may come back even though that product has a "discounts" picture.
    QCOMPARE(rows(context(), LocalDBQueries::selectImagesForDelete(
                                 {kept}, {QStringLiteral("discounts"), QStringLiteral("detail")}))
                 .size(),
             0);
}

// None of the listed ids, 98 and 99, is stored here. Taken literally the list would drop every
// product, so the sync must leave the products and their pictures alone, and still report success.
void TestReferenceSync::unknownIdListKeepsEveryProduct() {
    SyncKinds::seed(context(), QStringLiteral("products"), {10, 20});
    const qint64 product = localId(context(), 20);
    addPicture(product, QStringLiteral("sales"), QStringLiteral("s.png"));

    Completions done;
    ManageProductsDB(context(), missing, json("\"98,99\""), done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    QCOMPARE(SyncKinds::storedKeys(context(), QStringLiteral("products")), (QList<qint64>{10, 20}));
    QVERIFY(QFileInfo::exists(context().paths.storageDir + QStringLiteral("/pictures/s.png")));
}

// Only a clean-up that failed keeps the products the server dropped.
void TestReferenceSync::failedCleanUpKeepsTheProducts() {
    SyncKinds::seed(context(), QStringLiteral("products"), {10, 20});
    addPicture(localId(context(), 20), QStringLiteral("discounts"), QStringLiteral("a.png"));
    // The trigger fires for each deleted row, so the clean-up fails only because product 20 was
    // given a picture above.
    QVERIFY(_db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON images "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));

    Completions done;
    ManageProductsDB(context(), json(R"([{"merchant_item_id":30,"title":"Нова","price":5,"merchant_id":1}])"),
                     json("\"10,30\""), done.callback());
    // The failed clean-up does not turn the result into false. Product 30 is still added, and
    // product 20, absent from the id list, stays stored.
    QCOMPARE(done.calls, QList<bool>{true});
    QCOMPARE(SyncKinds::storedKeys(context(), QStringLiteral("products")), (QList<qint64>{10, 20, 30}));
}

void TestReferenceSync::productIdsMapItems() {
    SyncKinds::seed(context(), QStringLiteral("products"), {10, 20});
    const qint64 first20 = localId(context(), 20);
    SyncKinds::seed(context(), QStringLiteral("products"), {20}); // a duplicate item: the last one wins
    qint64 last20 = -1;
    // The loop runs on without a break, so it ends with the last matching row, where localId()
    // would stop at the first.
    for (const Row& row : rows(context(), LocalDBQueries::selectAllProductsIDs())) {
        if (row.value(QStringLiteral("merchant_item_id")).toLongLong() == 20)
            last20 = row.value(QStringLiteral("id")).toLongLong();
    }
    // Makes sure that two separate rows exist for item 20. If the ids were equal, the later check
    // against last20 could not tell which one won.
    QVERIFY(last20 != first20);

    RecordList mapped;
    // The three records cover an item id given as text, one that no product has (77), and the
    // duplicated item 20.
    ReturnProductID(context()).getProductIDs(
        {{{QStringLiteral("discount_id"), 1}, {QStringLiteral("merchant_item_id"), QStringLiteral("10")}},
         {{QStringLiteral("discount_id"), 2}, {QStringLiteral("merchant_item_id"), 77}},
         {{QStringLiteral("discount_id"), 3}, {QStringLiteral("merchant_item_id"), 20}}},
        [&mapped](const RecordList& result) { mapped = result; });
    QCOMPARE(mapped.size(), 3);
    QCOMPARE(mapped.at(0).value(QStringLiteral("product_id")).toLongLong(), localId(context(), 10));
    // value() gives a null variant for an absent key too, so contains() is needed to prove that
    // the unknown item got an explicit null product_id instead of being skipped.
    QVERIFY(mapped.at(1).contains(QStringLiteral("product_id")));
    QVERIFY(mapped.at(1).value(QStringLiteral("product_id")).isNull());
    QCOMPARE(mapped.at(2).value(QStringLiteral("product_id")).toLongLong(), last20);
    // The server's item id must be replaced, not kept beside product_id. The other fields stay, as
    // the discount_id check below shows.
    for (const QVariantMap& record : mapped)
        QVERIFY(!record.contains(QStringLiteral("merchant_item_id")));
    QCOMPARE(mapped.at(2).value(QStringLiteral("discount_id")).toInt(), 3);
}

void TestReferenceSync::productIdsWithoutProducts() {
    int calls = 0;
    // Starts with one empty record, so the list can be empty at the end only if the callback
    // really delivered an empty one.
    RecordList mapped{{}};
    ReturnProductID(context()).getProductIDs({{{QStringLiteral("merchant_item_id"), 10}}},
                                             [&](const RecordList& result) {
                                                 ++calls;
                                                 mapped = result;
                                             });
    // With no products stored the callback must still run, exactly once, or a caller waiting for
    // it would never continue.
    QCOMPARE(calls, 1);
    QVERIFY(mapped.isEmpty());
}

// Runs with a QCoreApplication, so no display is needed. The moc include that follows is required
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestReferenceSync)
#include "tst_referencesync.moc"
