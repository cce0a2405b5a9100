// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalDBQueries.h"

#include <QJsonValue>

#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

// Builds the SQL behind the local database as Statement values and runs nothing itself. Each
// function returns a text with the values it already knows placed in bound, and leaves the other
// named parameters for the caller to bind. Caller ids pass through toId, mostly by way of bindId
// or bindIds, which clear valid when a value is not an integer; such a statement must not be run.
// Long id lists travel in idTables and have to be loaded into temporary tables first. The last
// part builds schema upgrades and the triggers that drop a kept discount list once its source
// tables change.
QString discountTableName(DiscountTable table) {
    return table == DiscountTable::Mass ? QStringLiteral("mass_discounts")
                                        : QStringLiteral("personal_discounts");
}

namespace {

// Longest id list that gets one placeholder per item; longer ones go through a temporary
// table, since the engine allows only 999 parameters in one statement.
constexpr qsizetype MAX_PLACEHOLDERS = 500;

// An id is an integer: an integral number, or a text holding a decimal integer (spaces
// around it allowed, as in " 12"). Anything else (fractions, other texts, lists, bools,
// nulls) is not an id.
std::optional<qint64> toId(const QVariant& value) {
    // The switch goes by the stored type because QVariant's own conversion is too lenient:
    // toLongLong would round 2.7 to 3 and turn true into 1, and the statement would then touch a
    // row nobody named.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // Ids are signed 64-bit in the engine, so an unsigned value above 9223372036854775807 is
        // refused instead of wrapping round to a negative id.
        if (value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole double such as 12.0 becomes 12, while 12.5, infinity and NaN are refused. The
        // range has to be checked before the cast, since casting a double outside the qint64 range
        // is undefined behaviour.
        const double number = value.toDouble();
        // 2^63 is the first double past the qint64 range.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0 ||
            number >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString: {
        // Text must be a plain decimal integer once trimmed: " 12" gives 12, while "12.0", "0x10"
        // and "1 2" give nothing, although the number 12.0 is accepted above.
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qint64 number = text.toLongLong(&ok, 10);
        if (!ok || text.isEmpty() || text.contains(QLatin1Char(' ')))
            return std::nullopt;
        return number;
    }
    case QMetaType::QJsonValue:
        // Unwraps the JSON value and judges what is inside by the same rules, so a JSON 7 or "7"
        // is an id and a JSON null or object is not.
        return toId(value.toJsonValue().toVariant());
    default:
        return std::nullopt;
    }
}

// Binds an id list into the statement and returns the parenthesised list for its text.
QString bindIds(Statement& statement, const QVariantList& ids, const QString& name) {
    // The whole list is converted before anything is bound, so a list with one bad item adds
    // neither parameters nor an id table to the statement.
    QList<qint64> values;
    values.reserve(ids.size());
    for (const QVariant& item : ids) {
        const std::optional<qint64> id = toId(item);
        if (!id) {
            // One bad item spoils the whole statement. The "()" only keeps the text well formed:
            // SQLite takes NOT IN () as true for every row, so a delete run in spite of valid
            // being false would empty its table.
            statement.valid = false;
            return QStringLiteral("()");
        }
        values.append(*id);
    }
    // A list of exactly 500 ids still gets placeholders; 501 ids go to idTables. For the name
    // product_ids the text then reads from temp.kivora_product_ids, which must be filled from
    // idTables before the statement runs. The table's name depends on the list's name alone, so
    // ids left there by an earlier statement must be cleared first.
    if (values.size() > MAX_PLACEHOLDERS) {
        const QString table = QStringLiteral("kivora_") + name;
        statement.idTables.insert(table, values);
        return QStringLiteral("(SELECT value FROM temp.") + table + QStringLiteral(")");
    }
    QStringList placeholders;
    // For the name store_ids and the ids 4 and 9 this binds :store_ids_0 = 4 and :store_ids_1 = 9
    // and returns "(:store_ids_0, :store_ids_1)". An empty list returns "()", which SQLite
    // accepts: IN () matches no row and NOT IN () matches all of them.
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString placeholder = QLatin1Char(':') + name + QLatin1Char('_') + QString::number(i);
        statement.bound.insert(placeholder, values.at(i));
        placeholders.append(placeholder);
    }
    return QLatin1Char('(') + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Does for texts what bindIds does for ids, but with no temporary table for long lists, so it
// suits short lists only: its placeholders count towards the engine's limit together with those of
// an id list in the same statement.
QString bindTexts(Statement& statement, const QStringList& texts, const QString& name) {
    QStringList placeholders;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString placeholder = QLatin1Char(':') + name + QLatin1Char('_') + QString::number(i);
        statement.bound.insert(placeholder, texts.at(i));
        placeholders.append(placeholder);
    }
    return QLatin1Char('(') + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Binds one id under the given parameter name.
void bindId(Statement& statement, const QString& parameter, const QVariant& value) {
    // On a value that is not an id the parameter stays unbound and valid goes false. The callers
    // name it with a key_ prefix to keep the row's key apart from the column parameters, such as
    // :title, that are bound later.
    const std::optional<qint64> id = toId(value);
    if (id)
        statement.bound.insert(parameter, *id);
    else
        statement.valid = false;
}

// Starts a statement as valid with nothing bound. Any named parameter in the text is still to be
// bound, either by the function calling this or by whoever runs the statement.
Statement plain(const QString& text) {
    return Statement{text, {}, true, {}};
}

// The left joins keep a discount whose product or type is absent, with NULL in the joined columns.
// DATETIME gives NULL for a date it cannot read, and such rows come last in the descending order;
// discount_id settles equal times, so the order is repeatable. The table name is joined into the
// text because SQL cannot bind one, so it must come from discountTableName.
QString discountList(const QString& table) {
    return QStringLiteral(
               "SELECT d.discount_id AS discount_id, d.product_id AS product_id, d.new_price AS new_price, "
               "d.discount_value AS discount_value, DATETIME(d.created_at) AS created_at, "
               "DATE(d.end_date) AS end_date, d.infinite AS infinite, "
               "p.merchant_item_id AS merchant_item_id, p.title AS title, p.author AS author, "
               "p.description AS description, p.price AS old_price, "
               "t.id AS discount_type_id, t.title AS discount_type_title, t.discount_type AS discount_type "
               "FROM ") +
           table +
           QStringLiteral(" AS d LEFT JOIN products AS p ON p.id = d.product_id "
                          "LEFT JOIN discount_types AS t ON t.id = d.discount_type_id "
                          "ORDER BY DATETIME(d.created_at) DESC, d.discount_id DESC");
}

// t.id is the discount_types table's integer key (or NULL without a type), so IN compares
// it as the reader would compare any stored form of 1 or 2.
QString discountListRows(const QString& table) {
    // The columns have no aliases, so readers depend on their position and a new one shifts those
    // after it. The ninth is the product's title for types 1 and 2 and the type's own title
    // otherwise; with no type, t.id is NULL, the CASE falls to ELSE and the title is NULL too. The
    // text ends after the joins so that callers can append either an ORDER BY or a WHERE.
    return QStringLiteral(
               "SELECT d.discount_id, d.product_id, d.new_price, d.discount_value, DATETIME(d.created_at), "
               "DATE(d.end_date), d.infinite, p.merchant_item_id, "
               "CASE WHEN t.id IN (1, 2) THEN p.title ELSE t.title END, p.author, p.price, "
               "t.id, t.discount_type FROM ") +
           table +
           QStringLiteral(" AS d LEFT JOIN products AS p ON p.id = d.product_id "
                          "LEFT JOIN discount_types AS t ON t.id = d.discount_type_id");
}

// Uses the same ordering as discountList, so both forms of the list show the discounts in the same
// sequence.
Statement discountListInOrder(const QString& table) {
    return plain(discountListRows(table) +
                 QStringLiteral(" ORDER BY DATETIME(d.created_at) DESC, d.discount_id DESC"));
}

// An unknown discount gives no row, while a known one with its product gone still gives a row,
// with NULL for title, author, description and old_price.
Statement discountDetail(const QString& table, const QVariant& discountId) {
    Statement statement =
        plain(QStringLiteral(
                  "SELECT d.product_id AS product_id, d.new_price AS new_price, d.discount_value AS "
                  "discount_value, "
                  "p.title AS title, p.author AS author, p.description AS description, p.price AS old_price, "
                  "DATE(d.end_date) AS end_date, d.infinite AS infinite, t.discount_type AS discount_type "
                  "FROM ") +
              table +
              QStringLiteral(" AS d LEFT JOIN products AS p ON p.id = d.product_id "
                             "LEFT JOIN discount_types AS t ON t.id = d.discount_type_id "
                             "WHERE d.discount_id = :key_discount_id"));
    bindId(statement, QStringLiteral(":key_discount_id"), discountId);
    return statement;
}

Statement insertDiscount(const QString& table) {
    return plain(QStringLiteral("INSERT INTO ") + table +
                 QStringLiteral(
                     " (discount_id, product_id, new_price, discount_type_id, discount_value, created_at, "
                     "end_date, infinite) VALUES (:discount_id, :product_id, :new_price, :discount_type_id, "
                     ":discount_value, :created_at, :end_date, :infinite)"));
}

// Selects the pictures in the given views whose product is not in the list. With no products
// listed, every picture in those views matches; with no views, nothing does. A row with a NULL
// product_id does not match a non-empty list, because NULL NOT IN (...) is NULL and not true.
QString imagesCondition(Statement& statement, const QVariantList& productIds, const QStringList& views) {
    const QString ids = bindIds(statement, productIds, QStringLiteral("product_ids"));
    const QString names = bindTexts(statement, views, QStringLiteral("views"));
    return QStringLiteral(" WHERE product_id NOT IN ") + ids + QStringLiteral(" AND view IN ") + names;
}

} // namespace

