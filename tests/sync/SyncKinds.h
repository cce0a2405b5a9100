// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ManageDiscountTypesDB.h"
#include "ManageDiscountsDB.h"
#include "ManageHistoryDB.h"
#include "ManageMerchantsDB.h"
#include "ManageProductsDB.h"
#include "ManageStoresDB.h"
#include "SyncTestSupport.h"

// The synchronisers that take a section and an id list, driven by the table name, so one
// table of cases covers them all.
namespace SyncKinds {

// Lets one test body run over several tables: from a table name these functions choose the key
// column, the statements, a sample record and the synchroniser to call. seed writes rows straight
// into the database, run goes through the synchroniser, and storedKeys reads back what the table
// then holds. record builds the local form of a row, and serverRecord turns that into the form a
// reply carries. A name that matches no branch is treated as personal discounts, so kinds have to
// be spelled exactly.
inline QStringList withIdList() {
    return {QStringLiteral("merchants"),          QStringLiteral("stores"),
            QStringLiteral("products"),           QStringLiteral("mass_discounts"),
            QStringLiteral("personal_discounts"), QStringLiteral("history")};
}

// For products this is the server's merchant_item_id, not the table's own id, which is what
// product_id in a purchase refers to. Both discount tables share the last return.
inline QString keyOf(const QString& kind) {
    if (kind == QLatin1String("merchants"))
        return QStringLiteral("merchant_id");
    if (kind == QLatin1String("stores"))
        return QStringLiteral("store_id");
    if (kind == QLatin1String("products"))
        return QStringLiteral("merchant_item_id");
    if (kind == QLatin1String("history"))
        return QStringLiteral("sale_id");
    if (kind == QLatin1String("discount_types"))
        return QStringLiteral("id");
    return QStringLiteral("discount_id");
}

// Every name but mass_discounts gives Personal, so selectAll and run ask this only after ruling
// out the other tables.
inline DiscountTable tableOf(const QString& kind) {
    return kind == QLatin1String("mass_discounts") ? DiscountTable::Mass : DiscountTable::Personal;
}

// The statement chosen has to return the column keyOf names, because storedKeys reads the keys
// from it.
inline Statement selectAll(const QString& kind) {
    if (kind == QLatin1String("merchants"))
        return LocalDBQueries::selectAllMerchants();
    if (kind == QLatin1String("stores"))
        return LocalDBQueries::selectAllStores();
    if (kind == QLatin1String("products"))
        return LocalDBQueries::selectAllProductsIDs();
    if (kind == QLatin1String("history"))
        return LocalDBQueries::selectAllSales();
    if (kind == QLatin1String("discount_types"))
        return LocalDBQueries::selectAllDiscountTypes();
    return LocalDBQueries::selectAllDiscounts(tableOf(kind));
}

// A whole record of the kind with the given key (discounts and purchases without a product).
inline QVariantMap record(const QString& kind, qint64 key) {
    const QString text = QStringLiteral("n%1").arg(key);
    if (kind == QLatin1String("merchants"))
        return {{QStringLiteral("merchant_id"), key}, {QStringLiteral("merchant_name"), text}};
    // Merchant 1 is a fixed reference and no row is added for it; stores and products can be
    // stored without it.
    if (kind == QLatin1String("stores"))
        return {{QStringLiteral("store_id"), key},
                {QStringLiteral("store_name"), text},
                {QStringLiteral("merchant_id"), qint64(1)}};
    if (kind == QLatin1String("products"))
        return {{QStringLiteral("merchant_item_id"), key}, {QStringLiteral("title"), text},
                {QStringLiteral("author"), QVariant()},    {QStringLiteral("description"), QVariant()},
                {QStringLiteral("price"), 10.5},           {QStringLiteral("merchant_id"), qint64(1)}};
    if (kind == QLatin1String("discount_types"))
        return {{QStringLiteral("id"), key},
                {QStringLiteral("discount_type"), qint64(1)},
                {QStringLiteral("title"), text}};
    if (kind == QLatin1String("history"))
        return {{QStringLiteral("sale_id"), key},
                {QStringLiteral("product_id"), QVariant()},
                {QStringLiteral("old_price"), 10.0},
                {QStringLiteral("new_price"), 8.0},
                {QStringLiteral("products_count"), 1},
                {QStringLiteral("created_at"), QStringLiteral("2024-03-01 10:00:00")}};
    // Tests compare against these values: the new price 8 here and in history is the "/8" that the
    // item tests expect for an unchanged row.
    return {{QStringLiteral("discount_id"), key},
            {QStringLiteral("product_id"), QVariant()},
            {QStringLiteral("new_price"), 8.0},
            {QStringLiteral("discount_type_id"), qint64(1)},
            {QStringLiteral("discount_value"), 20},
            {QStringLiteral("created_at"), QStringLiteral("2024-03-01 10:00:00")},
            {QStringLiteral("end_date"), QStringLiteral("2099-12-31")},
            {QStringLiteral("infinite"), 0}};
}

inline Statement insertOf(const QString& kind) {
    if (kind == QLatin1String("merchants"))
        return LocalDBQueries::insertInMerchants();
    if (kind == QLatin1String("stores"))
        return LocalDBQueries::insertInStores();
    if (kind == QLatin1String("products"))
        return LocalDBQueries::insertInProducts();
    if (kind == QLatin1String("history"))
        return LocalDBQueries::insertInHistory();
    if (kind == QLatin1String("discount_types"))
        return LocalDBQueries::insertInDiscountTypes();
    if (kind == QLatin1String("mass_discounts"))
        return LocalDBQueries::insertInMassDiscounts();
    return LocalDBQueries::insertInPersonalDiscounts();
}

// Goes around the synchroniser and leaves no update stamp, so a stamp found later in a test comes
// from the run being tested.
inline void seed(const AppContext& context, const QString& kind, std::initializer_list<qint64> keys) {
    RecordList records;
    for (qint64 key : keys)
        records.append(record(kind, key));
    SyncTest::seed(context, records, insertOf(kind));
}

// The section record as the server sends it: discounts and purchases name their item.
inline QJsonObject serverRecord(const QString& kind, qint64 key, const QVariant& item = QVariant()) {
    QVariantMap fields = record(kind, key);
    // remove returns how many entries it took out, so the swap happens only for discounts and
    // purchases, whose record holds product_id. Without an item the field is still sent, as JSON
    // null.
    if (fields.remove(QStringLiteral("product_id")))
        fields.insert(QStringLiteral("merchant_item_id"), item);
    return QJsonObject::fromVariantMap(fields);
}

// The keys come back sorted, so expected lists are written in ascending order.
inline QList<qint64> storedKeys(const AppContext& context, const QString& kind) {
    return SyncTest::keys(SyncTest::rows(context, selectAll(kind)), keyOf(kind));
}

// For discount_types the ids argument is ignored, since its synchroniser takes no id list. The
// tests look at the completion's calls as soon as run returns, so they depend on it being called
// before that.
inline void run(const AppContext& context, const QString& kind, const QJsonValue& section,
                const QJsonValue& ids, const std::function<void(bool)>& completion) {
    if (kind == QLatin1String("merchants"))
        ManageMerchantsDB(context, section, ids, completion);
    else if (kind == QLatin1String("stores"))
        ManageStoresDB(context, section, ids, completion);
    else if (kind == QLatin1String("products"))
        ManageProductsDB(context, section, ids, completion);
    else if (kind == QLatin1String("history"))
        ManageHistoryDB(context, section, ids, completion);
    else if (kind == QLatin1String("discount_types"))
        ManageDiscountTypesDB(context, section, completion);
    else
        ManageDiscountsDB(context, section, ids, tableOf(kind), completion);
}

} // namespace SyncKinds
