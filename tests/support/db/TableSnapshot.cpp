// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableSnapshot.h"

#include "LocalDBRequests.h"

namespace {

// Reads a fixed list of tables through LocalDBRequests and turns each into a sorted list of text
// lines, so that two databases compare without regard to row order. take() runs the queries in
// array order and files each result under the table's name, with line() making the text of one
// row. difference() then walks two such snapshots and words the first mismatch. An error reported
// along the way makes take() give up the whole snapshot rather than return part of it.
struct Table {
    const char* name;
    const char* query; // test code's own statements over its own tables
};

// The LEFT JOINs keep a row whose product is missing: its merchant_item_id then reads NULL, and
// the row still counts in the comparison.
const Table tables[] = {
    {"users", "SELECT user_id, phone_number, pin, dob, email, first_name, last_name, chip_id, country_code, "
              "gender, town, merchant_id, store_id, status, activated_on, last_update FROM users"},
    {"db_tbl_update", "SELECT db_tbl_name FROM db_tbl_update"},
    {"discount_types", "SELECT id, discount_type, title FROM discount_types"},
    {"merchants", "SELECT merchant_id, merchant_name FROM merchants"},
    {"stores", "SELECT store_id, store_name, merchant_id FROM stores"},
    {"products", "SELECT merchant_item_id, title, author, description, price, merchant_id FROM products"},
    {"history",
     "SELECT h.sale_id, p.merchant_item_id, h.old_price, h.new_price, h.products_count, h.created_at "
     "FROM history h LEFT JOIN products p ON p.id = h.product_id"},
    {"mass_discounts", "SELECT d.discount_id, p.merchant_item_id, d.new_price, d.discount_type_id, "
                       "d.discount_value, d.created_at, d.end_date, d.infinite "
                       "FROM mass_discounts d LEFT JOIN products p ON p.id = d.product_id"},
    {"personal_discounts", "SELECT d.discount_id, p.merchant_item_id, d.new_price, d.discount_type_id, "
                           "d.discount_value, d.created_at, d.end_date, d.infinite "
                           "FROM personal_discounts d LEFT JOIN products p ON p.id = d.product_id"},
};

// A NULL and an empty string give different text, "town=NULL" against "town=".
QString line(const Row& row) {
    QStringList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        values.append(it.key() + u'=' + (it->isNull() ? QStringLiteral("NULL") : it->toString()));
    return values.join(u'|');
}

} // namespace

namespace TableSnapshot {

std::optional<Snapshot> take(const AppContext& context) {
    bool failed = false;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    Snapshot snapshot;
    for (const Table& table : tables) {
        QStringList lines;
        db.selectRequest(Statement{QString::fromLatin1(table.query), {}, true, {}},
                         [&lines](const RowList& rows) {
                             for (const Row& row : rows.value_or(QList<Row>()))
                                 lines.append(line(row));
                         });
        // The flag is first looked at here, after a query, so an error reported while db was being
        // constructed ends the snapshot too.
        if (failed)
            return std::nullopt;
        // The queries have no ORDER BY, so the order in which rows arrive must not reach the
        // snapshot.
        lines.sort();
        snapshot.insert(QString::fromLatin1(table.name), lines);
    }
    return snapshot;
}

QString difference(const Snapshot& actual, const Snapshot& expected) {
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // A table absent from actual reads as an empty list, and so differs only if rows were
        // expected.
        const QStringList got = actual.value(it.key());
        if (got == it.value())
            continue;
        // Runs to the longer list, so a surplus row on either side meets "(none)". With two rows
        // got, three expected and the first two equal, the report is about row 2.
        for (qsizetype i = 0; i < std::max(got.size(), it.value().size()); ++i) {
            const QString a = got.value(i, QStringLiteral("(none)"));
            const QString b = it.value().value(i, QStringLiteral("(none)"));
            if (a != b)
                return QStringLiteral("%1: %2 rows, %3 expected; row %4 is %5, expected %6")
                    .arg(it.key())
                    .arg(got.size())
                    .arg(it.value().size())
                    .arg(i)
                    .arg(a.left(300), b.left(300));
        }
    }
    return {};
}

} // namespace TableSnapshot
