// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReturnProductID.h"

#include "LocalDBQueries.h"
#include "LooseValue.h"
#include "RowIndex.h"

#include <QHash>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Product ids by item id, matched loosely. The column's integer type makes every stored
// item an integer, and then a record's item matches exactly the stored item that equals
// its integer reading, so a plain hash of them answers; anything else goes through the
// loose index.
class ProductsByItem {
public:
    // From id, merchant_item_id (selectAllProductsIDs), in the select's order: nothing when
    // the select fails or no product is stored. Read row by row into the hash; only when an
    // item is no integer are the rows read again, whole, for the loose index.
    static std::optional<ProductsByItem> read(SyncDatabase& db) {
        ProductsByItem products;
        qsizetype count = 0;
        bool integers = true;
        // Gathered first, so that the hash is made at its size once.
        std::vector<std::pair<qint64, QVariant>> pairs;
        const bool read = db.selectEach(LocalDBQueries::selectAllProductsIDs(), [&](const ColumnValues& row) {
            ++count;
            if (!integers)
                return;
            const QVariant item = row.value(1);
            if (item.typeId() != QMetaType::LongLong) {
                integers = false;
                return;
            }
            pairs.emplace_back(item.toLongLong(), row.value(0));
        });
        if (!read || count == 0)
            return std::nullopt;
        if (integers) {
            products._byItem.reserve(qsizetype(pairs.size()));
            // A later row replaces an earlier one: the last product of an item counts.
            for (auto& [item, id] : pairs)
                products._byItem.insert(item, std::move(id));
            return products;
        }
        products._byItem.clear();
        QList<QVariantMap> maps;
        maps.reserve(qsizetype(count));
        const bool again =
            db.selectEach(LocalDBQueries::selectAllProductsIDs(), [&](const ColumnValues& row) {
                maps.append(QVariantMap{{products._id, row.value(0)}, {products._item, row.value(1)}});
            });
        if (!again || maps.isEmpty())
            return std::nullopt;
        products._loose.emplace(maps, products._item);
        return products;
    }

    QVariant productOf(const QVariant& item) const {
        if (_loose) {
            const QVariantMap* product = _loose->last(item);
            return product ? product->value(_id) : QVariant();
        }
        const LooseValue::Key key = LooseValue::keyOf(item);
        return key.kind == LooseValue::Key::Integer ? _byItem.value(key.integer) : QVariant();
    }

private:
    ProductsByItem() = default;

    QString _item = QStringLiteral("merchant_item_id");
    QString _id = QStringLiteral("id");
    QHash<qint64, QVariant> _byItem;
    std::optional<RowIndex> _loose;
};

} // namespace

ReturnProductID::ReturnProductID(const AppContext& context)
    : _own(std::in_place, context)
    , _db(*_own) {}

ReturnProductID::ReturnProductID(SyncDatabase& db)
    : _db(db) {}

QVariantList ReturnProductID::productIdsOf(const QVariantList& items) {
    if (!_db.isOpen() || items.isEmpty())
        return {};
    const auto products = ProductsByItem::read(_db);
    if (!products)
        return {};
    QVariantList ids;
    ids.reserve(items.size());
    for (const QVariant& item : items)
        ids.append(products->productOf(item));
    return ids;
}

void ReturnProductID::getProductIDs(RecordList records,
                                    const std::function<void(const RecordList&)>& callback) {
    const auto deliver = [&callback](const RecordList& mapped) {
        if (callback)
            callback(mapped);
    };
    if (!_db.isOpen() || records.isEmpty())
        return deliver({});
    const auto products = ProductsByItem::read(_db);
    if (!products)
        return deliver({});

    const QString itemKey = QStringLiteral("merchant_item_id");
    const QString productKey = QStringLiteral("product_id");
    for (QVariantMap& record : records) {
        const auto item = record.find(itemKey);
        const QVariant product = products->productOf(item == record.end() ? QVariant() : *item);
        if (item != record.end())
            record.erase(item);
        record.insert(productKey, product);
    }
    deliver(records);
}
