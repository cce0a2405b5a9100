#pragma once

#include <QString>
#include <QVariantMap>

// One statement of the catalogue, with the values the catalogue binds itself.
// Values from outside never reach the text: they are bound by parameter name.
struct Statement {
    QString text;
    QVariantMap bound; // parameter name (with its ':' prefix) -> value, bound on every execution
    bool valid = true; // false when an input could not be bound (an id that is not an integer)
};