namespace LocalDBQueries {

// Member and installation

Statement selectUserDetailsShort() {
    return plain(QStringLiteral("SELECT phone_number, pin FROM users WHERE id = 1"));
}

// The member is always stored under id 1, the row that the member reads and updates here look for.
// Any other id would leave the member stored but never found.
Statement insertInUsers() {
    return plain(QStringLiteral(
        "INSERT INTO users (id, user_id, phone_number, pin, dob, email, first_name, last_name, chip_id, "
        "country_code, gender, town, merchant_id, store_id, activated_on, last_update, status) "
        "VALUES (1, :user_id, :phone_number, :pin, :dob, :email, :first_name, :last_name, :chip_id, "
        ":country_code, :gender, :town, :merchant_id, :store_id, :activated_on, :last_update, :status)"));
}

Statement deleteUsers() {
    return plain(QStringLiteral("DELETE FROM users"));
}

Statement selectAllUserDetails() {
    return plain(
        QStringLiteral("SELECT country_code, phone_number, pin, DATE(dob) AS dob, email, first_name, "
                       "last_name, gender FROM users WHERE id = 1"));
}

Statement selectMemberCard() {
    return plain(QStringLiteral(
        "SELECT chip_id, country_code, phone_number, first_name, last_name FROM users WHERE id = 1"));
}

// Leaves pin and activated_on as they were: they are written by insertInUsers and by neither form
// of updateUsers.
Statement updateUsers() {
    return plain(QStringLiteral(
        "UPDATE users SET user_id = :user_id, phone_number = :phone_number, dob = :dob, email = :email, "
        "first_name = :first_name, last_name = :last_name, chip_id = :chip_id, country_code = :country_code, "
        "gender = :gender, town = :town, merchant_id = :merchant_id, store_id = :store_id, "
        "last_update = :last_update, status = :status WHERE id = 1"));
}

// Updates just the named columns. The names put into the SQL come from the fixed list and not from
// the caller, so an unlisted name is silently dropped: {"town", "pin", "email"} gives "SET email =
// :email, town = :town". The caller must bind the columns that were kept, and last_update changes
// only if it is asked for.
Statement updateUsers(const QStringList& columns) {
    static const QStringList written{
        QStringLiteral("user_id"),     QStringLiteral("phone_number"), QStringLiteral("dob"),
        QStringLiteral("email"),       QStringLiteral("first_name"),   QStringLiteral("last_name"),
        QStringLiteral("chip_id"),     QStringLiteral("country_code"), QStringLiteral("gender"),
        QStringLiteral("town"),        QStringLiteral("merchant_id"),  QStringLiteral("store_id"),
        QStringLiteral("last_update"), QStringLiteral("status")};
    QStringList assignments;
    for (const QString& column : written) {
        if (columns.contains(column))
            assignments.append(column + QStringLiteral(" = :") + column);
    }
    Statement statement = plain(QStringLiteral("UPDATE users SET ") + assignments.join(QStringLiteral(", ")) +
                                QStringLiteral(" WHERE id = 1"));
    // With no known column the text would read "SET  WHERE id = 1", which is not valid SQL, so the
    // statement is marked as not to be run.
    statement.valid = !assignments.isEmpty();
    return statement;
}

Statement updateUserDetailsShort() {
    return plain(
        QStringLiteral("UPDATE users SET dob = :dob, email = :email, first_name = :first_name, "
                       "last_name = :last_name, gender = :gender, last_update = :last_update WHERE id = 1"));
}

Statement selectAppDetails() {
    return plain(QStringLiteral("SELECT appVersion, device_number FROM app WHERE id = 1"));
}

// Gives no id, while the read and the updates of this table look for id = 1, so it counts on the
// table numbering its first row 1.
Statement insertInAppDetails() {
    return plain(QStringLiteral("INSERT INTO app (regID, OS, appVersion, device_number) "
                                "VALUES (:regID, :OS, :appVersion, :device_number)"));
}

Statement updateAppDetails() {
    return plain(QStringLiteral("UPDATE app SET appVersion = :appVersion WHERE id = 1"));
}

Statement updateAppDetailsDeviceNumber() {
    return plain(QStringLiteral("UPDATE app SET device_number = :device_number WHERE id = 1"));
}

// The old row is replaced only where a unique key on db_tbl_name clashes; without such a key OR
// REPLACE would add a second row for the same name.
Statement insertReplace() {
    return plain(QStringLiteral("INSERT OR REPLACE INTO db_tbl_update (db_tbl_name, last_update) "
                                "VALUES (:db_tbl_name, :last_update)"));
}

Statement selectTblLastUpdate() {
    return plain(QStringLiteral("SELECT db_tbl_name, last_update FROM db_tbl_update"));
}

Statement deleteTblLastUpdate(const QString& dbTblName) {
    Statement statement =
        plain(QStringLiteral("DELETE FROM db_tbl_update WHERE db_tbl_name = :key_db_tbl_name"));
    statement.bound.insert(QStringLiteral(":key_db_tbl_name"), dbTblName);
    return statement;
}

// Catalogue

Statement insertInProducts() {
    // The id is left to the table. It is this local id, not merchant_item_id, that discounts,
    // purchases and pictures hold as product_id.
    return plain(QStringLiteral(
        "INSERT INTO products (merchant_item_id, title, author, description, price, merchant_id) "
        "VALUES (:merchant_item_id, :title, :author, :description, :price, :merchant_id)"));
}

// The key reads list the rows in the table's own order, as a plain scan of the table gives
// them, whichever index the engine reads them from. For the discount and purchase keys the
// "+" keeps that order from being read off their key index, so the engine scans that small
// index and sorts what it read instead of decrypting the whole table.
Statement selectAllProductsIDs() {
    return plain(QStringLiteral("SELECT id, merchant_item_id FROM products ORDER BY id"));
}

Statement selectAllProductsFields() {
    return plain(QStringLiteral("SELECT id, merchant_item_id, title, author, description, price, merchant_id "
                                "FROM products ORDER BY id"));
}

// Finds the row by its local id and leaves merchant_item_id alone, so a product keeps its identity
// for the rows that refer to it.
Statement updateProduct(const QVariant& productId) {
    Statement statement = plain(QStringLiteral(
        "UPDATE products SET title = :title, author = :author, description = :description, price = :price, "
        "merchant_id = :merchant_id WHERE id = :key_product_id"));
    bindId(statement, QStringLiteral(":key_product_id"), productId);
    return statement;
}

// Turns merchant item ids into local product ids. Unknown ones are simply absent and the result
// follows the local id, so it cannot be paired with the input by position.
Statement selectProductsIDs(const QVariantList& merchantItemIds) {
    Statement statement;
    statement.text = QStringLiteral("SELECT id FROM products WHERE merchant_item_id IN ") +
                     bindIds(statement, merchantItemIds, QStringLiteral("merchant_item_ids")) +
                     QStringLiteral(" ORDER BY id");
    return statement;
}

// Takes the ids to keep, not the ids to remove, as do the other list deletes below. An empty list
// therefore deletes every product, so it must mean that there are none and not that fetching them
// failed. Rows with a NULL merchant_item_id survive any list that is not empty.
Statement deleteFromProducts(const QVariantList& merchantItemIds) {
    Statement statement;
    statement.text = QStringLiteral("DELETE FROM products WHERE merchant_item_id NOT IN ") +
                     bindIds(statement, merchantItemIds, QStringLiteral("merchant_item_ids"));
    return statement;
}

// When OR REPLACE removes an old row, SQLite by default fires no DELETE trigger for it. The INSERT
// trigger still fires, so the kept discount lists are dropped either way.
Statement insertInDiscountTypes() {
    return plain(QStringLiteral("INSERT OR REPLACE INTO discount_types (id, discount_type, title) "
                                "VALUES (:id, :discount_type, :title)"));
}

Statement selectAllDiscountTypes() {
    return plain(QStringLiteral("SELECT * FROM discount_types"));
}

Statement insertInStores() {
    return plain(QStringLiteral("INSERT INTO stores (store_id, store_name, merchant_id) "
                                "VALUES (:store_id, :store_name, :merchant_id)"));
}

// Keeps the listed stores; an empty list removes them all.
Statement deleteFromStores(const QVariantList& storeIds) {
    Statement statement;
    statement.text = QStringLiteral("DELETE FROM stores WHERE store_id NOT IN ") +
                     bindIds(statement, storeIds, QStringLiteral("store_ids"));
    return statement;
}

Statement selectAllStores() {
    return plain(QStringLiteral("SELECT * FROM stores"));
}

Statement updateStore(const QVariant& storeId) {
    Statement statement = plain(QStringLiteral("UPDATE stores SET store_name = :store_name, "
                                               "merchant_id = :merchant_id WHERE store_id = :key_store_id"));
    bindId(statement, QStringLiteral(":key_store_id"), storeId);
    return statement;
}

Statement insertInMerchants() {
    return plain(QStringLiteral("INSERT INTO merchants (merchant_id, merchant_name) "
                                "VALUES (:merchant_id, :merchant_name)"));
}

Statement deleteFromMerchants(const QVariantList& merchantIds) {
    Statement statement;
    statement.text = QStringLiteral("DELETE FROM merchants WHERE merchant_id NOT IN ") +
                     bindIds(statement, merchantIds, QStringLiteral("merchant_ids"));
    return statement;
}

Statement selectAllMerchants() {
    return plain(QStringLiteral("SELECT * FROM merchants"));
}

Statement updateMerchant(const QVariant& merchantId) {
    Statement statement = plain(QStringLiteral("UPDATE merchants SET merchant_name = :merchant_name "
                                               "WHERE merchant_id = :key_merchant_id"));
    bindId(statement, QStringLiteral(":key_merchant_id"), merchantId);
    return statement;
}

Statement selectProductDescription(const QVariant& productId) {
    Statement statement =
        plain(QStringLiteral("SELECT description AS description FROM products WHERE id = :key_product_id"));
    bindId(statement, QStringLiteral(":key_product_id"), productId);
    return statement;
}

// Products and stores meet through the merchant, so this lists all stores of the product's
// merchant. A merchant without stores gives no rows, while a store whose merchant row is absent is
// still listed, with a NULL merchant_name.
Statement selectStoresOfProduct(const QVariant& productId) {
    Statement statement = plain(QStringLiteral(
        "SELECT m.merchant_name AS merchant_name, s.store_name AS store_name FROM products AS p "
        "JOIN stores AS s ON s.merchant_id = p.merchant_id "
        "LEFT JOIN merchants AS m ON m.merchant_id = p.merchant_id "
        "WHERE p.id = :key_product_id ORDER BY s.store_name, s.store_id"));
    bindId(statement, QStringLiteral(":key_product_id"), productId);
    return statement;
}

// Purchases and discounts

Statement insertInHistory() {
    return plain(
        QStringLiteral("INSERT INTO history (sale_id, product_id, old_price, new_price, products_count, "
                       "created_at) VALUES (:sale_id, :product_id, :old_price, :new_price, :products_count, "
                       ":created_at)"));
}

// Keeps the listed sales. An empty list clears the table just as deleteAllHistory does.
Statement deleteFromHistory(const QVariantList& saleIds) {
    Statement statement;
    statement.text = QStringLiteral("DELETE FROM history WHERE sale_id NOT IN ") +
                     bindIds(statement, saleIds, QStringLiteral("sale_ids"));
    return statement;
}

Statement deleteAllHistory() {
    return plain(QStringLiteral("DELETE FROM history"));
}

Statement deleteAllPersonalDiscounts() {
    return plain(QStringLiteral("DELETE FROM ") + discountTableName(DiscountTable::Personal));
}

Statement selectAllSales() {
    return plain(QStringLiteral("SELECT sale_id FROM history ORDER BY +rowid"));
}

// Sorts by created_at as stored and not by the DATETIME it returns, so newest first depends on the
// stored values comparing in time order. A purchase whose product is gone stays in the list with
// NULL product columns.
Statement selectSalesList() {
    return plain(
        QStringLiteral("SELECT h.sale_id AS sale_id, h.product_id AS product_id, h.old_price AS old_price, "
                       "h.new_price AS new_price, DATETIME(h.created_at) AS created_at, p.merchant_item_id "
                       "AS merchant_item_id, "
                       "p.title AS title, p.author AS author, p.description AS description "
                       "FROM history AS h LEFT JOIN products AS p ON p.id = h.product_id "
                       "ORDER BY h.created_at DESC, h.sale_id DESC"));
}

// The ids are those to keep within the one table chosen; the other discount table is not touched.
Statement deleteFromDiscounts(DiscountTable table, const QVariantList& discountIds) {
    Statement statement;
    statement.text = QStringLiteral("DELETE FROM ") + discountTableName(table) +
                     QStringLiteral(" WHERE discount_id NOT IN ") +
                     bindIds(statement, discountIds, QStringLiteral("discount_ids"));
    return statement;
}

Statement selectAllDiscounts(DiscountTable table) {
    return plain(QStringLiteral("SELECT discount_id FROM ") + discountTableName(table) +
                 QStringLiteral(" ORDER BY +rowid"));
}

// Returns the dates as stored, without the DATE and DATETIME conversion of the display lists,
// along with the same columns that updateDiscount writes, so old and new values can be compared
// field by field.
Statement selectAllDiscountsFields(DiscountTable table) {
    return plain(
        QStringLiteral("SELECT discount_id, new_price, discount_type_id, discount_value, created_at, "
                       "end_date, infinite FROM ") +
        discountTableName(table) + QStringLiteral(" ORDER BY +rowid"));
}

// Does not write product_id: moving a discount to another product takes a delete and a new insert.
Statement updateDiscount(DiscountTable table, const QVariant& discountId) {
    Statement statement =
        plain(QStringLiteral("UPDATE ") + discountTableName(table) +
              QStringLiteral(
                  " SET new_price = :new_price, discount_type_id = :discount_type_id, discount_value = "
                  ":discount_value, created_at = :created_at, end_date = :end_date, infinite = :infinite "
                  "WHERE discount_id = :key_discount_id"));
    bindId(statement, QStringLiteral(":key_discount_id"), discountId);
    return statement;
}

Statement insertInMassDiscounts() {
    return insertDiscount(discountTableName(DiscountTable::Mass));
}

Statement insertInPersonalDiscounts() {
    return insertDiscount(discountTableName(DiscountTable::Personal));
}

Statement selectMassDiscounts() {
    return plain(discountList(discountTableName(DiscountTable::Mass)));
}

Statement selectPersonalDiscounts() {
    return plain(discountList(discountTableName(DiscountTable::Personal)));
}

Statement selectDiscountList(DiscountTable table) {
    return discountListInOrder(discountTableName(table));
}

// Lists are kept under the name of their discount table. No row means that none was stored or that
// a trigger dropped it, and the list then has to be read again through selectDiscountList.
Statement selectKeptDiscountList(DiscountTable table) {
    Statement statement =
        plain(QStringLiteral("SELECT list FROM kept_discount_lists WHERE discount_table = :discount_table"));
    statement.bound.insert(QStringLiteral(":discount_table"), discountTableName(table));
    return statement;
}

// Gives the same columns as selectDiscountList for one discount. The id is bound as it came,
// without toId, and compared with IS, so a null id finds the rows whose discount_id is NULL, which
// "=" would never match.
Statement selectDiscountListRows(DiscountTable table, const QVariant& discountId) {
    Statement statement = plain(discountListRows(discountTableName(table)) +
                                QStringLiteral(" WHERE d.discount_id IS :key_discount_id"));
    statement.bound.insert(QStringLiteral(":key_discount_id"), discountId);
    return statement;
}

// Returns one row of six numbers describing the three tables a list is read from; an empty table
// gives 0 and NULL. Inserts and deletes usually change them, but an update of a row's other
// columns does not, so equal numbers alone do not prove equal contents. Both %1 marks are filled
// by the single arg call.
Statement selectKeptListTables(DiscountTable table) {
    const QString discounts = discountTableName(table);
    return plain(
        QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT max(rowid) FROM %1), "
                       "(SELECT count(*) FROM products), (SELECT max(rowid) FROM products), "
                       "(SELECT count(*) FROM discount_types), (SELECT max(rowid) FROM discount_types)")
            .arg(discounts));
}

