// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerSection.h"

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringTokenizer>

#include <cmath>
#include <map>
#include <utility>

namespace {

// One pass over the object's values, read in place; a name is only looked at for a value
// no column takes.
bool checked(const QJsonObject& object, const QStringList& fields) {
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QJsonValue::Type type = it->type();
        if ((type == QJsonValue::Array || type == QJsonValue::Object) && fields.contains(it.key()))
            return false;
    }
    return true;
}

QVariant idOfText(QStringView piece) {
    bool ok = false;
    const qint64 id = piece.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant(piece.toString());
}

QVariant idOf(const QJsonValue& item) {
    switch (item.type()) {
    case QJsonValue::Double: {
        const QVariant v = item.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return v;
        const double d = item.toDouble();
        if (std::trunc(d) == d && std::abs(d) < 9.0e15)
            return QVariant(qint64(d));
        return QVariant(QString::number(d, 'g', 17));
    }
    case QJsonValue::String:
        return idOfText(item.toString());
    case QJsonValue::Bool:
        return QVariant(item.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QVariant(QStringLiteral("null"));
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    return QVariant(QStringLiteral("[object]"));
}

// Finds the fields the rules name in one pass over a record's keys. A look-up by name
// searches the keys with a text comparison for every step, and a QJsonObject iterator makes
// a new text of every key; the same object read as a QCborMap (which shares its data) gives
// keys that compare in place. The records of a section mostly carry the same fields in the
// same places, so each key is first compared with the one met at its place in the record
// before: one comparison per key.
class FieldFinder {
public:
    explicit FieldFinder(const RecordRules::Rules& rules) {
        _names.reserve(rules.size());
        for (const RecordRules::Field& field : rules)
            _names.append(QCborValue(field.name));
    }

    // Calls found(rule, value) for each field of the record that a rule names, in the
    // record's order, until it returns false.
    template <typename Found> bool each(const QJsonObject& record, const Found& found) {
        const QCborMap keys = QCborMap::fromJsonObject(record);
        if (keys.size() != record.size())
            return false;
        auto key = keys.constBegin();
        qsizetype at = 0;
        for (auto it = record.constBegin(); it != record.constEnd(); ++it, ++key, ++at) {
            const qsizetype rule = ruleOf(at, key.key());
            if (rule >= 0 && !found(rule, it.value()))
                return false;
        }
        return true;
    }

private:
    qsizetype ruleOf(qsizetype at, const QCborValue& key) {
        if (at < _met.size() && key == _met.at(at).key)
            return _met.at(at).rule;
        Met met{key, -1};
        for (qsizetype i = 0; i < _names.size(); ++i) {
            if (key == _names.at(i)) {
                met = {_names.at(i), i};
                break;
            }
        }
        if (at < _met.size())
            _met[at] = met;
        else
            _met.append(met);
        return met.rule;
    }

    struct Met {
        QCborValue key;
        qsizetype rule; // -1: a field no rule names
    };
    QList<QCborValue> _names;
    QList<Met> _met; // by place in the record before
};

// One record's values by rule; nothing when one breaks its rule.
std::optional<ServerSection::FieldValues> readChecked(const QJsonObject& record,
                                                      const RecordRules::Rules& rules, FieldFinder& finder) {
    // Every value a record carries reads as a valid variant, null included: one still
    // invalid afterwards is a field the record lacks.
    ServerSection::FieldValues row(rules.size());
    const bool ok = finder.each(record, [&](qsizetype rule, QJsonValueConstRef value) {
        auto checked = RecordRules::checked(rules.at(rule).kind, value);
        if (!checked)
            return false;
        row[rule] = std::move(*checked);
        return true;
    });
    if (!ok)
        return std::nullopt;
    for (qsizetype rule = 0; rule < rules.size(); ++rule) {
        if (!row.at(rule).isValid() &&
            !RecordRules::accepts(rules.at(rule).kind, QJsonValue(QJsonValue::Undefined)))
            return std::nullopt;
    }
    return row;
}

} // namespace

namespace ServerSection {

std::optional<QList<QJsonObject>> objects(const QJsonValue& section, const QStringList& fields) {
    QList<QJsonObject> result;
    if (section.isNull() || section.isUndefined())
        return result;
    if (section.isObject()) {
        const QJsonObject one = section.toObject();
        if (!checked(one, fields))
            return std::nullopt;
        result.append(one);
        return result;
    }
    if (!section.isArray())
        return std::nullopt;
    const QJsonArray items = section.toArray();
    result.reserve(items.size());
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            return std::nullopt;
        QJsonObject one = item.toObject();
        if (!checked(one, fields))
            return std::nullopt;
        result.append(std::move(one));
    }
    return result;
}

std::optional<QList<QJsonObject>> checkedObjects(const QJsonValue& section, const RecordRules::Rules& rules) {
    QStringList fields;
    fields.reserve(rules.size());
    for (const RecordRules::Field& field : rules)
        fields.append(field.name);
    auto result = objects(section, fields);
    if (!result)
        return result;
    for (const QJsonObject& record : std::as_const(*result)) {
        if (!RecordRules::accepts(rules, record))
            return std::nullopt;
    }
    return result;
}

namespace {

// The records of an array section, in order. With release, each record is let go once read,
// while the rows grow: for an array that is the caller's alone (a shared one would be copied).
std::optional<QList<FieldValues>> checkedRecords(QJsonArray items, const RecordRules::Rules& rules,
                                                 bool release) {
    QList<FieldValues> rows;
    rows.reserve(items.size());
    FieldFinder finder(rules);
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto row = items.at(i).isObject() ? readChecked(items.at(i).toObject(), rules, finder) : std::nullopt;
        if (!row)
            return std::nullopt;
        rows.append(std::move(*row));
        if (release)
            items.replace(i, QJsonValue());
    }
    return rows;
}

} // namespace

