#include "SyncKinds.h"

#include "TestDatabase.h"

#include <QJsonArray>

using namespace SyncTest;

namespace {

Statement listOf(const QString& kind) {
    if (kind == QLatin1String("history"))
        return LocalDBQueries::selectSalesList();
    return kind == QLatin1String("mass_discounts") ? LocalDBQueries::selectMassDiscounts()
                                                   : LocalDBQueries::selectPersonalDiscounts();
}

// "key=item/new_price" per stored row, sorted by key; item is the joined product's merchant id.
QStringList describe(const AppContext& context, const QString& kind) {
    QList<QPair<qint64, QString>> lines;
    const QString key = SyncKinds::keyOf(kind);
    for (const Row& row : rows(context, listOf(kind))) {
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

QStringList itemKinds() {
    return {QStringLiteral("mass_discounts"), QStringLiteral("personal_discounts"),
            QStringLiteral("history")};
}

} // namespace

// Discounts and purchases: only added and deleted, their items mapped to local products.
class TestItemSync : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addsOnlyNewRecordsWithLocalProducts_data();
    void addsOnlyNewRecordsWithLocalProducts();
    void nothingNewLeavesTheStamp_data();
    void nothingNewLeavesTheStamp();
    void noProductsStoresNothing_data();
    void noProductsStoresNothing();
    void failedInsertKeepsNoneOfTheBatch_data();
    void failedInsertKeepsNoneOfTheBatch();

private:
    std::unique_ptr<TestDatabase> _db;
    const AppContext& context() const { return _db->context(); }
};

void TestItemSync::init() {
    _db = std::make_unique<TestDatabase>();
}

void TestItemSync::cleanup() {
    _db.reset();
}

void TestItemSync::addsOnlyNewRecordsWithLocalProducts_data() {
    QTest::addColumn<QString>("kind");
    for (const QString& kind : itemKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestItemSync::addsOnlyNewRecordsWithLocalProducts() {
    QFETCH(QString, kind);
    SyncKinds::seed(context(), QStringLiteral("products"), {100, 200});
    SyncKinds::seed(context(), kind, {1}); // stored without a product, new price 8

    QJsonObject storedChanged = SyncKinds::serverRecord(kind, 1, 100);
    storedChanged.insert(QStringLiteral("new_price"), 99.0);
    QJsonObject withExtras = SyncKinds::serverRecord(kind, 2, QStringLiteral("200"));
    withExtras.insert(QStringLiteral("product_id"), 555); // the server's guess never overrides the mapping
    withExtras.insert(QStringLiteral("campaign"), QStringLiteral("пролет"));
    QJsonObject unknownItem = SyncKinds::serverRecord(kind, 3, 777);
    QJsonObject sparse = SyncKinds::serverRecord(kind, 4, 100);
    sparse.remove(QStringLiteral("created_at"));

    Completions done;
    SyncKinds::run(context(), kind, QJsonArray{storedChanged, withExtras, unknownItem, sparse},
                   json("\"1,2,3,4\""), done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    QCOMPARE(describe(context(), kind), (QStringList{QStringLiteral("1=null/8"), QStringLiteral("2=200/8"),
                                                     QStringLiteral("3=null/8"), QStringLiteral("4=100/8")}));
    QCOMPARE(stampedTables(context()), QStringList{kind});
}

void TestItemSync::nothingNewLeavesTheStamp_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonValue>("ids");
    for (const QString& kind : itemKinds()) {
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
    SyncKinds::run(context(), kind, QJsonArray{SyncKinds::serverRecord(kind, 1, 100)}, ids, done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    QCOMPARE(stampedTables(context()), QStringList());
}

void TestItemSync::noProductsStoresNothing_data() {
    addsOnlyNewRecordsWithLocalProducts_data();
}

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
    QVERIFY(_db->exec(QStringLiteral("CREATE TRIGGER refuse_six BEFORE INSERT ON %1 WHEN NEW.%2 = 6 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(kind, SyncKinds::keyOf(kind))));
    Completions done;
    SyncKinds::run(context(), kind,
                   QJsonArray{SyncKinds::serverRecord(kind, 5, 100), SyncKinds::serverRecord(kind, 6, 100),
                              SyncKinds::serverRecord(kind, 7, 100)},
                   missing, done.callback());
    QCOMPARE(done.calls, QList<bool>{false});
    QCOMPARE(SyncKinds::storedKeys(context(), kind), QList<qint64>());
    QCOMPARE(stampedTables(context()), QStringList());
}

QTEST_GUILESS_MAIN(TestItemSync)
#include "tst_itemsync.moc"
