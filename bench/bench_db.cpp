// SPDX-License-Identifier: GPL-3.0-or-later
// The database primitives against the raw SQLCipher calls they wrap.

#include "DatabaseFile.h"
#include "DatabaseKey.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "SqlCipher.h"
#include "TestDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

// A working copy with a few table stamps to read.
void prepareStamps(TestDatabase& db) {
    // Five rows with one fixed timestamp, so db_open_select and its baseline read the same stamps.
    RecordList stamps;
    for (const char* table : {"merchants", "stores", "history", "mass_discounts", "personal_discounts"})
        stamps.append({{QStringLiteral("db_tbl_name"), QLatin1String(table)},
                       {QStringLiteral("last_update"), 1700000000}});
    db.insert(LocalDBQueries::insertReplace(), stamps);
}

// Opens a second, plain connection to the working file with the key derived from the context's
// password. The mode is Existing, so callers first do something through TestDatabase or
// LocalDBRequests. The caller owns the handle and closes it with sqlite3_close. Deriving the key
// happens in here, so the benchmarks call it before their timed loops.
sqlite3* rawConnection(const TestDatabase& db) {
    return SqlCipher::open(db.workingFile(), DatabaseKey::derive(db.context().settings.databasePassword),
                           SqlCipher::OpenMode::Existing);
}

// Opening a LocalDBRequests (as every operation does) plus one small select...
void db_open_select(benchmark::State& state) {
    TestDatabase db;
    prepareStamps(db);
    for (auto _ : state) {
        qsizetype rows = 0;
        // Built inside the loop on purpose: the cost of constructing and destroying the object
        // belongs to what is measured.
        LocalDBRequests requests(db.context(), [](const QString&) {});
        // The callback writes to a local by reference, and a result that holds nothing counts as
        // zero rows.
        requests.selectRequest(LocalDBQueries::selectTblLastUpdate(),
                               [&](const RowList& result) { rows = result ? result->size() : 0; });
        benchmark::DoNotOptimize(rows);
    }
}

