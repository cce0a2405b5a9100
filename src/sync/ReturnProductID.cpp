#include "ReturnProductID.h"

#include "LocalDBQueries.h"
#include "RowIndex.h"

ReturnProductID::ReturnProductID(const AppContext& context)
    : _db(context) {}

void ReturnProductID::getProductIDs(RecordList records,
                                    const std::function<void(const RecordList&)>& callback) {
    const auto deliver = [&callback](const RecordList& mapped) {
        if (callback)
            callback(mapped);
    };
    if (!_db.isOpen() || records.isEmpty())
        return deliver({});
    const auto rows = _db.select(LocalDBQueries::selectAllProductsIDs());
    if (!rows || rows->isEmpty())
        return deliver({});

    const QString itemKey = QStringLiteral("merchant_item_id");
    const QString productKey = QStringLiteral("product_id");
    const RowIndex products(*rows, itemKey);
    for (QVariantMap& record : records) {
        const QVariantMap* product = products.last(record.value(itemKey));
        record.insert(productKey, product ? product->value(QStringLiteral("id")) : QVariant());
        record.remove(itemKey);
    }
    deliver(records);
}
