#pragma once

#include "LooseValue.h"

#include <QHash>
#include <QList>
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