// Multiplied by selectPageSize this gives the size of the database in bytes: 250 pages of 4096
// bytes make 1024000.
Statement selectPageCount() {
    return plain(QStringLiteral("PRAGMA page_count"));
}

Statement selectPageSize() {
    return plain(QStringLiteral("PRAGMA page_size"));
}

// Reading the list and storing it belong in one transaction. If another connection changed a
// source table in between, the trigger would fire before this row exists, and the outdated list
// would then be stored with nothing left to drop it.
Statement replaceKeptDiscountList(DiscountTable table, const QByteArray& list) {
    Statement statement = plain(QStringLiteral(
        "INSERT OR REPLACE INTO kept_discount_lists (discount_table, list) VALUES (:discount_table, :list)"));
    statement.bound.insert(QStringLiteral(":discount_table"), discountTableName(table));
    statement.bound.insert(QStringLiteral(":list"), list);
    return statement;
}

Statement selectMassDiscountsDetail(const QVariant& discountId) {
    return discountDetail(discountTableName(DiscountTable::Mass), discountId);
}

Statement selectPersonalDiscountsDetail(const QVariant& discountId) {
    return discountDetail(discountTableName(DiscountTable::Personal), discountId);
}

// Pictures

Statement insertInImages() {
    // One row a product's picture in a view, whoever stores it (another process on the same
    // storage included): the later replaces the earlier.
    return plain(QStringLiteral("INSERT OR REPLACE INTO images (product_id, image, flag, view) "
                                "VALUES (:product_id, :image, :flag, :view)"));
}