// ...against the same select on a connection that is already open.
void db_open_select_baseline(benchmark::State& state) {
    TestDatabase db;
    prepareStamps(db);
    sqlite3* connection = rawConnection(db);
    // Converted to UTF-8 once, before the loop, so an iteration pays only for preparing the
    // statement, stepping it and dropping it.
    const QByteArray sql = LocalDBQueries::selectTblLastUpdate().text.toUtf8();
    for (auto _ : state) {
        qint64 sum = 0;
        SqlCipher::Prepared statement(connection, sql);
        while (sqlite3_step(statement.get()) == SQLITE_ROW) {
            // Reads both columns of each row, the name as its length in bytes and the stamp as an
            // integer. The sum goes to DoNotOptimize so the compiler can't drop the reads.
            sum += sqlite3_column_bytes(statement.get(), 0);
            sum += sqlite3_column_int64(statement.get(), 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(connection);
}

// Sets how many records are generated and is also the count that db_insert_products checks
// against.
constexpr int PRODUCTS = 10000;

// Builds the same records on every call, so both insert benchmarks store equal data. For i = 100
// the record has merchant_item_id 100100, author number 3 (100 % 97), price 9.9 (100 % 50 is 0)
// and merchant_id 3 (1 + 100 % 7).
RecordList productRecords() {
    RecordList records;
    records.reserve(PRODUCTS);
    for (int i = 0; i < PRODUCTS; ++i)
        records.append(
            {{QStringLiteral("merchant_item_id"), 100000 + i},
             {QStringLiteral("title"), QStringLiteral("Книга номер %1").arg(i)},
             {QStringLiteral("author"), QStringLiteral("Автор %1").arg(i % 97)},
             {QStringLiteral("description"), QStringLiteral("Описание на книгата, издание %1").arg(i)},
             {QStringLiteral("price"), 9.9 + i % 50},
             {QStringLiteral("merchant_id"), 1 + i % 7}});
    return records;
}

void emptyProducts(sqlite3* connection) {
    SqlCipher::exec(connection, "DELETE FROM products");
}

// A batch insert of a catalogue section of 10,000 products...
void db_insert_products(benchmark::State& state) {
    TestDatabase db;
    const RecordList records = productRecords();
    LocalDBRequests requests(db.context(), [&](const QString&) { state.SkipWithError("database error"); });
    // The table is emptied over a connection of its own, while the LocalDBRequests being measured
    // stays open across iterations. The delete is outside an explicit transaction, so it is
    // committed before the timed insert starts.
    sqlite3* cleaner = rawConnection(db);
    const Statement insert = LocalDBQueries::insertInProducts();
    for (auto _ : state) {
        // Without the emptying, each iteration would insert into a larger table than the one
        // before. The pause keeps the delete out of the result.
        state.PauseTiming();
        emptyProducts(cleaner);
        state.ResumeTiming();
        // Starts at zero, so an insert that never reports a count fails the check below as well.
        qint64 count = 0;
        requests.insertRequest(records, insert, [&](qint64 n) { count = n; });
        if (count != PRODUCTS)
            state.SkipWithError("not every record was inserted");
    }
    sqlite3_close(cleaner);
}

// ...against a hand-written loop: one prepared statement in one transaction, values
// already in the engine's own form, bound by position.
void db_insert_products_baseline(benchmark::State& state) {
    TestDatabase db;
    // Text is kept as UTF-8 bytes and numbers in the types the bind calls take, so the timed loop
    // converts nothing.
    struct Product {
        qint64 merchantItemId;
        QByteArray title, author, description;
        double price;
        qint64 merchantId;
    };
    std::vector<Product> products;
    for (const QVariantMap& record : productRecords())
        products.push_back({record.value(QStringLiteral("merchant_item_id")).toLongLong(),
                            record.value(QStringLiteral("title")).toString().toUtf8(),
                            record.value(QStringLiteral("author")).toString().toUtf8(),
                            record.value(QStringLiteral("description")).toString().toUtf8(),
                            record.value(QStringLiteral("price")).toDouble(),
                            record.value(QStringLiteral("merchant_id")).toLongLong()});
    {
        // The braces end this object before the raw connection is opened in Existing mode.
        LocalDBRequests first(db.context(), [](const QString&) {});
    } // makes the working copy
    sqlite3* connection = rawConnection(db);
    const QByteArray sql = LocalDBQueries::insertInProducts().text.toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        emptyProducts(connection);
        state.ResumeTiming();
        // Prepared once per iteration and then run 10,000 times with new values.
        SqlCipher::Prepared statement(connection, sql);
        sqlite3_stmt* s = statement.get();
        // Without an explicit transaction SQLite would commit after every single insert.
        SqlCipher::exec(connection, "BEGIN");
        for (const Product& p : products) {
            // A statement that has been stepped must be reset before it takes new bindings. On the
            // first product this changes nothing.
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, p.merchantItemId);
            // SQLITE_STATIC makes SQLite use the bytes in place instead of copying them. That
            // holds because products owns them and isn't changed while the loop runs.
            sqlite3_bind_text(s, 2, p.title.constData(), int(p.title.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 3, p.author.constData(), int(p.author.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 4, p.description.constData(), int(p.description.size()), SQLITE_STATIC);
            sqlite3_bind_double(s, 5, p.price);
            sqlite3_bind_int64(s, 6, p.merchantId);
            if (sqlite3_step(s) != SQLITE_DONE)
                state.SkipWithError("insert failed");
        }
        sqlite3_reset(s);
        SqlCipher::exec(connection, "COMMIT");
    }
    sqlite3_close(connection);
}

} // namespace

BENCHMARK(db_open_select)->Unit(benchmark::kMicrosecond);
BENCHMARK(db_open_select_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(db_insert_products)->Unit(benchmark::kMillisecond);
BENCHMARK(db_insert_products_baseline)->Unit(benchmark::kMillisecond);
