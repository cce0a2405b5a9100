// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseFile.h"
#include "DatabaseKey.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "SqlCipher.h"
#include "TestDatabase.h"
#include "WaitHook.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <functional>

namespace {

// Counts the error callback's calls and checks their text.
struct Errors {
    // Goes up together with the list of texts, so tests that expect no message can compare a
    // single number.
    int count = 0;
    QStringList texts;
    // The returned function holds a pointer to this object. It must therefore outlive the
    // LocalDBRequests that gets the function and must not be moved meanwhile; the tests declare it
    // first, so it is destroyed last.
    LocalDBRequests::ErrorCallback callback() {
        return [this](const QString& text) {
            ++count;
            texts.append(text);
        };
    }
};

// A file that cannot be opened reads as an empty array, the same as an empty file. Two missing
// files would compare equal, so check for existence first where that matters.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. A failed check returns from this helper only, and the calling test
// continues.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The record has no local id, which the database assigns; merchant_item_id is the number the tests
// use to recognise a product.
QVariantMap product(qint64 merchantItemId, const QString& title) {
    return {{QStringLiteral("merchant_item_id"), merchantItemId},
            {QStringLiteral("title"), title},
            {QStringLiteral("author"), QStringLiteral("Автор")},
            {QStringLiteral("description"), QStringLiteral("описание")},
            {QStringLiteral("price"), 12.5},
            {QStringLiteral("merchant_id"), 3}};
}

// Holds only some of the member's columns. The user id varies, but the table's own key does not,
// which failedBatchLeavesNothing makes use of.
QVariantMap user(qint64 userId) {
    return {{QStringLiteral("user_id"), userId},
            {QStringLiteral("phone_number"), QStringLiteral("888123456")},
            {QStringLiteral("pin"), QStringLiteral("0123")}};
}

// Allows a test to run SQL that LocalDBQueries does not offer, such as reading a whole table.
Statement raw(const QString& text) {
    return Statement{text, {}, true, {}};
}

} // namespace

// Exercises the life of a LocalDBRequests: its constructor copies the shipped file to the working
// place if needed and opens it, and requests then report through a result callback or the shared
// error callback. Requests finish before they return, so the tests check captured variables right
// away. Many tests put the object in an inner block, so that its connection is gone before files
// or tables are examined.
class TestLocalDBRequests : public QObject {
    Q_OBJECT

private slots:
    // Constructing the object is enough to make the working copy; no request is needed.
    void firstRunCopiesTheShippedFile() {
        TestDatabase db;
        // Confirms the starting point: without this, a copy made earlier by the fixture would
        // satisfy the checks below.
        QVERIFY(!QFile::exists(db.workingFile()));
        Errors errors;
        { LocalDBRequests requests(db.context(), errors.callback()); }
        QCOMPARE(errors.count, 0);
        QVERIFY(QFile::exists(db.workingFile()));
        // Opening the copy must not write to it, so the bytes still equal those of the shipped
        // file.
        QCOMPARE(readAll(db.workingFile()), readAll(db.shippedFile()));
    }

