// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncKinds.h"

#include "TestDatabase.h"

#include <QJsonArray>

using namespace SyncTest;

// What every synchroniser with an id list shares: deletion, section shapes, one completion.
class TestSectionSync : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deletesWhatTheIdListDrops_data();
    void deletesWhatTheIdListDrops();
    void emptySectionStillDeletes_data();
    void emptySectionStillDeletes();
    void wrongShapesWriteNothing_data();
    void wrongShapesWriteNothing();
    void repeatedKeyIsStoredOnce_data();
    void repeatedKeyIsStoredOnce();
    void unopenedDatabaseFails_data();
    void unopenedDatabaseFails();

private:
    std::unique_ptr<TestDatabase> _db;
    // The reference points into the current database, so it holds only between init() and
    // cleanup().
    const AppContext& context() const { return _db->context(); }
};

// QtTest calls this before every data row, not just once per test function, so rows seeded for one
// kind or shape never reach the next.
void TestSectionSync::init() {
    _db = std::make_unique<TestDatabase>();
}

void TestSectionSync::cleanup() {
    _db.reset();
}

void TestSectionSync::deletesWhatTheIdListDrops_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonValue>("ids");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<qint64>>("kept");
    // The whole seeded set is expected in two cases: when the list names no id, which means
    // "delete nothing" and not "delete everything", and when the list is refused. The ok column
    // tells the two apart.
    const QList<qint64> all = {1, 2, 3};
    const struct {
        const char* name;
        const char* ids;
        bool ok;
        QList<qint64> kept;
    } shapes[] = {
        {"comma text", "\"1,3\"", true, {1, 3}},
        {"comma text with spaces", "\" 1 , 3 \"", true, {1, 3}},
        {"array", "[3,1]", true, {1, 3}},
        {"single integer", "3", true, {3}},
        {"null", "null", true, all},
        {"empty text", "\"\"", true, all},
        {"empty array", "[]", true, all},
        {"word in text", "\"1,x,3\"", false, all},
        {"real in array", "[1,3.5]", false, all},
        {"text in array", "[1,\"x\"]", false, all},
        {"object", "{\"ids\":\"1,3\"}", false, all},
    };
    // Every kind is crossed with every shape, and the row name joins both, so a failure names the
    // synchroniser and the list that caused it.
    for (const QString& kind : SyncKinds::withIdList()) {
        for (const auto& shape : shapes) {
            QTest::addRow("%s, %s", qPrintable(kind), shape.name)
                << kind << json(shape.ids) << shape.ok << shape.kept;
        }
        // A missing value has no JSON text, so it cannot stand in the table above and gets its own
        // row.
        QTest::addRow("%s, missing", qPrintable(kind)) << kind << missing << true << all;
    }
}

// The section repeats a stored row, so only the deletion can change the table.
void TestSectionSync::deletesWhatTheIdListDrops() {
    QFETCH(QString, kind);
    QFETCH(QJsonValue, ids);
    QFETCH(bool, ok);
    QFETCH(QList<qint64>, kept);
    SyncKinds::seed(context(), kind, {1, 2, 3});
    // Key 3 is in every expected result, so storing it again cannot bring back a row that the list
    // has just dropped. For the list "1,3" only row 2 goes, leaving 1 and 3.
    const QJsonArray section = {SyncKinds::serverRecord(kind, 3)};

    Completions done;
    SyncKinds::run(context(), kind, section, ids, done.callback());
    // Comparing the whole list checks the outcome and also that the callback ran exactly once. It
    // is read right after run(), so the completion has to arrive before run() returns.
    QCOMPARE(done.calls, QList<bool>{ok});
    QCOMPARE(SyncKinds::storedKeys(context(), kind), kept);
    // No table may be stamped here, even in the rows where the deletion did remove something.
    QCOMPARE(stampedTables(context()), QStringList());
}

void TestSectionSync::emptySectionStillDeletes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonValue>("section");
    QTest::addColumn<QList<qint64>>("kept");
    for (const QString& kind : SyncKinds::withIdList()) {
        // Stores alone keep everything when their section is empty.
        const QList<qint64> kept =
            kind == QLatin1String("stores") ? QList<qint64>{1, 2, 3} : QList<qint64>{2};
        // Three ways to send no records, each of which must count as a success and still let the
        // id list do its work.
        QTest::addRow("%s, empty array", qPrintable(kind)) << kind << json("[]") << kept;
        QTest::addRow("%s, null", qPrintable(kind)) << kind << json("null") << kept;
        QTest::addRow("%s, missing", qPrintable(kind)) << kind << missing << kept;
    }
}