// The unique key over product_id, flag and view means at most one picture is found once
// makeImagesUnique has run.
Statement selectFromImages(const QVariant& productId, const QVariant& flag, const QString& view) {
    Statement statement = plain(QStringLiteral("SELECT image FROM images WHERE product_id = :key_product_id "
                                               "AND flag = :key_flag AND view = :key_view"));
    bindId(statement, QStringLiteral(":key_product_id"), productId);
    // toId refuses bools, so a bool flag is turned into 1 or 0 here; any other flag must be an
    // integer, or the statement becomes invalid.
    if (flag.typeId() == QMetaType::Bool)
        statement.bound.insert(QStringLiteral(":key_flag"), flag.toBool() ? 1 : 0);
    else
        bindId(statement, QStringLiteral(":key_flag"), flag);
    statement.bound.insert(QStringLiteral(":key_view"), view);
    return statement;
}

// Shares its condition with deleteImages, so equal arguments name the same rows. It has to run
// before the delete, as the image values cannot be read afterwards.
Statement selectImagesForDelete(const QVariantList& productIds, const QStringList& views) {
    Statement statement;
    statement.text = QStringLiteral("SELECT product_id, image FROM images");
    statement.text += imagesCondition(statement, productIds, views);
    return statement;
}

Statement deleteImages(const QVariantList& productIds, const QStringList& views) {
    Statement statement;
    statement.text = QStringLiteral("DELETE FROM images");
    statement.text += imagesCondition(statement, productIds, views);
    return statement;
}

