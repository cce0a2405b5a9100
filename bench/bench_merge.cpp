// A first sign-in's whole merge, from the reply record in memory to the database, for a
// large club, through the synchronisers in the order of the sign-in...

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

#include <vector>

namespace {

constexpr int MERCHANTS = 50;
constexpr int STORES = 200;
constexpr int PRODUCTS = 5000;
constexpr int MASS_DISCOUNTS = 5000;
constexpr int PERSONAL_DISCOUNTS = 1000;
constexpr int PURCHASES = 2000;
constexpr qint64 FIRST_ITEM = 700000;

QString idText(const QList<qint64>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(u',');
}

QString day(QRandomGenerator& random, int fromYear) {
    return QStringLiteral("%1-%2-%3")
        .arg(fromYear + int(random.bounded(3)))
        .arg(1 + int(random.bounded(12)), 2, 10, QLatin1Char('0'))
        .arg(1 + int(random.bounded(28)), 2, 10, QLatin1Char('0'));
}

QJsonArray discounts(QRandomGenerator& random, qint64 firstId, int count, QList<qint64>& ids) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const qint64 id = firstId + i;
        ids.append(id);
        const int type = 1 + int(random.bounded(4));
        list.append(QJsonObject{
            {QStringLiteral("discount_id"), id},
            {QStringLiteral("merchant_item_id"), FIRST_ITEM + random.bounded(PRODUCTS)},
            {QStringLiteral("new_price"), 5 + random.bounded(4000) / 100.0},
            {QStringLiteral("discount_type_id"), type},
            {QStringLiteral("discount_value"), type == 1 ? 3 : 10 + int(random.bounded(40))},
            {QStringLiteral("created_at"), QString(day(random, 2023) + QStringLiteral(" 10:15:00"))},
            {QStringLiteral("end_date"), day(random, 2025)},
            {QStringLiteral("infinite"), int(random.bounded(2))}});
    }
    return list;
}

// The reply to a first sign-in of a member of a large club.
QJsonObject largeClubReply() {
    QRandomGenerator random(20240315);
    QJsonObject reply;
    reply.insert(QStringLiteral("user_details"),
                 QJsonObject{{QStringLiteral("user_id"), 4711},
                             {QStringLiteral("phone_number"), QStringLiteral("888123456")},
                             {QStringLiteral("pin"), QStringLiteral("4321")},
                             {QStringLiteral("dob"), QStringLiteral("1985-06-30")},
                             {QStringLiteral("email"), QStringLiteral("member@example.invalid")},
                             {QStringLiteral("first_name"), QStringLiteral("Мария")},
                             {QStringLiteral("last_name"), QStringLiteral("Иванова")},
                             {QStringLiteral("chip_id"), QStringLiteral("C-4711")},
                             {QStringLiteral("country_code"), QStringLiteral("359")},
                             {QStringLiteral("gender"), 0},
                             {QStringLiteral("town"), QStringLiteral("Пловдив")},
                             {QStringLiteral("merchant_id"), 3},
                             {QStringLiteral("store_id"), 12},
                             {QStringLiteral("activated_on"), QStringLiteral("2021-02-03")},
                             {QStringLiteral("last_update"), QStringLiteral("2024-01-01 08:00:00")},
                             {QStringLiteral("status"), 1}});
    QJsonArray types;
    const char* typeTitles[] = {"Отстъпка в лева", "Отстъпка в проценти", "Книга на седмицата", "Нова книга"};
    for (int id = 1; id <= 4; ++id)
        types.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("discount_type"), id == 1 ? 1 : 0},
                                 {QStringLiteral("title"), QString::fromUtf8(typeTitles[id - 1])}});
    reply.insert(QStringLiteral("discount_types"), types);

    QJsonArray merchants;
    QList<qint64> merchantIds;
    for (int i = 1; i <= MERCHANTS; ++i) {
        merchantIds.append(i);
        merchants.append(
            QJsonObject{{QStringLiteral("merchant_id"), i},
                        {QStringLiteral("merchant_name"), QStringLiteral("Книжарница %1").arg(i)}});
    }
    reply.insert(QStringLiteral("merchants"), merchants);
    reply.insert(QStringLiteral("all_merchants_ids"), idText(merchantIds));

    QJsonArray stores;
    QList<qint64> storeIds;
    for (int i = 1; i <= STORES; ++i) {
        storeIds.append(i);
        stores.append(
            QJsonObject{{QStringLiteral("store_id"), i},
                        {QStringLiteral("store_name"), QStringLiteral("Обект %1, ул. Шипка").arg(i)},
                        {QStringLiteral("merchant_id"), 1 + (i - 1) % MERCHANTS}});
    }
    reply.insert(QStringLiteral("stores"), stores);
    reply.insert(QStringLiteral("all_stores_ids"), idText(storeIds));

    QJsonArray products;
    QList<qint64> itemIds;
    for (int i = 0; i < PRODUCTS; ++i) {
        itemIds.append(FIRST_ITEM + i);
        products.append(QJsonObject{
            {QStringLiteral("merchant_item_id"), FIRST_ITEM + i},
            {QStringLiteral("title"), QStringLiteral("Заглавие на книга %1").arg(i)},
            {QStringLiteral("author"), QStringLiteral("Автор %1").arg(i % 311)},
            {QStringLiteral("description"),
             QStringLiteral("Роман в три части за живота в един малък град; издание %1, твърди корици.")
                 .arg(i)},
            {QStringLiteral("price"), 8 + random.bounded(5000) / 100.0},
            {QStringLiteral("merchant_id"), 1 + i % MERCHANTS}});
    }
    reply.insert(QStringLiteral("products"), products);
    reply.insert(QStringLiteral("all_products_ids"), idText(itemIds));

    QJsonArray history;
    QList<qint64> saleIds;
    for (int i = 1; i <= PURCHASES; ++i) {
        saleIds.append(i);
        const double price = 8 + random.bounded(5000) / 100.0;
        history.append(QJsonObject{
            {QStringLiteral("sale_id"), i},
            {QStringLiteral("merchant_item_id"), FIRST_ITEM + random.bounded(PRODUCTS)},
            {QStringLiteral("old_price"), price},
            {QStringLiteral("new_price"), price * 0.8},
            {QStringLiteral("products_count"), 1 + int(random.bounded(3))},
            {QStringLiteral("created_at"), QString(day(random, 2022) + QStringLiteral(" 17:40:00"))}});
    }
    reply.insert(QStringLiteral("history"), history);
    reply.insert(QStringLiteral("all_sales_ids"), idText(saleIds));

    QList<qint64> massIds;
    QList<qint64> personalIds;
    reply.insert(QStringLiteral("mass_discounts"), discounts(random, 1, MASS_DISCOUNTS, massIds));
    reply.insert(QStringLiteral("all_mass_discount_ids"), idText(massIds));
    reply.insert(QStringLiteral("personal_discounts"),
                 discounts(random, 100001, PERSONAL_DISCOUNTS, personalIds));
    reply.insert(QStringLiteral("all_personal_discount_ids"), idText(personalIds));
    return reply;
}

