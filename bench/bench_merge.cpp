// SPDX-License-Identifier: GPL-3.0-or-later
// A first sign-in's whole merge, from the reply record in memory to the database, for a
// large club, through the sign-in's chain of synchronisers, against a hand-written loop over
// the same reply. The two run in turn, iteration by iteration, each timed by itself, so that
// both meet the same load of a shared machine; printed as "merge_first_signin: ratio = x".

#include "ClubReply.h"
#include "DatabaseKey.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "ManageDiscountTypesDB.h"
#include "ManageDiscountsDB.h"
#include "ManageHistoryDB.h"
#include "ManageMerchantsDB.h"
#include "ManageProductsDB.h"
#include "ManageStoresDB.h"
#include "ManageUserDetailsDB.h"
#include "ServerCommands.h"
#include "SqlCipher.h"
#include "SyncChains.h"
#include "SyncTransaction.h"
#include "TestDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>

#include <chrono>
#include <vector>

namespace {

constexpr int PRODUCTS = ClubSize().products;

// Parsed from its text, as the request channel hands a reply over.
const QJsonObject& reply() {
    static const QJsonObject club =
        QJsonDocument::fromJson(QJsonDocument(clubReply(ClubSize())).toJson()).object();
    return club;
}

// A working copy as on a first run: the shipped file, nothing merged yet.
void freshWorkingCopy(const TestDatabase& db) {
    QFile::remove(db.workingFile());
    QFile::copy(db.shippedFile(), db.workingFile());
}

// The sign-in's chain as the client runs it: one connection, one transaction, one commit.
bool mergeReply(const AppContext& context, const QJsonObject& r) {
    SyncTransaction sync(context, QDateTime());
    return SyncChains::signIn(sync, ServerCommands::readSignIn(r, {}), ServerCommands::SignIn, QVariant()) &&
           sync.commit();
}

// The same synchronisers each on a connection of its own, each started from the one before.
bool mergeStepByStep(const AppContext& context, const QJsonObject& r) {
    const auto v = [&r](const char* key) { return r.value(QLatin1String(key)); };
    bool ok = false;
    ManageUserDetailsDB(context, v("user_details"), [&](bool step) {
        if (!step)
            return;
        ManageDiscountTypesDB(context, v("discount_types"), [&](bool step) {
            if (!step)
                return;
            ManageMerchantsDB(context, v("merchants"), v("all_merchants_ids"), [&](bool step) {
                if (!step)
                    return;
                ManageStoresDB(context, v("stores"), v("all_stores_ids"), [&](bool step) {
                    if (!step)
                        return;
                    ManageProductsDB(context, v("products"), v("all_products_ids"), [&](bool step) {
                        if (!step)
                            return;
                        ManageHistoryDB(context, v("history"), v("all_sales_ids"), [&](bool step) {
                            if (!step)
                                return;
                            ManageDiscountsDB(context, v("mass_discounts"), v("all_mass_discount_ids"),
                                              DiscountTable::Mass, [&](bool step) {
                                                  if (!step)
                                                      return;
                                                  ManageDiscountsDB(context, v("personal_discounts"),
                                                                    v("all_personal_discount_ids"),
                                                                    DiscountTable::Personal,
                                                                    [&](bool step) { ok = step; });
                                              });
                        });
                    });
                });
            });
        });
    });
    return ok;
}

// The first merge alone, timed by the library.
void firstMerges(benchmark::State& state) {
    TestDatabase db;
    const QJsonObject& club = reply();
    for (auto _ : state) {
        state.PauseTiming();
        freshWorkingCopy(db);
        state.ResumeTiming();
        if (!mergeReply(db.context(), club))
            state.SkipWithError("the merge failed");
    }
}

// The baseline: a hand-written loop over the same reply, one connection and one transaction,
// as the sign-in has, each table's records bound by position into its prepared insert,
// items mapped to local products through the rowids the product inserts gave.
class RawInsert {
public:
    RawInsert(sqlite3* connection, const Statement& insert)
        : _statement(connection, insert.text.toUtf8()) {
        const int count = sqlite3_bind_parameter_count(_statement.get());
        for (int i = 1; i <= count; ++i)
            _fields.append(QString::fromUtf8(sqlite3_bind_parameter_name(_statement.get(), i) + 1));
    }

