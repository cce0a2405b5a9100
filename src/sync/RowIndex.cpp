#include "RowIndex.h"

#include "LooseValue.h"

#include <ranges>

RowIndex::RowIndex(const QList<QVariantMap>& rows, const QString& keyColumn)
    : _rows(rows)
    , _keyColumn(keyColumn) {
    _byKey.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        _byKey[LooseValue::hashKey(rows.at(i).value(keyColumn))].append(i);
}

const QVariantMap* RowIndex::first(const QVariant& value) const {
    const auto it = _byKey.constFind(LooseValue::hashKey(value));
    if (it == _byKey.cend())
        return nullptr;
    for (const qsizetype i : *it) {
        if (LooseValue::equal(_rows.at(i).value(_keyColumn), value))
            return &_rows.at(i);
    }
    return nullptr;
}

const QVariantMap* RowIndex::last(const QVariant& value) const {
    const auto it = _byKey.constFind(LooseValue::hashKey(value));
    if (it == _byKey.cend())
        return nullptr;
    for (const qsizetype i : std::views::reverse(*it)) {
        if (LooseValue::equal(_rows.at(i).value(_keyColumn), value))
            return &_rows.at(i);
    }
    return nullptr;
}
