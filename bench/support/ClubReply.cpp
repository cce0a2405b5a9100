// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClubReply.h"

#include "ProtocolKeys.h"

#include <QJsonArray>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Builds a synthetic JSON reply whose contents depend only on the sizes passed in. clubReply fills
// the sections one after another, drawing from a single seeded generator that it also hands to the
// discounts and day helpers, so the order of the draws is part of the result. Products are
// numbered without gaps from FIRST_ITEM, which lets purchases and discounts name an existing
// product by a random offset alone. The ids of merchants, stores, products, purchases and
// discounts are gathered as their lists are built, and idText turns them into the id strings.
constexpr qint64 FIRST_ITEM = 700000;

// Joins with commas and no spaces: 1, 2 and 3 become "1,2,3", and an empty list gives an empty
// string.
QString idText(const QList<qint64>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(u',');
}

// Takes three draws: year (fromYear to fromYear + 2), month, day. Days stop at 28 so that the date
// exists in any month. With 2023, draws of 2, 0 and 4 give 2025-01-05.
QString day(QRandomGenerator& random, int fromYear) {
    return QStringLiteral("%1-%2-%3")
        .arg(fromYear + int(random.bounded(3)))
        .arg(1 + int(random.bounded(12)), 2, 10, QLatin1Char('0'))
        .arg(1 + int(random.bounded(28)), 2, 10, QLatin1Char('0'));
}

// Ids run from firstId to firstId + count - 1 and are appended to whatever ids already holds, so
// each section needs its own empty list. size.products must be positive when count is, because it
// is the exclusive upper bound of a draw.
QJsonArray discounts(QRandomGenerator& random, const ClubSize& size, qint64 firstId, int count,
                     QList<qint64>& ids) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const qint64 id = firstId + i;
        ids.append(id);
        // Type 1 has the fixed value 3 and takes no draw for it; types 2 to 4 draw a value from 10
        // to 49. The type therefore also decides which draws the later fields and discounts
        // receive.
        const int type = 1 + int(random.bounded(4));
        list.append(QJsonObject{
            {QStringLiteral("discount_id"), id},
            {QStringLiteral("merchant_item_id"), FIRST_ITEM + random.bounded(size.products)},
            {QStringLiteral("new_price"), 5 + random.bounded(4000) / 100.0},
            {QStringLiteral("discount_type_id"), type},
            {QStringLiteral("discount_value"), type == 1 ? 3 : 10 + int(random.bounded(40))},
            {QStringLiteral("created_at"), QString(day(random, 2023) + QStringLiteral(" 10:15:00"))},
            {QStringLiteral("end_date"), day(random, 2025)},
            {QStringLiteral("infinite"), int(random.bounded(2))}});
    }
    return list;
}

QString description(int product, int repeats) {
    const QString sentence =
        QStringLiteral("Роман в три части за живота в един малък град; издание %1, твърди корици.")
            .arg(product);
    QString text = sentence;
    // Counts from 1 because the text already holds one sentence: 3 repeats add two more, while 0
    // and 1 both leave a single sentence.
    for (int r = 1; r < repeats; ++r)
        text += u' ' + sentence;
    return text;
}

} // namespace

