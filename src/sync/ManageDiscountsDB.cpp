// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManageDiscountsDB.h"

#include "ItemSectionMerge.h"
#include "RecordFields.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"

namespace {

bool merge(SyncDatabase& db, QJsonValue discounts, const QJsonValue& allDiscountIds, DiscountTable table) {
    return mergeItemSection(
        db,
        {std::move(discounts),
         allDiscountIds,
         QStringLiteral("discount_id"),
         RecordFields::discounts(),
         RecordRules::discounts(),
         [table](const QVariantList& ids) { return LocalDBQueries::deleteFromDiscounts(table, ids); },
         LocalDBQueries::selectAllDiscounts(table),
         table == DiscountTable::Mass ? LocalDBQueries::insertInMassDiscounts()
                                      : LocalDBQueries::insertInPersonalDiscounts(),
         discountTableName(table),
         {QStringLiteral("new_price"), QStringLiteral("discount_type_id"), QStringLiteral("discount_value"),
          QStringLiteral("created_at"), QStringLiteral("end_date"), QStringLiteral("infinite")},
         LocalDBQueries::selectAllDiscountsFields(table),
         [table](const QVariant& key) { return LocalDBQueries::updateDiscount(table, key); }});
}

} // namespace

ManageDiscountsDB::ManageDiscountsDB(const AppContext& context, const QJsonValue& discounts,
                                     const QJsonValue& allDiscountIds, DiscountTable table,
                                     const std::function<void(bool)>& completion) {
    SyncDatabase db(context);
    const bool ok = merge(db, discounts, allDiscountIds, table);
    if (completion)
        completion(ok);
}

ManageDiscountsDB::ManageDiscountsDB(SyncTransaction& sync, QJsonValue discounts,
                                     const QJsonValue& allDiscountIds, DiscountTable table,
                                     const std::function<void(bool)>& completion) {
    // Moved on so that the merge can free the records once read; a copy held here would keep them
    // through the writes.
    const bool ok = merge(sync.db(), std::move(discounts), allDiscountIds, table);
    if (completion)
        completion(ok);
}