// Push registration

Statement selectPushRegistration(const QString& channel) {
    Statement statement =
        plain(QStringLiteral("SELECT registration_id FROM push_registration WHERE channel = :channel"));
    statement.bound.insert(QStringLiteral(":channel"), channel);
    return statement;
}

// The channel is the table's primary key, so a new registration replaces the old one of its
// channel and leaves other channels alone.
Statement replacePushRegistration() {
    return plain(QStringLiteral("INSERT OR REPLACE INTO push_registration (channel, registration_id) "
                                "VALUES (:channel, :registration_id)"));
}

Statement deletePushRegistration() {
    return plain(QStringLiteral("DELETE FROM push_registration"));
}

// Schema upgrades

Statement selectProductsWithoutAutoincrement() {
    // Looks at the CREATE text SQLite keeps for the table. The count is 1 when products exists
    // without AUTOINCREMENT, and 0 when it has it or when there is no such table.
    return plain(QStringLiteral("SELECT count(*) AS count FROM sqlite_master WHERE type = 'table' AND "
                                "name = 'products' AND sql NOT LIKE '%AUTOINCREMENT%'"));
}

// The comparison turns the count round: 1 means the index is absent and the upgrade is needed, 0
// that it is there. The other checks for something absent answer the same way.
Statement selectImagesWithoutUniqueKey() {
    return plain(QStringLiteral("SELECT count(*) = 0 AS count FROM sqlite_master WHERE type = 'index' AND "
                                "name = 'images_product_flag_view'"));
}