QJsonObject clubReply(const ClubSize& size) {
    // The fixed seed makes runs with equal sizes comparable. Adding, removing or moving a draw
    // changes the random values after it, even in other sections.
    QRandomGenerator random(20240315);
    QJsonObject reply;
    reply.insert(QStringLiteral("user_details"),
                 QJsonObject{{QStringLiteral("user_id"), 4711},
                             {QStringLiteral("phone_number"), QStringLiteral("888123456")},
                             {QStringLiteral("pin"), QStringLiteral("4321")},
                             {QStringLiteral("dob"), QStringLiteral("1985-06-30")},
                             {QStringLiteral("email"), QStringLiteral("member@example.invalid")},
                             {QStringLiteral("first_name"), QStringLiteral("Мария")},
                             {QStringLiteral("last_name"), QStringLiteral("Иванова")},
                             {QStringLiteral("chip_id"), QStringLiteral("C-4711")},
                             {QStringLiteral("country_code"), QStringLiteral("359")},
                             {QStringLiteral("gender"), 0},
                             {QStringLiteral("town"), QStringLiteral("Пловдив")},
                             {QStringLiteral("merchant_id"), 3},
                             {QStringLiteral("store_id"), 12},
                             {QStringLiteral("activated_on"), QStringLiteral("2021-02-03")},
                             {QStringLiteral("last_update"), QStringLiteral("2024-01-01 08:00:00")},
                             {QStringLiteral("status"), 1}});
    QJsonArray types;
    const char* typeTitles[] = {"Отстъпка в лева", "Отстъпка в проценти", "Книга на седмицата", "Нова книга"};
    // These ids must cover the 1 to 4 that discounts() draws. Only id 1 is marked with
    // discount_type 1, the same type that gets the fixed value there.
    for (int id = 1; id <= 4; ++id)
        types.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("discount_type"), id == 1 ? 1 : 0},
                                 {QStringLiteral("title"), QString::fromUtf8(typeTitles[id - 1])}});
    reply.insert(QStringLiteral("discount_types"), types);

    QJsonArray merchants;
    QList<qint64> merchantIds;
    for (int i = 1; i <= size.merchants; ++i) {
        merchantIds.append(i);
        merchants.append(
            QJsonObject{{QStringLiteral("merchant_id"), i},
                        {QStringLiteral("merchant_name"), QStringLiteral("Книжарница %1").arg(i)}});
    }
    reply.insert(QStringLiteral("merchants"), merchants);
    reply.insert(QStringLiteral("all_merchants_ids"), idText(merchantIds));

    QJsonArray stores;
    QList<qint64> storeIds;
    // Stores go to merchants in turn: with 50 merchants, store 50 belongs to merchant 50 and store
    // 51 to merchant 1 again. size.merchants is the divisor here and for products, so it must not
    // be 0 when either list has entries.
    for (int i = 1; i <= size.stores; ++i) {
        storeIds.append(i);
        stores.append(
            QJsonObject{{QStringLiteral("store_id"), i},
                        {QStringLiteral("store_name"), QStringLiteral("Обект %1, ул. Шипка").arg(i)},
                        {QStringLiteral("merchant_id"), 1 + (i - 1) % size.merchants}});
    }
    reply.insert(QStringLiteral("stores"), stores);
    reply.insert(QStringLiteral("all_stores_ids"), idText(storeIds));

    QJsonArray products;
    QList<qint64> itemIds;
    // Counts from 0, unlike merchants and stores, so that the ids are exactly FIRST_ITEM to
    // FIRST_ITEM + size.products - 1, the range the later sections draw from. Authors repeat after
    // 311 products: 0 and 311 share one.
    for (int i = 0; i < size.products; ++i) {
        itemIds.append(FIRST_ITEM + i);
        products.append(QJsonObject{{QStringLiteral("merchant_item_id"), FIRST_ITEM + i},
                                    {QStringLiteral("title"), QStringLiteral("Заглавие на книга %1").arg(i)},
                                    {QStringLiteral("author"), QStringLiteral("Автор %1").arg(i % 311)},
                                    {QStringLiteral("description"), description(i, size.descriptionRepeats)},
                                    {QStringLiteral("price"), 8 + random.bounded(5000) / 100.0},
                                    {QStringLiteral("merchant_id"), 1 + i % size.merchants}});
    }
    reply.insert(QStringLiteral("products"), products);
    reply.insert(QStringLiteral("all_products_ids"), idText(itemIds));

    QJsonArray history;
    QList<qint64> saleIds;
    for (int i = 1; i <= size.purchases; ++i) {
        saleIds.append(i);
        // Drawn once and kept, since both prices of the sale come from it: 50.00 before gives
        // 40.00 after.
        const double price = 8 + random.bounded(5000) / 100.0;
        history.append(QJsonObject{
            {QStringLiteral("sale_id"), i},
            {QStringLiteral("merchant_item_id"), FIRST_ITEM + random.bounded(size.products)},
            {QStringLiteral("old_price"), price},
            {QStringLiteral("new_price"), price * 0.8},
            {QStringLiteral("products_count"), 1 + int(random.bounded(3))},
            {QStringLiteral("created_at"), QString(day(random, 2022) + QStringLiteral(" 17:40:00"))}});
    }
    reply.insert(QStringLiteral("history"), history);
    reply.insert(QStringLiteral("all_sales_ids"), idText(saleIds));

    QList<qint64> massIds;
    QList<qint64> personalIds;
    // The id lists are filled by discounts(), so each must be turned into text after its call.
    // Mass ids start at 1 and personal ones at 100001; the two ranges stay apart up to 100000 mass
    // discounts.
    reply.insert(QStringLiteral("mass_discounts"), discounts(random, size, 1, size.massDiscounts, massIds));
    reply.insert(QStringLiteral("all_mass_discount_ids"), idText(massIds));
    reply.insert(QStringLiteral("personal_discounts"),
                 discounts(random, size, 100001, size.personalDiscounts, personalIds));
    reply.insert(QStringLiteral("all_personal_discount_ids"), idText(personalIds));
    return reply;
}

// clubReply puts no key into its object; a caller gets it here, from the salt and tokens passed on
// unchanged.
QString replyKey(const QString& keySalt, const QStringList& keyTokens) {
    return RequestKey::generateKey(keySalt, keyTokens);
}