// Parsed from its text, as the request channel hands a reply over.
const QJsonObject& reply() {
    static const QJsonObject club =
        QJsonDocument::fromJson(QJsonDocument(largeClubReply()).toJson()).object();
    return club;
}

// A working copy as on a first run: the shipped file, nothing merged yet.
void freshWorkingCopy(const TestDatabase& db) {
    QFile::remove(db.workingFile());
    QFile::copy(db.shippedFile(), db.workingFile());
}

// The chain of the sign-in, each step started from the one before.
bool mergeReply(const AppContext& context, const QJsonObject& r) {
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

void merge_first_signin(benchmark::State& state) {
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

// ...against a hand-written loop over the same reply: one connection, each table's
// records bound by position into its prepared insert in one transaction, items mapped
// to local products through the rowids the product inserts gave.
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
        bool ok = SqlCipher::exec(connection, "BEGIN");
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
        return SqlCipher::exec(connection, "COMMIT") && ok;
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

void merge_first_signin_baseline(benchmark::State& state) {
    TestDatabase db;
    const QJsonObject& club = reply();
    const QByteArray key = DatabaseKey::derive(db.context().settings.databasePassword);
    const auto section = [&club](const char* name) { return club.value(QLatin1String(name)).toArray(); };
    for (auto _ : state) {
        state.PauseTiming();
        freshWorkingCopy(db);
        state.ResumeTiming();
        sqlite3* connection = SqlCipher::open(db.workingFile(), key, SqlCipher::OpenMode::Existing);
        bool ok = connection != nullptr;
        {
            QHash<qint64, qint64> products;
            products.reserve(PRODUCTS);
            ok = ok && RawInsert(connection, LocalDBQueries::insertInUsers())
                           .run(connection, QJsonArray{club.value(QLatin1String("user_details"))});
            ok = ok && RawInsert(connection, LocalDBQueries::insertInDiscountTypes())
                           .run(connection, section("discount_types"));
            ok = ok && RawInsert(connection, LocalDBQueries::insertInMerchants())
                           .run(connection, section("merchants"));
            ok = ok &&
                 RawInsert(connection, LocalDBQueries::insertInStores()).run(connection, section("stores"));
            ok = ok && RawInsert(connection, LocalDBQueries::insertInProducts())
                           .run(connection, section("products"), nullptr, &products);
            ok = ok && RawInsert(connection, LocalDBQueries::insertInHistory())
                           .run(connection, section("history"), &products);
            ok = ok && RawInsert(connection, LocalDBQueries::insertInMassDiscounts())
                           .run(connection, section("mass_discounts"), &products);
            ok = ok && RawInsert(connection, LocalDBQueries::insertInPersonalDiscounts())
                           .run(connection, section("personal_discounts"), &products);
        }
        sqlite3_close(connection);
        if (!ok)
            state.SkipWithError("the raw loop failed");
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
    merge_first_signin(state);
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
        if (!SyncChains::signIn(sync, club, 1, QVariant()) || !sync.commit())
            state.SkipWithError("the merge failed");
    }
}

// ...against the same synchronisers each on a connection of its own, measured beside it.
void merge_one_transaction_baseline(benchmark::State& state) {
    merge_first_signin(state);
}

} // namespace

BENCHMARK(merge_first_signin)->Unit(benchmark::kMillisecond);
BENCHMARK(merge_first_signin_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(merge_repeated)->Unit(benchmark::kMillisecond);
BENCHMARK(merge_repeated_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(merge_one_transaction)->Unit(benchmark::kMillisecond);
BENCHMARK(merge_one_transaction_baseline)->Unit(benchmark::kMillisecond);