void TestSectionSync::emptySectionStillDeletes() {
    QFETCH(QString, kind);
    QFETCH(QJsonValue, section);
    QFETCH(QList<qint64>, kept);
    SyncKinds::seed(context(), kind, {1, 2, 3});

    Completions done;
    // The list names only 2, so rows 1 and 3 are dropped, except for stores, where all three stay.
    SyncKinds::run(context(), kind, section, json("\"2\""), done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    QCOMPARE(SyncKinds::storedKeys(context(), kind), kept);
    QCOMPARE(stampedTables(context()), QStringList());
}

void TestSectionSync::wrongShapesWriteNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonValue>("section");
    QStringList kinds = SyncKinds::withIdList();
    // This kind is not among those with an id list, but its section has to meet the same shape
    // rules.
    kinds.append(QStringLiteral("discount_types"));
    for (const QString& kind : kinds) {
        // Key 9 is not among the seeded rows, so if the good record were written before the bad
        // one was noticed, it would show up in the stored keys.
        const QJsonObject good = SyncKinds::serverRecord(kind, 9);
        QJsonObject nested = good;
        // insert() replaces the value already under that name, so the record stays complete and
        // only its key turns from a plain value into an object.
        nested.insert(SyncKinds::keyOf(kind), QJsonObject{{QStringLiteral("id"), 9}});
        // A JSON text that merely looks like an array; it must be refused, not parsed a second
        // time.
        QTest::addRow("%s, text", qPrintable(kind)) << kind << json("\"[]\"");
        QTest::addRow("%s, number", qPrintable(kind)) << kind << json("4");
        QTest::addRow("%s, true", qPrintable(kind)) << kind << json("true");
        QTest::addRow("%s, good record then a text", qPrintable(kind))
            << kind << QJsonValue(QJsonArray{good, QStringLiteral("x")});
        QTest::addRow("%s, good record then null", qPrintable(kind))
            << kind << QJsonValue(QJsonArray{good, QJsonValue()});
        QTest::addRow("%s, good record then a nested key", qPrintable(kind))
            << kind << QJsonValue(QJsonArray{good, nested});
    }
}

// A malformed section is refused before anything is written, the deletion included.
void TestSectionSync::wrongShapesWriteNothing() {
    QFETCH(QString, kind);
    QFETCH(QJsonValue, section);
    SyncKinds::seed(context(), kind, {1, 2});

    Completions done;
    // The id list is valid and would by itself drop row 2. Finding both rows afterwards shows that
    // the section is judged before the deletion runs.
    SyncKinds::run(context(), kind, section, json("\"1\""), done.callback());
    QCOMPARE(done.calls, QList<bool>{false});
    QCOMPARE(SyncKinds::storedKeys(context(), kind), (QList<qint64>{1, 2}));
    QCOMPARE(stampedTables(context()), QStringList());
}

void TestSectionSync::repeatedKeyIsStoredOnce_data() {
    QTest::addColumn<QString>("kind");
    QStringList kinds = SyncKinds::withIdList();
    kinds.append(QStringLiteral("discount_types"));
    for (const QString& kind : kinds)
        QTest::newRow(qPrintable(kind)) << kind;
}

// A key that comes twice in one section (once as a number, once as its text) is one object.
void TestSectionSync::repeatedKeyIsStoredOnce() {
    QFETCH(QString, kind);
    // The test asks a sample record for the field instead of naming the kinds, so a new kind with
    // product_id is covered too. Product 100 is the one passed to serverRecord() below.
    if (SyncKinds::record(kind, 0).contains(QStringLiteral("product_id"))) // discounts and purchases
        SyncKinds::seed(context(), QStringLiteral("products"), {100});
    QJsonObject again = SyncKinds::serverRecord(kind, 9, 100);
    // The second record differs from the first only in the type of its key: the text "9" in place
    // of the number 9.
    again.insert(SyncKinds::keyOf(kind), QStringLiteral("9"));

    Completions done;
    // No id list is sent, so deletion plays no part in how many rows are left.
    SyncKinds::run(context(), kind, QJsonArray{SyncKinds::serverRecord(kind, 9, 100), again}, missing,
                   done.callback());
    QCOMPARE(done.calls, QList<bool>{true});
    const QList<qint64> stored = SyncKinds::storedKeys(context(), kind);
    // Only key 9 is counted, which leaves room for other stored keys such as a seeded one.
    QCOMPARE(stored.count(9), 1);
}

void TestSectionSync::unopenedDatabaseFails_data() {
    QTest::addColumn<QString>("kind");
    QStringList kinds = SyncKinds::withIdList();
    kinds.append(QStringLiteral("discount_types"));
    for (const QString& kind : kinds)
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestSectionSync::unopenedDatabaseFails() {
    QFETCH(QString, kind);
    QTemporaryDir nowhere;
    // A copy, so that the changed paths stay within this test and the fixture's own context keeps
    // pointing at its database.
    AppContext broken = context();
    broken.paths = {nowhere.path(), nowhere.path()}; // no shipped file, no working copy

    Completions done;
    SyncKinds::run(broken, kind, QJsonArray{SyncKinds::serverRecord(kind, 1)}, missing, done.callback());
    // A database that cannot be opened must still be reported, once, through the same callback; a
    // caller waiting for the completion would otherwise wait for good.
    QCOMPARE(done.calls, QList<bool>{false});
}

// These tests need no windows, so a core application is enough.
QTEST_GUILESS_MAIN(TestSectionSync)
#include "tst_sectionsync.moc"
