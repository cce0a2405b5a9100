#include "ControlCommands.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

HttpReply answer(QJsonObject object) {
    object.insert(QStringLiteral("ok"), true);
    return HttpReply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

HttpReply refuse(const QString& why) {
    HttpReply reply = HttpReply::json(
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}}).toJson());
    reply.status = 400;
    return reply;
}

} // namespace

HttpReply ControlCommands::handle(const QByteArray& body) {
    const QJsonObject command = QJsonDocument::fromJson(body).object();
    if (command.contains(QStringLiteral("fault"))) {
        QString error;
        const auto fault = Fault::fromJson(command, &error);
        if (!fault)
            return refuse(error);
        _faults.set(fault->first, fault->second);
        return answer({});
    }
    const QString op = command.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("reset")) {
        _faults.reset();
        return answer({});
    }
    if (op == QLatin1String("upsert"))
        return upsert(command);
    if (op == QLatin1String("delete"))
        return remove(command);
    if (op == QLatin1String("get"))
        return get(command);
    if (op == QLatin1String("requests"))
        return answer({{QStringLiteral("requests"), _requestLog}});
    if (op == QLatin1String("clearRequests")) {
        _requestLog = QJsonArray();
        return answer({});
    }
    return refuse(QStringLiteral("unknown op"));
}

HttpReply ControlCommands::upsert(const QJsonObject& command) {
    const std::optional<Kind> kind = kindFromName(command.value(QStringLiteral("kind")).toString());
    if (!kind)
        return refuse(QStringLiteral("unknown kind"));
    const QJsonObject changes = command.value(QStringLiteral("record")).toObject();
    const QString key = keyField(*kind);
    QJsonValue id = changes.value(key);
    if (id.isUndefined() || id.isNull())
        id = _store.nextId(*kind);
    if (!id.isDouble())
        return refuse(QStringLiteral("the key must be an integer"));

    // A change keeps the fields it does not name; a new record starts empty.
    const StoredRecord* existing = _store.find(*kind, id.toInteger());
    QJsonObject record = existing ? existing->data : QJsonObject();
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        record.insert(it.key(), it.value());
    record.insert(key, id);
    const bool discount = *kind == Kind::MassDiscounts || *kind == Kind::PersonalDiscounts;
    if ((discount || *kind == Kind::History) && !record.contains(QStringLiteral("created_at")) &&
        !record.contains(QStringLiteral("created_days_ago")))
        record.insert(QStringLiteral("created_at"),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (discount && !record.contains(QStringLiteral("end_date")) &&
        !record.contains(QStringLiteral("end_in_days")))
        record.insert(QStringLiteral("end_in_days"), 30);

    if (!_store.put(*kind, record, QDateTime::currentSecsSinceEpoch()))
        return refuse(QStringLiteral("cannot store the record"));
    return answer({{QStringLiteral("id"), id}});
}

HttpReply ControlCommands::remove(const QJsonObject& command) {
    const std::optional<Kind> kind = kindFromName(command.value(QStringLiteral("kind")).toString());
    if (!kind)
        return refuse(QStringLiteral("unknown kind"));
    const StoredRecord* existing = _store.find(*kind, command.value(QStringLiteral("id")).toInteger(-1));
    if (!existing || existing->deleted)
        return refuse(QStringLiteral("no such record"));
    if (!_store.remove(*kind, command.value(QStringLiteral("id")).toInteger(),
                       QDateTime::currentSecsSinceEpoch()))
        return refuse(QStringLiteral("cannot delete the record"));
    return answer({});
}

HttpReply ControlCommands::get(const QJsonObject& command) const {
    const std::optional<Kind> kind = kindFromName(command.value(QStringLiteral("kind")).toString());
    if (!kind)
        return refuse(QStringLiteral("unknown kind"));
    QJsonArray records;
    for (const StoredRecord& stored : _store.records(*kind)) {
        if (!stored.deleted)
            records.append(stored.data);
    }
    return answer({{QStringLiteral("records"), records}});
}
