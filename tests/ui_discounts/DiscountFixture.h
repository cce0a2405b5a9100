// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalDBQueries.h"
#include "TestDatabase.h"

#include <QTest>

// Catalogue and discounts written straight into a test database, so that the screens read
// what a synchronisation would have left.
namespace DiscountFixture {

// Fixed clock for tests that hand it to setNow(). At noon on 2024-03-15 a discount ending on
// VALID_UNTIL still has years to run, so tests that leave the end date out get an unexpired one
// whatever the real date is.
inline const QDateTime TODAY(QDate(2024, 3, 15), QTime(12, 0));
inline const QString VALID_UNTIL = QStringLiteral("2030-01-01");

// Inserts a product and answers its local id (0 on failure).
inline qint64 addProduct(TestDatabase& db, qint64 merchantItemId, const QString& title,
                         const QVariant& author = {}, const QVariant& price = 20.0,
                         const QVariant& description = {}) {
    // Each product is written for merchant 1, so a test about merchants or stores has to give that
    // id to the merchant it expects to see. Author and description default to null values, not to
    // empty strings.
    if (!db.insert(LocalDBQueries::insertInProducts(), {{{QStringLiteral("merchant_item_id"), merchantItemId},
                                                         {QStringLiteral("title"), title},
                                                         {QStringLiteral("author"), author},
                                                         {QStringLiteral("description"), description},
                                                         {QStringLiteral("price"), price},
                                                         {QStringLiteral("merchant_id"), 1}}}))
        return 0;
    // The insert does not hand back the row's key, so the product is read again by its
    // merchant_item_id. A failed read also ends in 0, which lets callers test for a result above
    // 0.
    const RowList rows = db.select(LocalDBQueries::selectProductsIDs({merchantItemId}));
    return rows ? rows->constFirst().value(QStringLiteral("id")).toLongLong() : 0;
}

// Discount types 1 (leva), 2 (percent), 3 and 4 (fixed pictures).
inline bool addDiscountTypes(TestDatabase& db) {
    // discount_type, not the id, tells an amount from a percentage: only id 1 has 1 here. A
    // discount of 2.5 with type id 1 is shown as "-2.5лв.", one of 30 with type id 2 as "-30%".
    return db.insert(LocalDBQueries::insertInDiscountTypes(),
                     {{{QStringLiteral("id"), 1},
                       {QStringLiteral("discount_type"), 1},
                       {QStringLiteral("title"), QStringLiteral("Сума")}},
                      {{QStringLiteral("id"), 2},
                       {QStringLiteral("discount_type"), 0},
                       {QStringLiteral("title"), QStringLiteral("Процент")}},
                      {{QStringLiteral("id"), 3},
                       {QStringLiteral("discount_type"), 0},
                       {QStringLiteral("title"), QStringLiteral("Книга на седмицата")}},
                      {{QStringLiteral("id"), 4},
                       {QStringLiteral("discount_type"), 0},
                       {QStringLiteral("title"), QStringLiteral("Кошница")}}});
}

// productId is a QVariant so that a null can stand for a discount without a stored product. Left
// to the defaults, a discount costs 15.0, ends on VALID_UNTIL and is not infinite.
inline QVariantMap discount(qint64 id, const QVariant& productId, int typeId, const QVariant& value,
                            const QString& createdAt, const QVariant& endDate = VALID_UNTIL, int infinite = 0,
                            const QVariant& newPrice = 15.0) {
    return {{QStringLiteral("discount_id"), id},       {QStringLiteral("product_id"), productId},
            {QStringLiteral("new_price"), newPrice},   {QStringLiteral("discount_type_id"), typeId},
            {QStringLiteral("discount_value"), value}, {QStringLiteral("created_at"), createdAt},
            {QStringLiteral("end_date"), endDate},     {QStringLiteral("infinite"), infinite}};
}

// Any table other than Mass is filled as the personal one.
inline bool addDiscounts(TestDatabase& db, DiscountTable table, const RecordList& discounts) {
    return db.insert(table == DiscountTable::Mass ? LocalDBQueries::insertInMassDiscounts()
                                                  : LocalDBQueries::insertInPersonalDiscounts(),
                     discounts);
}

} // namespace DiscountFixture
