// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordRules.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Reading the sections of a server reply before anything is written from them.
namespace ServerSection {

// A list section's records: an array of objects, a single object (a list of one), null or
// missing (empty). Nothing for any other shape, or when one of `fields` holds an object or
// an array: such a section is refused whole, before any request.
std::optional<QList<QJsonObject>> objects(const QJsonValue& section, const QStringList& fields);

// The same, every record also holding to its rules (RecordRules): a record that breaks one
// refuses the section whole.
std::optional<QList<QJsonObject>> checkedObjects(const QJsonValue& section, const RecordRules::Rules& rules);

// The same checks, each record read in one pass: row r holds record r's value of rules[i]
// at i, as QJsonValue::toVariant() reads it (invalid when the record lacks it), for merges
// that read every field.
using FieldValues = QVariantList;
std::optional<QList<FieldValues>> checkedValues(const QJsonValue& section, const RecordRules::Rules& rules);
// The same, the section taken: a section held nowhere else is freed record by record as it is read.
std::optional<QList<FieldValues>> checkedValues(QJsonValue&& section, const RecordRules::Rules& rules);
// The position of a field among the rules; -1 when no rule names it.
qsizetype ruleIndex(const RecordRules::Rules& rules, const QString& field);
// A record's values in the order of fieldAt (positions among the rules, -1 for null), for a
// positional insert; taken from the record, which is left empty, when they are in that order.
QVariantList takeFields(FieldValues& record, const QList<qsizetype>& fieldAt);

// The same, each record cut to exactly `fields` (missing ones null), so a stray field never
// reaches a statement.
std::optional<QList<QVariantMap>> records(const QJsonValue& section, const QStringList& fields);

// One field as it is bound: null for null or missing, 1/0 for true/false.
QVariant value(const QJsonObject& record, const QString& field);

// A checked record cut to exactly `fields`; missing fields are null.
QVariantMap cut(const QJsonObject& record, const QStringList& fields);
// The same values in the order of `fields`, for a positional insert.
QVariantList values(const QJsonObject& record, const QStringList& fields);

// An id list: "1,2,3", [1,2,3] or 7; missing, null, "" or [] give an empty list (delete
// nothing). Integers come out as integers; any other item is kept as a text that is no
// integer, so the statement made from the list refuses it and nothing is deleted.
QVariantList ids(const QJsonValue& idList);

// A record cut to exactly `fields`, missing ones null.
QVariantMap project(const QVariantMap& record, const QStringList& fields);

// Those of `fields` that the server's record carries (null ones included), in their order.
QStringList carried(const QJsonObject& record, const QStringList& fields);

} // namespace ServerSection
