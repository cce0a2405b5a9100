#include "ManageDiscountsDB.h"

#include "ItemSectionMerge.h"
#include "RecordFields.h"

ManageDiscountsDB::ManageDiscountsDB(const AppContext& context, const QJsonValue& discounts,
                                     const QJsonValue& allDiscountIds, DiscountTable table,
                                     const std::function<void(bool)>& completion) {
    const bool ok = mergeItemSection(
        context,
        {discounts, allDiscountIds, QStringLiteral("discount_id"), RecordFields::discounts(),
         [table](const QVariantList& ids) { return LocalDBQueries::deleteFromDiscounts(table, ids); },
         LocalDBQueries::selectAllDiscounts(table),
         table == DiscountTable::Mass ? LocalDBQueries::insertInMassDiscounts()
                                      : LocalDBQueries::insertInPersonalDiscounts(),
         discountTableName(table)});
    if (completion)
        completion(ok);
}
