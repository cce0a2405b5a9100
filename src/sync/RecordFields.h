// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The parameters of each record statement: what a server record is cut to before it is
// bound, so a field the server adds never breaks an insert and a missing one goes in as null.
namespace RecordFields {

inline QStringList discountTypes() {
    return {QStringLiteral("id"), QStringLiteral("discount_type"), QStringLiteral("title")};
}
inline QStringList merchants() {
    return {QStringLiteral("merchant_id"), QStringLiteral("merchant_name")};
}
inline QStringList stores() {
    return {QStringLiteral("store_id"), QStringLiteral("store_name"), QStringLiteral("merchant_id")};
}
inline QStringList products() {
    return {QStringLiteral("merchant_item_id"), QStringLiteral("title"), QStringLiteral("author"),
            QStringLiteral("description"),      QStringLiteral("price"), QStringLiteral("merchant_id")};
}
inline QStringList discounts() {
    return {QStringLiteral("discount_id"),    QStringLiteral("product_id"),
            QStringLiteral("new_price"),      QStringLiteral("discount_type_id"),
            QStringLiteral("discount_value"), QStringLiteral("created_at"),
            QStringLiteral("end_date"),       QStringLiteral("infinite")};
}
inline QStringList history() {
    return {QStringLiteral("sale_id"),   QStringLiteral("product_id"),     QStringLiteral("old_price"),
            QStringLiteral("new_price"), QStringLiteral("products_count"), QStringLiteral("created_at")};
}
// updateUsers: every column of the member's row but pin and activated_on.
inline QStringList userUpdate() {
    return {QStringLiteral("user_id"),     QStringLiteral("phone_number"), QStringLiteral("dob"),
            QStringLiteral("email"),       QStringLiteral("first_name"),   QStringLiteral("last_name"),
            QStringLiteral("chip_id"),     QStringLiteral("country_code"), QStringLiteral("gender"),
            QStringLiteral("town"),        QStringLiteral("merchant_id"),  QStringLiteral("store_id"),
            QStringLiteral("last_update"), QStringLiteral("status")};
}
inline QStringList userInsert() {
    return userUpdate() << QStringLiteral("pin") << QStringLiteral("activated_on");
}
// The columns of selectAllUserDetails, which decide whether the stored member changed.
inline QStringList userCompared() {
    return {QStringLiteral("country_code"), QStringLiteral("phone_number"), QStringLiteral("pin"),
            QStringLiteral("dob"),          QStringLiteral("email"),        QStringLiteral("first_name"),
            QStringLiteral("last_name"),    QStringLiteral("gender")};
}
inline QStringList deviceNumber() {
    return {QStringLiteral("device_number")};
}

} // namespace RecordFields
