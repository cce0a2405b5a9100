// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlCommands.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

// Carries out one JSON control command per call and reports the result with an "ok" field. handle
// sends a body with a "fault" key to the fault switch and otherwise chooses by "op". The record
// commands first turn the kind's name into a Kind, then work on the store, which is held by
// reference just like the fault switch and the request log, so changes reach their owners at once.
// Bulk generation stores products first, because the discounts and purchases it makes refer to
// them.
HttpReply answer(QJsonObject object) {
    object.insert(QStringLiteral("ok"), true);
    return HttpReply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A refusal has HTTP status 400 as well as "ok" false, so a test can check either; the reason goes
// into "error".
HttpReply refuse(const QString& why) {
    HttpReply reply = HttpReply::json(
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}}).toJson());
    reply.status = 400;
    return reply;
}

} // namespace

HttpReply ControlCommands::handle(const QByteArray& body) {
    // A body that is not a JSON object becomes an empty object here and ends in the "unknown op"
    // refusal.
    const QJsonObject command = QJsonDocument::fromJson(body).object();
    // The "fault" key takes precedence: an "op" in the same object is not looked at.
    if (command.contains(QStringLiteral("fault"))) {
        QString error;
        const auto fault = Fault::fromJson(command, &error);
        // fromJson fills in the error text whenever it returns nothing, so error is set at this
        // point.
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
    if (op == QLatin1String("generate"))
        return generate(command);
    if (op == QLatin1String("requests"))
        return answer({{QStringLiteral("requests"), _requestLog}});
    if (op == QLatin1String("clearRequests")) {
        // The log is assigned through the reference, which empties the owner's array too.
        _requestLog = QJsonArray();
        return answer({});
    }
    return refuse(QStringLiteral("unknown op"));
}

// Merges the given fields over the record with the same key, or creates one under the next free
// id. The merge works on a copy, and the store sees only the finished record.
HttpReply ControlCommands::upsert(const QJsonObject& command) {
    const std::optional<Kind> kind = kindFromName(command.value(QStringLiteral("kind")).toString());
    if (!kind)
        return refuse(QStringLiteral("unknown kind"));
    const QJsonObject changes = command.value(QStringLiteral("record")).toObject();
    const QString key = keyField(*kind);
    QJsonValue id = changes.value(key);
    // Both a missing key and an explicit null ask for a new id. Any other value that is not a
    // number, such as the string "3", is refused below instead of being converted.
    if (id.isUndefined() || id.isNull())
        id = _store.nextId(*kind);
    if (!id.isDouble())
        return refuse(QStringLiteral("the key must be an integer"));

    // A change keeps the fields it does not name; a new record starts empty.
    const StoredRecord* existing = _store.find(*kind, id.toInteger());
    QJsonObject record = existing ? existing->data : QJsonObject();
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        record.insert(it.key(), it.value());
    // The id goes in after the merge, since a newly assigned one is not among the changes and a
    // null key among them would otherwise stay in the record.
    record.insert(key, id);
    const bool discount = *kind == Kind::MassDiscounts || *kind == Kind::PersonalDiscounts;
    // The defaults are tested on the merged record, so changing an old discount does not reset its
    // creation time. Either way of giving the date, absolute or in days ago, suppresses the
    // default.
    if ((discount || *kind == Kind::History) && !record.contains(QStringLiteral("created_at")) &&
        !record.contains(QStringLiteral("created_days_ago")))
        record.insert(QStringLiteral("created_at"),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Without any end given, a discount gets an end_in_days of 30; an end_date already in the
    // record is respected.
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
    // The -1 stands for a missing or non-numeric id, so that it is not read as id 0.
    const StoredRecord* existing = _store.find(*kind, command.value(QStringLiteral("id")).toInteger(-1));
    // The store can still return a record marked as deleted, so the flag is tested too; deleting
    // the same id twice is refused the second time.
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
        // Deleted records are left out. A kind with no live records gives an empty array and still
        // "ok" true.
        if (!stored.deleted)
            records.append(stored.data);
    }
    return answer({{QStringLiteral("records"), records}});
}

// A large catalogue for load and kill tests: products with texts of a realistic length and
// discounts and purchases on them.
HttpReply ControlCommands::generate(const QJsonObject& command) {
    const auto count = [&command](const char* name) {
        // A missing or non-numeric count becomes 0, and the rest is held between 0 and 100000: -5
        // gives 0 and 250000 gives 100000.
        return qBound(0, command.value(QLatin1String(name)).toInt(), 100000);
    };
    const int products = count("products");
    const int mass = count("mass_discounts");
    const int personal = count("personal_discounts");
    const int history = count("history");
    // Personal discounts and purchases go to this member, 1 unless given; whether such a member
    // exists is not checked here.
    const qint64 owner = command.value(QStringLiteral("user_id")).toInteger(1);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString created = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    QList<QJsonObject> items;
    // The next id is asked for once and then counted up locally, because nothing is stored until
    // the whole batch is handed over.
    qint64 item = _store.nextId(Kind::Products);
    for (int i = 0; i < products; ++i, ++item) {
        items.append(
            {{QStringLiteral("merchant_item_id"), item},
             {QStringLiteral("title"), QStringLiteral("Том %1 от поредицата „Книги за всеки ден“").arg(item)},
             {QStringLiteral("author"), QStringLiteral("Автор %1").arg(item % 97)},
             {QStringLiteral("description"),
              QStringLiteral("Издание %1: разказ за пътя, за приятелството и за книгите, които ни "
                             "намират точно когато имаме нужда от тях. ")
                  .arg(item)
                  .repeated(2)},
             {QStringLiteral("price"), 10.0 + double(item % 300) / 10.0},
             {QStringLiteral("merchant_id"), 1 + item % 5}});
    }
    if (!_store.putAll(Kind::Products, items, now))
        return refuse(QStringLiteral("cannot store the products"));
    // This must come before itemOf is used, which would otherwise divide by a list size of 0.
    // Asking for no products is fine as long as nothing else is wanted.
    if (items.isEmpty() && (mass > 0 || personal > 0 || history > 0))
        return refuse(QStringLiteral("discounts and purchases need new products"));

    const auto itemOf = [&items](int i) {
        // Wraps around when there are more discounts or purchases than products: with 3 products,
        // i = 4 takes the one at index 1.
        return items.at(i % items.size()).value(QStringLiteral("merchant_item_id"));
    };
    // Serves both discount kinds; only personal ones get a user_id. Types cycle through 1 to 4 and
    // values through 5 to 34, so i = 31 gives type 4 and value 6.
    const auto discounts = [&](Kind kind, int n, bool owned) {
        QList<QJsonObject> records;
        qint64 id = _store.nextId(kind);
        for (int i = 0; i < n; ++i, ++id) {
            QJsonObject record{{QStringLiteral("discount_id"), id},
                               {QStringLiteral("merchant_item_id"), itemOf(i)},
                               {QStringLiteral("new_price"), 9.9},
                               {QStringLiteral("discount_type_id"), 1 + i % 4},
                               {QStringLiteral("discount_value"), 5 + i % 30},
                               {QStringLiteral("created_at"), created},
                               {QStringLiteral("end_in_days"), 30},
                               {QStringLiteral("infinite"), 0}};
            if (owned)
                record.insert(QStringLiteral("user_id"), owner);
            records.append(record);
        }
        return _store.putAll(kind, records, now);
    };
    QList<QJsonObject> sales;
    qint64 sale = _store.nextId(Kind::History);
    for (int i = 0; i < history; ++i, ++sale) {
        sales.append({{QStringLiteral("sale_id"), sale},
                      {QStringLiteral("user_id"), owner},
                      {QStringLiteral("merchant_item_id"), itemOf(i)},
                      {QStringLiteral("old_price"), 20.0},
                      {QStringLiteral("new_price"), 16.0},
                      {QStringLiteral("products_count"), 1 + i % 3},
                      {QStringLiteral("created_at"), created}});
    }
    // The batches are stored in this order, and the first failure skips the later ones. Those
    // already stored, the products included, are not taken back.
    if (!discounts(Kind::MassDiscounts, mass, false) || !discounts(Kind::PersonalDiscounts, personal, true) ||
        !_store.putAll(Kind::History, sales, now))
        return refuse(QStringLiteral("cannot store the discounts and purchases"));
    return answer({{QStringLiteral("products"), products}});
}