    bool run(sqlite3* connection, const QJsonArray& records, const QHash<qint64, qint64>* products = nullptr,
             QHash<qint64, qint64>* rowids = nullptr) {
        sqlite3_stmt* s = _statement.get();
        bool ok = s != nullptr;
        for (const QJsonValue& item : records) {
            const QJsonObject record = item.toObject();
            sqlite3_reset(s);
            for (int i = 0; i < _fields.size(); ++i) {
                const QJsonValue value =
                    _fields.at(i) == QLatin1String("product_id") && products
                        ? QJsonValue(products->value(
                              record.value(QLatin1String("merchant_item_id")).toInteger(), -1))
                        : record.value(_fields.at(i));
                bind(s, i + 1, value);
            }
            ok = sqlite3_step(s) == SQLITE_DONE && ok;
            if (rowids)
                rowids->insert(record.value(QLatin1String("merchant_item_id")).toInteger(),
                               sqlite3_last_insert_rowid(connection));
        }
        sqlite3_reset(s);
        return ok;
    }

private:
    static void bind(sqlite3_stmt* s, int index, const QJsonValue& value) {
        if (value.isString()) {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(s, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else if (value.isDouble()) {
            const QVariant number = value.toVariant();
            if (number.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(s, index, number.toLongLong());
            else
                sqlite3_bind_double(s, index, value.toDouble());
        } else {
            sqlite3_bind_null(s, index);
        }
    }

    SqlCipher::Prepared _statement;
    QStringList _fields;
};

bool rawLoop(const TestDatabase& db, const QJsonObject& club, const QByteArray& key) {
    const auto section = [&club](const char* name) { return club.value(QLatin1String(name)).toArray(); };
    sqlite3* connection = SqlCipher::open(db.workingFile(), key, SqlCipher::OpenMode::Existing);
    bool ok = SqlCipher::exec(connection, "BEGIN IMMEDIATE");
    {
        QHash<qint64, qint64> products;
        products.reserve(PRODUCTS);
        ok = ok && RawInsert(connection, LocalDBQueries::insertInUsers())
                       .run(connection, QJsonArray{club.value(QLatin1String("user_details"))});
        ok = ok && RawInsert(connection, LocalDBQueries::insertInDiscountTypes())
                       .run(connection, section("discount_types"));
        ok = ok &&
             RawInsert(connection, LocalDBQueries::insertInMerchants()).run(connection, section("merchants"));
        ok = ok && RawInsert(connection, LocalDBQueries::insertInStores()).run(connection, section("stores"));
        ok = ok && RawInsert(connection, LocalDBQueries::insertInProducts())
                       .run(connection, section("products"), nullptr, &products);
        ok = ok && RawInsert(connection, LocalDBQueries::insertInHistory())
                       .run(connection, section("history"), &products);
        ok = ok && RawInsert(connection, LocalDBQueries::insertInMassDiscounts())
                       .run(connection, section("mass_discounts"), &products);
        ok = ok && RawInsert(connection, LocalDBQueries::insertInPersonalDiscounts())
                       .run(connection, section("personal_discounts"), &products);
    }
    ok = SqlCipher::exec(connection, "COMMIT") && ok;
    sqlite3_close(connection);
    return ok;
}

// The seconds one run takes, on a fresh working copy made before the clock starts.
template <typename Run> double timed(const TestDatabase& db, const Run& run, bool& ok) {
    freshWorkingCopy(db);
    const auto start = std::chrono::steady_clock::now();
    ok = run() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The merge and the baseline in turn, the one that goes first changing every time, a few
// pairs per iteration (so that even a run of few iterations averages several); the
// iteration's time is that of its merges, the ratio that of the sums of both.
void merge_first_signin(benchmark::State& state) {
    constexpr int PAIRS_PER_ITERATION = 3;
    TestDatabase db;
    const QJsonObject& club = reply();
    const QByteArray key = DatabaseKey::derive(db.context().settings.databasePassword);
    const auto merge = [&] { return mergeReply(db.context(), club); };
    const auto baseline = [&] { return rawLoop(db, club, key); };
    double mergeSeconds = 0;
    double baselineSeconds = 0;
    qint64 pairs = 0;
    bool mergeFirst = true;
    for (auto _ : state) {
        bool merged = true;
        bool raw = true;
        double mergeTime = 0;
        for (int p = 0; p < PAIRS_PER_ITERATION; ++p, ++pairs, mergeFirst = !mergeFirst) {
            if (mergeFirst) {
                mergeTime += timed(db, merge, merged);
                baselineSeconds += timed(db, baseline, raw);
            } else {
                baselineSeconds += timed(db, baseline, raw);
                mergeTime += timed(db, merge, merged);
            }
        }
        mergeSeconds += mergeTime;
        state.SetIterationTime(mergeTime);
        if (!merged || !raw)
            state.SkipWithError(merged ? "the raw loop failed" : "the merge failed");
    }
    if (baselineSeconds > 0 && pairs > 0) {
        state.counters[std::string("ratio")] = mergeSeconds / baselineSeconds;
        state.counters[std::string("merge_ms")] = mergeSeconds * 1e3 / double(pairs);
        state.counters[std::string("baseline_ms")] = baselineSeconds * 1e3 / double(pairs);
    }
}

// A repeated merge of the same reply finds nothing new...
void merge_repeated(benchmark::State& state) {
    TestDatabase db;
    const QJsonObject& club = reply();
    freshWorkingCopy(db);
    if (!mergeReply(db.context(), club))
        state.SkipWithError("the first merge failed");
    for (auto _ : state) {
        if (!mergeReply(db.context(), club))
            state.SkipWithError("the merge failed");
    }
}

// ...against the first merge, measured again beside it.
void merge_repeated_baseline(benchmark::State& state) {
    firstMerges(state);
}

// The sign-in's chain as it runs now, one synchronisation on one connection in one
// transaction committed at the end...
void merge_one_transaction(benchmark::State& state) {
    TestDatabase db;
    const QJsonObject& club = reply();
    for (auto _ : state) {
        state.PauseTiming();
        freshWorkingCopy(db);
        state.ResumeTiming();
        SyncTransaction sync(db.context(), QDateTime());
        if (!SyncChains::signIn(sync, ServerCommands::readSignIn(club, {}), 1, QVariant()) || !sync.commit())
            state.SkipWithError("the merge failed");
    }
}

// ...against the same synchronisers each on a connection of its own, measured beside it.
void merge_one_transaction_baseline(benchmark::State& state) {
    TestDatabase db;
    const QJsonObject& club = reply();
    for (auto _ : state) {
        state.PauseTiming();
        freshWorkingCopy(db);
        state.ResumeTiming();
        if (!mergeStepByStep(db.context(), club))
            state.SkipWithError("the merge failed");
    }
}

} // namespace

BENCHMARK(merge_first_signin)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(merge_repeated)->Unit(benchmark::kMillisecond);
BENCHMARK(merge_repeated_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(merge_one_transaction)->Unit(benchmark::kMillisecond);
BENCHMARK(merge_one_transaction_baseline)->Unit(benchmark::kMillisecond);