std::optional<QList<FieldValues>> checkedValues(const QJsonValue& section, const RecordRules::Rules& rules) {
    if (section.isNull() || section.isUndefined())
        return QList<FieldValues>();
    if (section.isObject()) {
        FieldFinder finder(rules);
        auto row = readChecked(section.toObject(), rules, finder);
        if (!row)
            return std::nullopt;
        QList<FieldValues> rows;
        rows.append(std::move(*row));
        return rows;
    }
    if (!section.isArray())
        return std::nullopt;
    return checkedRecords(section.toArray(), rules, false);
}

std::optional<QList<FieldValues>> checkedValues(QJsonValue&& section, const RecordRules::Rules& rules) {
    if (!section.isArray())
        return checkedValues(std::as_const(section), rules);
    // Taken out of the value, the array is this call's alone when the section was.
    return checkedRecords(std::exchange(section, QJsonValue()).toArray(), rules, true);
}

qsizetype ruleIndex(const RecordRules::Rules& rules, const QString& field) {
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules.at(i).name == field)
            return i;
    }
    return -1;
}

QVariantList takeFields(FieldValues& record, const QList<qsizetype>& fieldAt) {
    bool inOrder = fieldAt.size() == record.size();
    for (qsizetype i = 0; inOrder && i < fieldAt.size(); ++i)
        inOrder = fieldAt.at(i) == i;
    if (inOrder)
        return std::exchange(record, FieldValues());
    QVariantList row;
    row.reserve(fieldAt.size());
    for (const qsizetype i : fieldAt)
        row.append(i < 0 || i >= record.size() ? QVariant() : record.at(i));
    return row;
}

std::optional<QList<QVariantMap>> records(const QJsonValue& section, const QStringList& fields) {
    const auto checkedObjects = objects(section, fields);
    if (!checkedObjects)
        return std::nullopt;
    QList<QVariantMap> result;
    result.reserve(checkedObjects->size());
    for (const QJsonObject& object : *checkedObjects)
        result.append(cut(object, fields));
    return result;
}

QVariant value(const QJsonObject& record, const QString& field) {
    const QJsonValue v = record.value(field);
    switch (v.type()) {
    case QJsonValue::Bool:
        return QVariant(qint64(v.toBool() ? 1 : 0));
    case QJsonValue::Double:
    case QJsonValue::String:
        return v.toVariant();
    default:
        return QVariant();
    }
}

QVariantMap cut(const QJsonObject& record, const QStringList& fields) {
    // Looked up field by field: the map's keys are then the callers' own (shared) names,
    // where converting the whole object makes a new text for every key of every record.
    // Fields given in ascending order go in without a search.
    std::map<QString, QVariant> result;
    for (const QString& field : fields) {
        const auto it = record.constFind(field);
        result.emplace_hint(result.end(), field, it == record.constEnd() ? QVariant() : it->toVariant());
    }
    return QVariantMap(std::move(result));
}

QVariantList values(const QJsonObject& record, const QStringList& fields) {
    QVariantList result;
    result.reserve(fields.size());
    for (const QString& field : fields) {
        const auto it = record.constFind(field);
        result.append(it == record.constEnd() ? QVariant() : it->toVariant());
    }
    return result;
}

QVariantList ids(const QJsonValue& idList) {
    QVariantList result;
    switch (idList.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    case QJsonValue::String: {
        const QString text = idList.toString();
        if (text.trimmed().isEmpty())
            break;
        // Read in place: a list of thousands of ids makes no text per id.
        result.reserve(text.count(QLatin1Char(',')) + 1);
        for (const QStringView piece : QStringTokenizer(text, u','))
            result.append(idOfText(piece));
        break;
    }
    case QJsonValue::Array: {
        const QJsonArray items = idList.toArray();
        result.reserve(items.size());
        for (const QJsonValue& item : items)
            result.append(idOf(item));
        break;
    }
    default:
        result.append(idOf(idList));
        break;
    }
    return result;
}

QVariantMap project(const QVariantMap& record, const QStringList& fields) {
    QVariantMap result;
    for (const QString& field : fields)
        result.insert(field, record.value(field));
    return result;
}

QStringList carried(const QJsonObject& record, const QStringList& fields) {
    QStringList result;
    for (const QString& field : fields) {
        if (record.contains(field))
            result.append(field);
    }
    return result;
}

} // namespace ServerSection
