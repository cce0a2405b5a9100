#include "ServerSection.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// A field's value as it is bound; nothing for a value no column can hold.
std::optional<QVariant> fieldValue(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QVariant();
    case QJsonValue::Bool:
        return QVariant(qint64(value.toBool() ? 1 : 0));
    case QJsonValue::Double:
    case QJsonValue::String:
        return value.toVariant();
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    return std::nullopt;
}

std::optional<QVariantMap> cut(const QJsonObject& object, const QStringList& fields) {
    QVariantMap record;
    for (const QString& field : fields) {
        const auto value = fieldValue(object.value(field));
        if (!value)
            return std::nullopt;
        record.insert(field, *value);
    }
    return record;
}

QVariant idOfText(const QString& piece) {
    bool ok = false;
    const qint64 id = piece.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant(piece);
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

std::optional<QList<QVariantMap>> records(const QJsonValue& section, const QStringList& fields) {
    QList<QVariantMap> result;
    if (section.isNull() || section.isUndefined())
        return result;
    if (section.isObject()) {
        auto one = cut(section.toObject(), fields);
        if (!one)
            return std::nullopt;
        result.append(std::move(*one));
        return result;
    }
    if (!section.isArray())
        return std::nullopt;
    const QJsonArray items = section.toArray();
    result.reserve(items.size());
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            return std::nullopt;
        auto one = cut(item.toObject(), fields);
        if (!one)
            return std::nullopt;
        result.append(std::move(*one));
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
        const QStringList pieces = text.split(QLatin1Char(','));
        result.reserve(pieces.size());
        for (const QString& piece : pieces)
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

} // namespace ServerSection
