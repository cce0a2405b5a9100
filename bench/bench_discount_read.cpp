// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a stored discount list of 5,000 and 10,000 rows (nine in ten still valid), as a
// list does before its window shows, against a hand-written loop that steps the unfiltered
// join and touches every column. Also prints what the delivered rows keep on the heap, as
// "X: delta_mib = ...".

#include "DatabaseKey.h"
#include "GetLocalDBDiscounts.h"
#include "LocalDBQueries.h"
#include "SqlCipher.h"
#include "TestDatabase.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

namespace {

// The fixed current time for the test data. It lies between the two end dates that fill uses,
// 2024-03-01 and 2024-06-30, so which discounts have expired doesn't depend on the day of the run.
const QDateTime NOW(QDate(2024, 3, 15), QTime(12, 0));

// Stores five discount types, then one product and one mass discount for each row.
void fill(TestDatabase& db, int rows) {
    db.setNow(NOW);
    RecordList types;
    for (int id = 1; id <= 5; ++id)
        types.append({{QStringLiteral("id"), id},
                      {QStringLiteral("discount_type"), id % 2},
                      {QStringLiteral("title"), QStringLiteral("Вид %1").arg(id)}});
    db.insert(LocalDBQueries::insertInDiscountTypes(), types);
    RecordList products;
    RecordList discounts;
    for (int i = 0; i < rows; ++i) {
        products.append(
            {{QStringLiteral("merchant_item_id"), 100000 + i},
             {QStringLiteral("title"), QStringLiteral("Книга номер %1").arg(i)},
             {QStringLiteral("author"), QStringLiteral("Автор %1").arg(i % 97)},
             {QStringLiteral("description"), QStringLiteral("Описание на книгата, издание %1").arg(i)},
             {QStringLiteral("price"), 9.9 + i % 50},
             {QStringLiteral("merchant_id"), 1 + i % 7}});
        // product_id i + 1 counts on the products receiving ids from 1 in the order they are
        // inserted, since their records carry no id. The type id stays within the five stored
        // above. For i = 10 this gives discount 11 on product 11, type 1, created on 2024-02-20
        // and ended on 2024-03-01. Days run from 10 to 27, so they need no padding and exist in
        // every month.
        discounts.append({{QStringLiteral("discount_id"), i + 1},
                          {QStringLiteral("product_id"), i + 1},
                          {QStringLiteral("new_price"), 5.5 + i % 40},
                          {QStringLiteral("discount_type_id"), 1 + i % 5},
                          {QStringLiteral("discount_value"), 5 + i % 30},
                          {QStringLiteral("created_at"),
                           QStringLiteral("2024-0%1-%2 10:00:00").arg(1 + i % 3).arg(10 + i % 18)},
                          {QStringLiteral("end_date"),
                           i % 10 == 0 ? QStringLiteral("2024-03-01") : QStringLiteral("2024-06-30")},
                          {QStringLiteral("infinite"), 0}});
    }
    // Types and products go in before the discounts that refer to them.
    db.insert(LocalDBQueries::insertInProducts(), products);
    db.insert(LocalDBQueries::insertInMassDiscounts(), discounts);
}

// Adds the bytes in use in malloc's arenas to those in blocks it mapped separately, because large
// allocations show up only in the second figure.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void discounts_read(benchmark::State& state, int rows) {
    TestDatabase db;
    fill(db, rows);
    double kept = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        qsizetype count = 0;
        GetLocalDBDiscounts(db.context(), DiscountTable::Mass, [&](const auto& found) {
            count = found ? qsizetype(found->size()) : 0;
            // Taken inside the callback, while the delivered rows are still alive. Each iteration
            // overwrites the value, so the counter shows the last one.
            kept = double(heapInUse() - before) / (1024.0 * 1024.0);
        });
        // Every tenth discount, starting at i = 0, has expired: of 5,000 rows 500 drop out and
        // 4,500 must arrive. The formula matches the data only when rows is a multiple of ten.
        if (count != rows - rows / 10)
            state.SkipWithError("not every valid row was read");
    }
    state.counters["delta_mib"] = kept;
}

// Every column of the whole join, as the engine hands it over: no row kept.
void discounts_read_baseline(benchmark::State& state, int rows) {
    TestDatabase db;
    fill(db, rows);
    {
        LocalDBRequests first(db.context(), [](const QString&) {});
    }
    sqlite3* connection =
        SqlCipher::open(db.workingFile(), DatabaseKey::derive(db.context().settings.databasePassword),
                        SqlCipher::OpenMode::Existing);
    // There is no WHERE, so expired rows are stepped too. The generated discounts share 18
    // creation times, so discount_id decides the order within each group.
    const QByteArray sql =
        "SELECT d.discount_id, d.product_id, d.new_price, d.discount_value, DATETIME(d.created_at), "
        "DATE(d.end_date), d.infinite, p.merchant_item_id, p.title, p.author, p.description, p.price, "
        "t.id, t.title, t.discount_type FROM mass_discounts AS d "
        "LEFT JOIN products AS p ON p.id = d.product_id "
        "LEFT JOIN discount_types AS t ON t.id = d.discount_type_id "
        "ORDER BY DATETIME(d.created_at) DESC, d.discount_id DESC";
    for (auto _ : state) {
        SqlCipher::Prepared statement(connection, sql);
        sqlite3_stmt* s = statement.get();
        qint64 sum = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // The bound must equal the number of columns in the SELECT above.
            for (int c = 0; c < 15; ++c) {
                // Text is counted by its length; anything else is read as an integer, which cuts a
                // price to its whole part and turns NULL into 0. The sum only proves that each
                // column was fetched.
                if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                    sum += sqlite3_column_bytes(s, c);
                else
                    sum += sqlite3_column_int64(s, c);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(connection);
}

// A registered benchmark function takes just the state, so these wrappers fix the row count.
void discounts_read_5k(benchmark::State& state) {
    discounts_read(state, 5000);
}
void discounts_read_5k_baseline(benchmark::State& state) {
    discounts_read_baseline(state, 5000);
}
void discounts_read_10k(benchmark::State& state) {
    discounts_read(state, 10000);
}
void discounts_read_10k_baseline(benchmark::State& state) {
    discounts_read_baseline(state, 10000);
}

} // namespace

BENCHMARK(discounts_read_5k)->Unit(benchmark::kMillisecond);
BENCHMARK(discounts_read_5k_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(discounts_read_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(discounts_read_10k_baseline)->Unit(benchmark::kMillisecond);