    // Once a working copy exists it is the member's data, and the shipped file is no longer a
    // source for it.
    void laterRunsUseTheWorkingCopyUnchanged() {
        TestDatabase db;
        QVERIFY(db.insert(LocalDBQueries::insertInProducts(), {product(7, QStringLiteral("Под игото"))}));
        // Taken after the insert, so these bytes include the product that a fresh copy would lack.
        const QByteArray working = readAll(db.workingFile());

        // A new shipped file (a client update) does not replace the member's data.
        QVERIFY(DatabaseFile::create(db.shippedFile(), db.context().settings.databasePassword));
        // Makes sure the new shipped file really differs; otherwise the last comparison could not
        // tell a replaced copy from a kept one.
        QVERIFY(readAll(db.shippedFile()) != working);
        Errors errors;
        RowList rows;
        {
            LocalDBRequests requests(db.context(), errors.callback());
            requests.selectRequest(LocalDBQueries::selectAllProductsIDs(),
                                   [&](const RowList& r) { rows = r; });
        }
        QCOMPARE(errors.count, 0);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().value(QStringLiteral("merchant_item_id")), QVariant(qint64(7)));
        // Opening and selecting leave the file unchanged byte for byte.
        QCOMPARE(readAll(db.workingFile()), working);
    }

    // The texts in this column are matched whole or in part by the test body, so renaming one
    // means changing its conditions too.
    void badFilesReportOnceAndRunNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("shipped file missing") << QStringLiteral("no shipped");
        QTest::newRow("shipped file missing, working copy present") << QStringLiteral("no shipped, working");
        QTest::newRow("working copy not a database") << QStringLiteral("garbage");
        QTest::newRow("working copy empty") << QStringLiteral("empty");
        QTest::newRow("working copy under another key") << QStringLiteral("other key");
        QTest::newRow("working copy cut inside its first page") << QStringLiteral("cut 100");
        QTest::newRow("shipped file not a database, first run") << QStringLiteral("garbage shipped");
        QTest::newRow("no application folder") << QStringLiteral("no application folder");
    }

    // Brings the files into the state that the data row names, then expects one error from opening
    // and one from each request, with no result callback called.
    void badFilesReportOnceAndRunNothing() {
        QFETCH(QString, damage);
        TestDatabase db;
        // These cases need a working copy to start from. "garbage" is compared as a whole, so
        // "garbage shipped" gets none and stays a first run. "other key" is not listed because it
        // creates its own working file below.
        if (damage.contains(QStringLiteral("working")) || damage == QStringLiteral("garbage") ||
            damage == QStringLiteral("empty") || damage == QStringLiteral("cut 100"))
            QVERIFY(QFile::copy(db.shippedFile(), db.workingFile()));
        // The prefix covers both cases without a shipped file. The removal must follow the copy
        // above, since the shipped file is the source of that copy.
        if (damage.startsWith(QStringLiteral("no shipped")))
            QVERIFY(QFile::remove(db.shippedFile()));
        else if (damage == QStringLiteral("garbage"))
            writeAll(db.workingFile(), QByteArray(4096, 'x'));
        else if (damage == QStringLiteral("garbage shipped"))
            writeAll(db.shippedFile(), QByteArray("SQLite format 3") + QByteArray(3000, '\0'));
        else if (damage == QStringLiteral("empty"))
            writeAll(db.workingFile(), QByteArray());
        else if (damage == QStringLiteral("other key"))
            QVERIFY(DatabaseFile::create(db.workingFile(), QStringLiteral("another-pass-42")));
        else if (damage == QStringLiteral("cut 100"))
            writeAll(db.workingFile(), readAll(db.workingFile()).left(100));
        else if (damage == QStringLiteral("no application folder"))
            db.context().paths.applicationDir.clear();

        Errors errors;
        LocalDBRequests requests(db.context(), errors.callback());
        // The constructor itself reports the failure, before any request is made.
        QCOMPARE(errors.count, 1);
        // The text is the same whatever went wrong, so a caller cannot tell the cases apart by it.
        QCOMPARE(errors.texts.first(), QStringLiteral("Error in DB"));

        // Every request on it fails the same way and reports no result.
        bool called = false;
        requests.selectRequest(LocalDBQueries::selectTblLastUpdate(), [&](const RowList&) { called = true; });
        requests.insertRequest({product(1, QStringLiteral("t"))}, LocalDBQueries::insertInProducts(),
                               [&](qint64) { called = true; });
        requests.deleteRequest(LocalDBQueries::deleteUsers(), [&](qint64) { called = true; });
        // This request has no result callback, so the error count is the only sign that it failed.
        requests.updateDBTblName(QStringLiteral("stores"));
        QVERIFY(!called);
        // One error from opening and one for each of the four requests.
        QCOMPARE(errors.count, 5);
    }

    // With half of the file gone, some tables may still be readable. What must hold is that each
    // request ends either in a result or in an error, never in both or neither.
    void truncatedWorkingCopyFailsItsRequests() {
        TestDatabase db;
        QVERIFY(db.insert(LocalDBQueries::insertInProducts(), {product(1, QStringLiteral("a"))}));
        const QByteArray whole = readAll(db.workingFile());
        // Cuts at half the length, which keeps the start of the file that opening depends on
        // first.
        writeAll(db.workingFile(), whole.left(whole.size() / 2));

        Errors errors;
        LocalDBRequests requests(db.context(), errors.callback());
        // Whether the cut shows at open or only at the first read of a lost page.
        const int atOpen = errors.count;
        // Opening may report the damage or not, but not more than once.
        QVERIFY(atOpen <= 1);
        int results = 0;
        // Reads eleven tables, so that the lost pages are reached through at least one of them.
        for (const QString& table :
             {QStringLiteral("users"), QStringLiteral("app"), QStringLiteral("db_tbl_update"),
              QStringLiteral("products"), QStringLiteral("discount_types"), QStringLiteral("stores"),
              QStringLiteral("merchants"), QStringLiteral("history"), QStringLiteral("mass_discounts"),
              QStringLiteral("personal_discounts"), QStringLiteral("images")})
            requests.selectRequest(raw(QStringLiteral("SELECT * FROM ") + table),
                                   [&](const RowList&) { ++results; });
        QVERIFY(errors.count >= 1);
        // Errors from opening are taken off, and the rest plus the results must equal the eleven
        // selects. If opening fails, that is 12 - 1 + 0; if it succeeds and, say, four tables are
        // lost, it is 4 - 0 + 7.
        QCOMPARE(errors.count - atOpen + results, 11);
        for (const QString& text : std::as_const(errors.texts))
            QCOMPARE(text, QStringLiteral("Error in DB"));
    }

    // Two ways to make the copy impossible without relying on file permissions.
    void failedCopyOpensNothing_data() {
        QTest::addColumn<bool>("storageIsAFile");
        QTest::newRow("storage path is a regular file") << true;
        QTest::newRow("working copy's place is a folder") << false;
    }

    // The shipped copy is only read to be copied: when the copy cannot be made nothing opens,
    // every request fails, and the shipped file stays as it was shipped.
    void failedCopyOpensNothing() {
        QFETCH(bool, storageIsAFile);
        TestDatabase db;
        if (storageIsAFile) {
            // An ordinary file now stands where the storage folder should be, so neither the
            // folder nor anything in it can be created.
            const QString file = QDir(db.storageDir()).filePath(QStringLiteral("not-a-folder"));
            writeAll(file, "x");
            db.context().paths.storageDir = file;
        } else {
            // A folder already has the name of the working file, so no file can be written there.
            QVERIFY(QDir(db.storageDir()).mkdir(DatabaseFile::name()));
        }
        // Taken after the obstacle is in place and before the first open, to be compared once the
        // connection is gone.
        const QByteArray shipped = readAll(db.shippedFile());

        Errors errors;
        qint64 inserted = -1;
        {
            LocalDBRequests requests(db.context(), errors.callback());
            // The callback's text is always the same; storageFault() is what tells the caller that
            // the storage place could not be written.
            QCOMPARE(requests.storageFault(), LocalDBRequests::StorageFault::NotWritable);
            requests.insertRequest({product(5, QStringLiteral("b"))}, LocalDBQueries::insertInProducts(),
                                   [&](qint64 n) { inserted = n; });
        }
        // One error for opening and one for the insert. The count of inserted rows keeps its
        // initial -1, which shows that the result callback did not run.
        QCOMPARE(errors.count, 2);
        QCOMPARE(inserted, -1);
        QCOMPARE(readAll(db.shippedFile()), shipped);
    }

    // Neither "a" nor "b" exists, so the missing folders have to be created along the whole path,
    // not just the last one.
    void storageFolderIsMadeWhenMissing() {
        TestDatabase db;
        // The path has to be changed before a LocalDBRequests is constructed, because that is when
        // the copy is made.
        db.context().paths.storageDir = QDir(db.storageDir()).filePath(QStringLiteral("a/b"));
        Errors errors;
        { LocalDBRequests requests(db.context(), errors.callback()); }
        QCOMPARE(errors.count, 0);
        QVERIFY(QFile::exists(db.workingFile()));
    }

    // In both cases the first record is good and the second fails, once while the statement runs
    // and once while its values are bound.
    void failedBatchLeavesNothing_data() {
        QTest::addColumn<Statement>("query");
        QTest::addColumn<RecordList>("records");
        QTest::addColumn<QString>("table");
        // Every users row has id 1: the second insert breaks the primary key.
        QTest::newRow("second breaks a constraint")
            << LocalDBQueries::insertInUsers() << RecordList{user(1), user(2), user(3)}
            << QStringLiteral("users");
        // Starts as an ordinary product and gets a list as its title, which no SQLite column type
        // can hold, so binding is what fails.
        QVariantMap unbindable = product(2, QStringLiteral("b"));
        unbindable.insert(QStringLiteral("title"), QVariantList{1, 2});
        QTest::newRow("second holds a value no column takes")
            << LocalDBQueries::insertInProducts()
            << RecordList{product(1, QStringLiteral("a")), unbindable, product(3, QStringLiteral("c"))}
            << QStringLiteral("products");
    }

    // A batch is all or nothing: one bad record undoes the good ones before it and produces a
    // single error.
    void failedBatchLeavesNothing() {
        QFETCH(Statement, query);
        QFETCH(RecordList, records);
        QFETCH(QString, table);
        TestDatabase db;
        Errors errors;
        bool called = false;
        {
            // The block ends the connection before the rows are counted.
            LocalDBRequests requests(db.context(), errors.callback());
            requests.insertRequest(records, query, [&](qint64) { called = true; });
        }
        // One report for the whole batch, not one for each record that did not get in.
        QCOMPARE(errors.count, 1);
        QCOMPARE(errors.texts.first(), QStringLiteral("Error in DB"));
        QVERIFY(!called);
        // The first record had been accepted by itself, so zero rows means that it was rolled
        // back.
        QCOMPARE(db.count(table), 0);
        // The connection is usable again afterwards: no transaction was left open.
        QVERIFY(db.insert(query, {records.first()}));
        QCOMPARE(db.count(table), 1);
    }

    // The number handed to the callback is how many times the statement ran, which is not the same
    // as how many rows it changed.
    void insertCountsExecutions_data() {
        QTest::addColumn<Statement>("query");
        QTest::addColumn<RecordList>("records");
        QTest::addColumn<qint64>("expected");
        // The table has no member yet, so the update changes nothing, and still the count is 1. A
        // caller cannot use it to learn whether a row existed.
        QTest::newRow("update matching no row")
            << LocalDBQueries::updateUsers() << RecordList{user(4)} << qint64(1);
        // No records is a success with a count of 0, not an error.
        QTest::newRow("empty list") << LocalDBQueries::insertInProducts() << RecordList{} << qint64(0);
        QTest::newRow("three inserts")
            << LocalDBQueries::insertInProducts()
            << RecordList{product(1, QStringLiteral("a")), product(2, QStringLiteral("b")),
                          product(3, QStringLiteral("c"))}
            << qint64(3);
    }

    void insertCountsExecutions() {
        QFETCH(Statement, query);
        QFETCH(RecordList, records);
        QFETCH(qint64, expected);
        TestDatabase db;
        Errors errors;
        // The initial -1 makes the expected 0 of the empty list meaningful: it can only come from
        // the callback.
        qint64 count = -1;
        LocalDBRequests requests(db.context(), errors.callback());
        requests.insertRequest(records, query, [&](qint64 n) { count = n; });
        QCOMPARE(errors.count, 0);
        QCOMPARE(count, expected);
    }

    // SQLite keeps the bound values of a prepared statement when it is reset. If the statement is
    // reused for the next record, a value that record lacks would silently be the one from the
    // record before.
    void recordsNeverShareValues() {
        TestDatabase db;
        QVariantMap second = product(2, QStringLiteral("ignored"));
        // Without a title of its own, the second product would get "first" if values were carried
        // over; it must be null.
        second.remove(QStringLiteral("title"));
        // A name that the statement has no place for is ignored and does not fail the insert.
        second.insert(QStringLiteral("not_a_column"), QStringLiteral("unused"));
        QVERIFY(db.insert(LocalDBQueries::insertInProducts(), {product(1, QStringLiteral("first")), second}));
        const RowList rows =
            db.select(raw(QStringLiteral("SELECT merchant_item_id, title FROM products ORDER BY id")));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 2);
        QCOMPARE(rows->at(0).value(QStringLiteral("title")).toString(), QStringLiteral("first"));
        QVERIFY(rows->at(1).value(QStringLiteral("title")).isNull());
        QCOMPARE(rows->at(1).value(QStringLiteral("merchant_item_id")), QVariant(qint64(2)));
    }

    // Each row binds one value to one column of products and gives the value and type expected on
    // reading. The column's declared type has a say as well as the type that was bound.
    void valuesKeepTheirTypes_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("integer") << QStringLiteral("merchant_id") << QVariant(42) << QVariant(qint64(42));
        // The text "42" comes back as an integer, because SQLite converts numeric text on its way
        // into an integer column.
        QTest::newRow("integer as text")
            << QStringLiteral("merchant_id") << QVariant(QStringLiteral("42")) << QVariant(qint64(42));
        // 2 to the power of 40 does not fit in 32 bits, so binding or reading through a plain int
        // would lose it.
        QTest::newRow("big integer") << QStringLiteral("merchant_id") << QVariant(qint64(1) << 40)
                                     << QVariant(qint64(1) << 40);
        QTest::newRow("bool") << QStringLiteral("merchant_id") << QVariant(true) << QVariant(qint64(1));
        QTest::newRow("real") << QStringLiteral("price") << QVariant(9.99) << QVariant(9.99);
        // The integer 12 comes back as 12.0 since the price column holds reals.
        QTest::newRow("whole real") << QStringLiteral("price") << QVariant(qint64(12)) << QVariant(12.0);
        QTest::newRow("Cyrillic text") << QStringLiteral("title") << QVariant(QStringLiteral("Тютюн – Димов"))
                                       << QVariant(QStringLiteral("Тютюн – Димов"));
        // An explicit null and a QVariant without a value are both stored as NULL and read back as
        // null.
        QTest::newRow("null") << QStringLiteral("title") << QVariant::fromValue(nullptr) << QVariant();
        QTest::newRow("invalid variant") << QStringLiteral("title") << QVariant() << QVariant();
    }

    void valuesKeepTheirTypes() {
        QFETCH(QString, column);
        QFETCH(QVariant, bound);
        QFETCH(QVariant, expected);
        TestDatabase db;
        QVariantMap record = product(1, QStringLiteral("x"));
        // Overwrites one field of a complete record, so the insert differs from an ordinary one in
        // this value only.
        record.insert(column, bound);
        QVERIFY(db.insert(LocalDBQueries::insertInProducts(), {record}));
        const RowList rows = db.select(raw(QStringLiteral("SELECT * FROM products")));
        QVERIFY(rows);
        const QVariant value = rows->first().value(column);
        QCOMPARE(value.isNull(), expected.isNull());
        if (!expected.isNull()) {
            // QVariant compares numbers across types, so an int 42 equals a 64-bit 42 and the
            // value check alone would let a changed type pass.
            QCOMPARE(value.typeId(), expected.typeId());
            QCOMPARE(value, expected);
        }
    }

    // Callers have to test the result before using it: no rows means an absent list, while the
    // callback is still called exactly once.
    void selectGivesAbsentOrRows() {
        TestDatabase db;
        Errors errors;
        LocalDBRequests requests(db.context(), errors.callback());
        int calls = 0;
        // Starts as a present but empty list, so that finding it absent later proves the callback
        // delivered that state.
        RowList rows = QList<Row>{};
        requests.selectRequest(LocalDBQueries::selectAllProductsIDs(), [&](const RowList& r) {
            ++calls;
            rows = r;
        });
        QCOMPARE(calls, 1);
        QVERIFY(!rows.has_value());

        // Uses the same connection after an empty result, to show that this was not treated as a
        // failure.
        requests.insertRequest({product(9, QStringLiteral("a")), product(8, QStringLiteral("b"))},
                               LocalDBQueries::insertInProducts(), [](qint64) {});
        requests.selectRequest(LocalDBQueries::selectAllProductsIDs(), [&](const RowList& r) {
            ++calls;
            rows = r;
        });
        QCOMPARE(calls, 2);
        QVERIFY(rows);
        QCOMPARE(rows->size(), 2);
        QCOMPARE(rows->first().keys(),
                 (QStringList{QStringLiteral("id"), QStringLiteral("merchant_item_id")}));
        QCOMPARE(errors.count, 0);
    }

    // Rows by column position, in the statement's order, its values bound; a statement that
    // cannot run hands over no row and reports once.
    void selectEachHandsRowsByPosition() {
        // Only the rows with a merchant item number above 7 are wanted, so one of these three must
        // stay out.
        TestDatabase db;
        QVERIFY(db.insert(LocalDBQueries::insertInProducts(),
                          {product(7, QStringLiteral("Тютюн")), product(8, QStringLiteral("Бай Ганьо")),
                           product(9, QStringLiteral("Под игото"))}));
        Errors errors;
        LocalDBRequests requests(db.context(), errors.callback());
        Statement query = raw(QStringLiteral(
            "SELECT title, merchant_item_id, NULL FROM products WHERE merchant_item_id > :least "
            "ORDER BY merchant_item_id DESC"));
        // The key of a bound value includes the colon, just as the placeholder is written in the
        // SQL.
        query.bound.insert(QStringLiteral(":least"), 7);
        // The values are copied out within the callback and compared only afterwards.
        QList<QVariantList> seen;
        QVERIFY(requests.selectEach(query, [&seen](const ColumnValues& columns) {
            seen.append({columns.count(), columns.value(0), columns.value(1), columns.value(2)});
        }));
        // Descending order puts 9 before 8, and 7 fails the strict comparison. Each entry starts
        // with the column count 3; the literal NULL of the third column reads as a QVariant
        // without a value.
        QCOMPARE(seen, (QList<QVariantList>{{3, QStringLiteral("Под игото"), qint64(9), QVariant()},
                                            {3, QStringLiteral("Бай Ганьо"), qint64(8), QVariant()}}));
        QCOMPARE(errors.count, 0);

        // The SQL itself is unchanged and has just worked, so the flag alone must stop it.
        query.valid = false;
        int rows = 0;
        QVERIFY(!requests.selectEach(query, [&rows](const ColumnValues&) { ++rows; }));
        // This statement is flagged valid but names a table that does not exist, so it is SQLite
        // that refuses it. Both kinds of failure return false and report once.
        QVERIFY(!requests.selectEach(raw(QStringLiteral("SELECT nothing FROM nowhere")),
                                     [&rows](const ColumnValues&) { ++rows; }));
        QCOMPARE(rows, 0);
        QCOMPARE(errors.count, 2);
    }

    // The list holds what stays. Keeping 1, 2 and 3 deletes nothing, while keeping only 2 deletes
    // products 1 and 3.
    void deleteCountsDeletedRows_data() {
        QTest::addColumn<QVariantList>("keep");
        QTest::addColumn<qint64>("deleted");
        QTest::newRow("matching nothing") << QVariantList{1, 2, 3} << qint64(0);
        QTest::newRow("two of three") << QVariantList{2} << qint64(2);
    }

    void deleteCountsDeletedRows() {
        QFETCH(QVariantList, keep);
        QFETCH(qint64, deleted);
        TestDatabase db;
        QVERIFY(db.insert(LocalDBQueries::insertInProducts(),
                          {product(1, QStringLiteral("a")), product(2, QStringLiteral("b")),
                           product(3, QStringLiteral("c"))}));
        Errors errors;
        qint64 count = -1;
        {
            LocalDBRequests requests(db.context(), errors.callback());
            requests.deleteRequest(LocalDBQueries::deleteFromProducts(keep), [&](qint64 n) { count = n; });
        }
        QCOMPARE(errors.count, 0);
        // Unlike the insert's count of executions, this is the number of rows that went away, and
        // zero is reported as a normal result.
        QCOMPARE(count, deleted);
        QCOMPARE(db.count(QStringLiteral("products")), 3 - deleted);
    }

    void invalidStatementRunsNothing() {
        TestDatabase db;
        QVERIFY(db.insert(LocalDBQueries::insertInProducts(), {product(1, QStringLiteral("a"))}));
        Errors errors;
        bool called = false;
        {
            LocalDBRequests requests(db.context(), errors.callback());
            // The text would run and empty the table if anyone ignored the flag, so the row left
            // at the end shows that it was respected.
            Statement query = raw(QStringLiteral("DELETE FROM products"));
            query.valid = false;
            requests.deleteRequest(query, [&](qint64) { called = true; });
            requests.selectRequest(query, [&](const RowList&) { called = true; });
            requests.insertRequest({{}}, query, [&](qint64) { called = true; });
        }
        // The delete, the select and the insert each check the flag and report once.
        QCOMPARE(errors.count, 3);
        QVERIFY(!called);
        QCOMPARE(db.count(QStringLiteral("products")), 1);
    }

    // The clock gives milliseconds and the table stores seconds. Half a second goes up:
    // 1700000000499 is stored as 1700000000, and 1700000000500 as 1700000001.
    void stampRoundsToTheNearestSecond_data() {
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<qint64>("stored");
        const qint64 base = 1700000000;
        QTest::newRow("x.0") << base * 1000 << base;
        QTest::newRow("x.4") << base * 1000 + 400 << base;
        QTest::newRow("x.499") << base * 1000 + 499 << base;
        QTest::newRow("x.5 goes up") << base * 1000 + 500 << base + 1;
        QTest::newRow("x.999") << base * 1000 + 999 << base + 1;
    }

    void stampRoundsToTheNearestSecond() {
        QFETCH(qint64, msecs);
        QFETCH(qint64, stored);
        TestDatabase db;
        // The clock is fixed before the request, so the stored time depends on the data row and
        // not on when the test runs.
        db.setNow(QDateTime::fromMSecsSinceEpoch(msecs));
        Errors errors;
        {
            LocalDBRequests requests(db.context(), errors.callback());
            requests.updateDBTblName(QStringLiteral("stores"));
        }
        QCOMPARE(errors.count, 0);
        const RowList rows = db.select(LocalDBQueries::selectTblLastUpdate());
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().value(QStringLiteral("db_tbl_name")).toString(), QStringLiteral("stores"));
        QCOMPARE(rows->first().value(QStringLiteral("last_update")), QVariant(stored));
    }

    // A table's stamp is overwritten when it is updated again, and the stamps of other tables keep
    // their time.
    void stampReplacesItsTable() {
        TestDatabase db;
        Errors errors;
        LocalDBRequests requests(db.context(), errors.callback());
        db.setNow(QDateTime::fromSecsSinceEpoch(100));
        requests.updateDBTblName(QStringLiteral("history"));
        requests.updateDBTblName(QStringLiteral("merchants"));
        // The clock moves while the connection stays open, so the time has to be taken at each
        // call and not once at opening.
        db.setNow(QDateTime::fromSecsSinceEpoch(200));
        requests.updateDBTblName(QStringLiteral("history"));
        QCOMPARE(errors.count, 0);
        const RowList rows =
            db.select(raw(QStringLiteral("SELECT * FROM db_tbl_update ORDER BY db_tbl_name")));
        QVERIFY(rows);
        // "history" was stamped twice but has one row. Sorted by name it comes first, with the
        // later time 200, and "merchants" follows with 100.
        QCOMPARE(rows->size(), 2);
        QCOMPARE(rows->at(0).value(QStringLiteral("last_update")), QVariant(qint64(200)));
        QCOMPARE(rows->at(1).value(QStringLiteral("last_update")), QVariant(qint64(100)));
    }

    // A callback may start another request on the same object, so no transaction may still be open
    // when it is called.
    void callbacksMayChainRequests() {
        TestDatabase db;
        Errors errors;
        LocalDBRequests requests(db.context(), errors.callback());
        qint64 seen = -1;
        requests.insertRequest({product(1, QStringLiteral("a"))}, LocalDBQueries::insertInProducts(),
                               [&](qint64) {
                                   // Committed before the callback: another connection already sees the row.
                                   seen = db.count(QStringLiteral("products"));
                                   // An empty list of ids to keep deletes all products, here just
                                   // one, and its callback runs within the outer one.
                                   requests.deleteRequest(LocalDBQueries::deleteFromProducts({}),
                                                          [&](qint64 n) { seen += 10 * n; });
                               });
        QCOMPARE(errors.count, 0);
        // The count seen before the delete gives the 1, and the one deleted row adds 10 times 1. A
        // row not yet committed would leave 10, and a nested delete that failed would leave 1.
        QCOMPARE(seen, 11);
    }

    // Another connection's write (a picture's record, a merge's commit) holds the file for a
    // moment; a connection opened then waits it out, even for its first read, the key's check.
    void openingWaitsOutAnotherConnectionsLock() {
        TestDatabase db;
        // Goes through the database once beforehand so that the working copy exists; the writer
        // below opens an existing file.
        QCOMPARE(db.count(QStringLiteral("products")), 0);
        // A second, bare connection that needs the same derived key to read the file. Nothing owns
        // this handle, so the test closes it itself.
        sqlite3* writer =
            SqlCipher::open(db.workingFile(), DatabaseKey::derive(db.context().settings.databasePassword),
                            SqlCipher::OpenMode::Existing);
        QVERIFY(writer);
        // Takes the exclusive lock at once, where a plain BEGIN would wait for the first statement
        // that needs one.
        QVERIFY(SqlCipher::exec(writer, "BEGIN EXCLUSIVE"));
        QVERIFY(SqlCipher::exec(
            writer, "INSERT INTO db_tbl_update (db_tbl_name, last_update) VALUES ('stores', 100)"));
        int waits = 0;
        bool committed = false;
        RowList rows;
        Errors errors;
        {
            // The first wait is what ends the lock: the hook commits the writer's transaction
            // there, so the test needs neither a second thread nor careful timing.
            WaitHook hook([&] {
                if (++waits == 1)
                    committed = SqlCipher::exec(writer, "COMMIT");
            });
            LocalDBRequests requests(db.context(), errors.callback());
            requests.selectRequest(LocalDBQueries::selectTblLastUpdate(),
                                   [&](const RowList& r) { rows = r; });
        }
        // Comes after the block, because the hook uses this handle for as long as it is in place.
        sqlite3_close_v2(writer);
        // Zero would mean that the lock was never met and the test proved nothing; more than one
        // would mean that the commit did not free the file.
        QCOMPARE(waits, 1);
        QVERIFY(committed);
        QCOMPARE(errors.count, 0);
        // It read after the write was kept, not before it.
        QVERIFY(rows);
        // The stamp existed only inside the writer's transaction when opening began, so finding it
        // shows that the read came after the commit.
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().value(QStringLiteral("last_update")), QVariant(qint64(100)));
    }

    // Closing is not an error in itself, but it is final: a later request does not reopen the file
    // and fails with one report and no result.
    void closedConnectionFails() {
        TestDatabase db;
        Errors errors;
        LocalDBRequests requests(db.context(), errors.callback());
        requests.closeLocalDBRequest();
        QCOMPARE(errors.count, 0);
        bool called = false;
        requests.selectRequest(LocalDBQueries::selectTblLastUpdate(), [&](const RowList&) { called = true; });
        QVERIFY(!called);
        QCOMPARE(errors.count, 1);
    }
};

// Provides main() with a QCoreApplication and no graphical parts. The include after it brings in
// the generated code that the Q_OBJECT class above needs.
QTEST_GUILESS_MAIN(TestLocalDBRequests)
#include "tst_localdbrequests.moc"
