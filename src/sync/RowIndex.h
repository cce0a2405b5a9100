// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LooseValue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Stored rows looked up by one column, built once from a select, so that classifying a
// section costs one hash look-up per record instead of a scan of the table.
class RowIndex {
public:
    RowIndex(const QList<QVariantMap>& rows, const QString& keyColumn);

    // The first / last row (in the select's order) whose key equals value loosely.
    const QVariantMap* first(const QVariant& value) const;
    const QVariantMap* last(const QVariant& value) const;

    bool isEmpty() const { return _rows.isEmpty(); }

private:
    QList<QVariantMap> _rows; // shared with the caller's list, not copied
    QString _keyColumn;
    // Row positions under one key, in the select's order; most keys have a single row.
    struct Bucket {
        qsizetype first = -1;
        QList<qsizetype> more;
    };
    QHash<LooseValue::Key, Bucket> _byKey;
};

// The keys of the records a section has brought so far: a key that comes again within the
// same section names the same object and is not added a second time.
class SectionKeys {
public:
    void reserve(qsizetype keys) { _keys.reserve(keys); }
    // True the first time a key (loosely: 9 and "9" are one key) is seen.
    bool firstTime(const QVariant& key) {
        const qsizetype before = _keys.size();
        _keys.insert(LooseValue::keyOf(key));
        return _keys.size() != before;
    }

private:
    QSet<LooseValue::Key> _keys;
};
