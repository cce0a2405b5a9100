#include "ServerSection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringTokenizer>

#include <cmath>
#include <map>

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

std::optional<QList<FieldValues>> checkedValues(const QJsonValue& section, const RecordRules::Rules& rules) {
    QStringList fields;
    fields.reserve(rules.size());
    for (const RecordRules::Field& field : rules)
        fields.append(field.name);
    const auto objects = ServerSection::objects(section, fields);
    if (!objects)
        return std::nullopt;
    QList<FieldValues> rows;
    rows.reserve(objects->size());
    for (const QJsonObject& record : *objects) {
        FieldValues row;
        row.reserve(rules.size());
        for (const RecordRules::Field& field : rules) {
            QJsonValue v = record.value(field.name);
            if (!RecordRules::accepts(field.kind, v))
                return std::nullopt;
            row.append(std::move(v));
        }
        rows.append(std::move(row));
    }
    return rows;
}

qsizetype ruleIndex(const RecordRules::Rules& rules, const QString& field) {
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules.at(i).name == field)
            return i;
    }
    return -1;
}

QVariant boundValue(const QJsonValue& v) {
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

QVariant plainValue(const QJsonValue& v) {
    return v.isUndefined() ? QVariant() : v.toVariant();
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
    return boundValue(record.value(field));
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