// Duplicates must go first, or creating the unique index would fail on them. The highest rowid of
// each product, flag and view stays: of rows 3, 8 and 11 for one picture only 11 is kept. The OR
// REPLACE in insertInImages relies on this index to replace anything. The text holds two
// statements, to be run in this order.
Statement makeImagesUnique() {
    return plain(QStringLiteral(
        "DELETE FROM images WHERE rowid NOT IN (SELECT max(rowid) FROM images GROUP BY product_id, flag, "
        "view);"
        "CREATE UNIQUE INDEX IF NOT EXISTS images_product_flag_view ON images (product_id, flag, view);"));
}

Statement selectPictureKeyMissing() {
    return plain(QStringLiteral("SELECT count(*) = 0 AS count FROM sqlite_master WHERE type = 'table' AND "
                                "name = 'picture_key'"));
}

// The CHECK on the primary key allows only a row with id 1, so the table can never hold two keys.
Statement createPictureKey() {
    return plain(
        QStringLiteral("CREATE TABLE IF NOT EXISTS picture_key (id INTEGER PRIMARY KEY CHECK (id = 1), "
                       "key BLOB NOT NULL)"));
}

// Has no condition: it clears every picture, whatever its age, so it must run before new ones are
// stored.
Statement deleteOlderPictures() {
    return plain(QStringLiteral("DELETE FROM images"));
}

