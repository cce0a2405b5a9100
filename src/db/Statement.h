// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

// One statement of the catalogue, with the values the catalogue binds itself.
// Values from outside never reach the text: they are bound by parameter name.
struct Statement {
    QString text;
    QVariantMap bound; // parameter name (with its ':' prefix) -> value, bound on every execution
    bool valid = true; // false when an input could not be bound (an id that is not an integer)
    // Id lists too long for one placeholder per item (the engine allows 999 per statement):
    // temporary table name -> ids. The text selects "value" from temp.<name>; the request
    // fills the table, bound item by item, before it runs the statement.
    QMap<QString, QList<qint64>> idTables;
};
