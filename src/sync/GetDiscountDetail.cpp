// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetDiscountDetail.h"

#include "SyncDatabase.h"

GetDiscountDetail::GetDiscountDetail(const AppContext& context)
    : _db(std::make_unique<SyncDatabase>(context)) {}

// Defined here because the header only declares SyncDatabase, and the unique_ptr needs the
// complete type to delete it.
GetDiscountDetail::~GetDiscountDetail() = default;

bool GetDiscountDetail::isOpen() const {
    return _db->isOpen();
}

std::optional<QVariantMap> GetDiscountDetail::discount(DiscountTable table, qint64 discountId) {
    if (!isOpen())
        return std::nullopt;
    const auto rows =
        _db->select(table == DiscountTable::Mass ? LocalDBQueries::selectMassDiscountsDetail(discountId)
                                                 : LocalDBQueries::selectPersonalDiscountsDetail(discountId));
    if (!rows)
        return std::nullopt;
    // An empty map says that the read worked and found no row, which a caller can tell from the
    // failures above.
    return rows->isEmpty() ? QVariantMap() : rows->constFirst();
}

std::optional<QVariant> GetDiscountDetail::description(const QVariant& productId) {
    if (!isOpen() || productId.isNull())
        return std::nullopt;
    // Stays unset until a row arrives, so a product whose description is null still gives a value,
    // one that holds null.
    std::optional<QVariant> found;
    const bool ok = _db->selectEach(LocalDBQueries::selectProductDescription(productId),
                                    [&found](const ColumnValues& columns) {
                                        // Only the first row counts.
                                        if (!found)
                                            found = columns.value(0);
                                    });
    // A failed read gives nothing, even when a row had already come.
    return ok ? found : std::nullopt;
}

// The list is complete or empty: rows gathered before a failure are dropped. A null product id and
// an invalid statement give an empty list too.
std::vector<GetDiscountDetail::StoreRow> GetDiscountDetail::stores(const QVariant& productId) {
    std::vector<StoreRow> rows;
    if (!isOpen() || productId.isNull())
        return rows;
    const Statement query = LocalDBQueries::selectStoresOfProduct(productId);
    if (!query.valid)
        return rows;
    // merchant_name, store_name
    if (!_db->selectEach(query, [&rows](const ColumnValues& c) { rows.push_back({c.value(0), c.value(1)}); }))
        rows.clear();
    return rows;
}