Statement selectPictureKey() {
    return plain(QStringLiteral("SELECT key FROM picture_key WHERE id = 1"));
}

// An existing key wins: with OR IGNORE the insert then does nothing and reports no error. The key
// in force must therefore be read back with selectPictureKey and not assumed to be the one passed
// in, above all when two processes start together.
Statement insertPictureKey(const QByteArray& key) {
    Statement statement =
        plain(QStringLiteral("INSERT OR IGNORE INTO picture_key (id, key) VALUES (1, :key)"));
    statement.bound.insert(QStringLiteral(":key"), key);
    return statement;
}

Statement selectPushRegistrationMissing() {
    return plain(QStringLiteral("SELECT count(*) = 0 AS count FROM sqlite_master WHERE type = 'table' AND "
                                "name = 'push_registration'"));
}

Statement createPushRegistration() {
    return plain(QStringLiteral("CREATE TABLE IF NOT EXISTS push_registration (channel TEXT PRIMARY KEY, "
                                "registration_id TEXT NOT NULL)"));
}

// SQLite cannot add AUTOINCREMENT to an existing table, so the rows are copied into a new one with
// their ids unchanged, since other tables refer to them. The steps belong in one transaction:
// stopped after the rename, the file would have no products table. Triggers follow the renamed
// table and vanish when it is dropped, so the kept list schema must be checked after this.
Statement rebuildProductsWithAutoincrement() {
    // The index is created after the drop because the old table holds its name until then. The
    // sequence starts from the highest product id still referred to anywhere: with 40 in products
    // and 57 in history the next product gets 58, and no old purchase points at it. Coalesce is
    // needed because max() of several values is NULL if one is NULL, and the typeof test because
    // text sorts above every number. The delete comes first, as sqlite_sequence does not itself
    // prevent a second row for a name.
    return plain(QStringLiteral(
        "ALTER TABLE products RENAME TO products_before_autoincrement;"
        "CREATE TABLE products (\n"
        "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
        "    merchant_item_id INTEGER,\n"
        "    title TEXT,\n"
        "    author TEXT,\n"
        "    description TEXT,\n"
        "    price REAL,\n"
        "    merchant_id INTEGER\n"
        ");"
        "INSERT INTO products (id, merchant_item_id, title, author, description, price, merchant_id) "
        "SELECT id, merchant_item_id, title, author, description, price, merchant_id "
        "FROM products_before_autoincrement ORDER BY id;"
        "DROP TABLE products_before_autoincrement;"
        "CREATE INDEX products_id_merchant_item_id ON products (id, merchant_item_id);"
        "DELETE FROM sqlite_sequence WHERE name = 'products';"
        "INSERT INTO sqlite_sequence (name, seq) SELECT 'products', max("
        "coalesce((SELECT max(id) FROM products), 0), "
        "coalesce((SELECT max(product_id) FROM history WHERE typeof(product_id) = 'integer'), 0), "
        "coalesce((SELECT max(product_id) FROM mass_discounts WHERE typeof(product_id) = 'integer'), 0), "
        "coalesce((SELECT max(product_id) FROM personal_discounts WHERE typeof(product_id) = 'integer'), 0), "
        "coalesce((SELECT max(product_id) FROM images WHERE typeof(product_id) = 'integer'), 0));"));
}

