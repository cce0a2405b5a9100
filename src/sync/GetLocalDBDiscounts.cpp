#include "GetLocalDBDiscounts.h"

#include "AppContext.h"
#include "LooseValue.h"
#include "SyncDatabase.h"

namespace {

// Types 1 and 2 are shown under the product's title, every other type under its own.
bool showsProductTitle(const QVariant& discountTypeId) {
    return LooseValue::equal(discountTypeId, 1) || LooseValue::equal(discountTypeId, 2);
}

} // namespace

GetLocalDBDiscounts::GetLocalDBDiscounts(const AppContext& context, DiscountTable table,
                                         const std::function<void(const RowList&)>& callback) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return;
    const auto rows = db.select(table == DiscountTable::Mass ? LocalDBQueries::selectMassDiscounts()
                                                             : LocalDBQueries::selectPersonalDiscounts());
    if (!rows)
        return;
    const auto deliver = [&callback](const RowList& result) {
        if (callback)
            callback(result);
    };
    if (rows->isEmpty()) {
        deliver(std::nullopt);
        return;
    }

    // Dates are stored as YYYY-MM-DD texts, so comparing texts compares days.
    const QString today = context.now().date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString typeTitle = QStringLiteral("discount_type_title");
    QList<Row> valid;
    for (Row row : *rows) {
        const QVariant endDate = row.value(QStringLiteral("end_date"));
        if (endDate.typeId() != QMetaType::QString || !(endDate.toString() > today))
            continue;
        if (!showsProductTitle(row.value(QStringLiteral("discount_type_id"))))
            row.insert(QStringLiteral("title"), row.value(typeTitle));
        row.remove(typeTitle);
        valid.append(row);
    }
    deliver(valid);
}
