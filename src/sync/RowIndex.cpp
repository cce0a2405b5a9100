// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowIndex.h"

#include "LooseValue.h"

RowIndex::RowIndex(const QList<QVariantMap>& rows, const QString& keyColumn)
    : _rows(rows)
    , _keyColumn(keyColumn) {
    _byKey.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Bucket& bucket = _byKey[LooseValue::keyOf(rows.at(i).value(keyColumn))];
        if (bucket.first < 0)
            bucket.first = i;
        else
            bucket.more.append(i);
    }
}

const QVariantMap* RowIndex::first(const QVariant& value) const {
    const auto it = _byKey.constFind(LooseValue::keyOf(value));
    if (it == _byKey.cend())
        return nullptr;
    if (LooseValue::equal(_rows.at(it->first).value(_keyColumn), value))
        return &_rows.at(it->first);
    for (const qsizetype i : it->more) {
        if (LooseValue::equal(_rows.at(i).value(_keyColumn), value))
            return &_rows.at(i);
    }
    return nullptr;
}

const QVariantMap* RowIndex::last(const QVariant& value) const {
    const auto it = _byKey.constFind(LooseValue::keyOf(value));
    if (it == _byKey.cend())
        return nullptr;
    // Positions ascend, so rows 2, 5 and 9 are tried as 9, 5, 2.
    for (auto i = it->more.crbegin(); i != it->more.crend(); ++i) {
        if (LooseValue::equal(_rows.at(*i).value(_keyColumn), value))
            return &_rows.at(*i);
    }
    if (LooseValue::equal(_rows.at(it->first).value(_keyColumn), value))
        return &_rows.at(it->first);
    return nullptr;
}