namespace {

// The triggers that drop a kept list with any write to what it was read from.
struct KeptListTrigger {
    const char* table;
    const char* kept; // the list it drops; null: both
};
// Both lists join products and discount_types, so a write there drops both; a write to a discount
// table drops only its own list. A table newly joined into discountListRows needs an entry here,
// or lists would outlive changes to it.
constexpr KeptListTrigger KEPT_LIST_TRIGGERS[] = {
    {"mass_discounts", "mass_discounts"},
    {"personal_discounts", "personal_discounts"},
    {"products", nullptr},
    {"discount_types", nullptr},
};
constexpr const char* WRITES[] = {"INSERT", "UPDATE", "DELETE"};

// Gives names such as kept_lists_after_products_insert. Creation and check both use it, so the
// names looked for are those created.
QString keptListTriggerName(const char* table, const char* write) {
    return QStringLiteral("kept_lists_after_%1_%2")
        .arg(QLatin1String(table), QLatin1String(write).toString().toLower());
}

} // namespace

// Counts the table and the triggers by name, to be compared with keptListSchemaObjects; a lower
// count means something has to be created. Only names are checked, so a trigger whose body has
// changed under the same name goes unnoticed.
Statement selectKeptListSchema() {
    QStringList names{QStringLiteral("'kept_discount_lists'")};
    for (const KeptListTrigger& trigger : KEPT_LIST_TRIGGERS)
        for (const char* write : WRITES)
            names << QLatin1Char('\'') + keptListTriggerName(trigger.table, write) + QLatin1Char('\'');
    return plain(QStringLiteral("SELECT count(*) AS count FROM sqlite_master WHERE name IN (") +
                 names.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// One table plus a trigger for each pair of table and write: 1 + 4 * 3 = 13. It follows the
// arrays, so a new entry there makes existing databases fall short of the count.
int keptListSchemaObjects() {
    return 1 + int(std::size(KEPT_LIST_TRIGGERS) * std::size(WRITES));
}

// The order matters: the table comes before the triggers that name it, and it is emptied because a
// list stored while a trigger was absent may be out of date. IF NOT EXISTS lets a half-made schema
// be completed by running all of it again.
QList<Statement> createKeptListSchema() {
    QList<Statement> statements{
        plain(QStringLiteral("CREATE TABLE IF NOT EXISTS kept_discount_lists "
                             "(discount_table TEXT PRIMARY KEY, list BLOB NOT NULL)")),
        plain(QStringLiteral("DELETE FROM kept_discount_lists"))};
    for (const KeptListTrigger& trigger : KEPT_LIST_TRIGGERS) {
        // The semicolon belongs to the trigger's body, before END, so the finished text is one
        // statement and must not be split at semicolons.
        const QString drop =
            trigger.kept ? QStringLiteral("DELETE FROM kept_discount_lists WHERE discount_table = '") +
                               QLatin1String(trigger.kept) + QStringLiteral("';")
                         : QStringLiteral("DELETE FROM kept_discount_lists;");
        // SQLite runs these triggers once per changed row. A write that touches no row keeps the
        // list, while an update that sets equal values still drops it.
        for (const char* write : WRITES)
            statements << plain(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN %4 END")
                                    .arg(keptListTriggerName(trigger.table, write), QLatin1String(write),
                                         QLatin1String(trigger.table), drop));
    }
    return statements;
}

} // namespace LocalDBQueries
