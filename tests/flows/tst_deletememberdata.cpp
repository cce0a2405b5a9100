// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeleteMemberData.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "TestDatabase.h"

#include <QtTest>

// What a change of account forgets, and the statements it is made of.
class TestDeleteMemberData : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Gives the later counts their starting values: five stamps, two discounts in each discount
    // table, two purchases and one user. A failing QVERIFY leaves only this helper, not the test
    // that called it.
    static void fill(TestDatabase& db) {
        for (const char* table : {"mass_discounts", "personal_discounts", "history", "merchants", "stores"})
            QVERIFY(db.insert(LocalDBQueries::insertReplace(),
                              {{{s("db_tbl_name"), s(table)}, {s("last_update"), 1700000000}}}));
        // Both discount tables get the same ids, so a delete that reached the wrong table would
        // show in the counts.
        const RecordList discounts{{{s("discount_id"), 1}, {s("product_id"), 1}},
                                   {{s("discount_id"), 2}, {s("product_id"), 2}}};
        QVERIFY(db.insert(LocalDBQueries::insertInMassDiscounts(), discounts));
        QVERIFY(db.insert(LocalDBQueries::insertInPersonalDiscounts(), discounts));
        QVERIFY(db.insert(LocalDBQueries::insertInHistory(), {{{s("sale_id"), 7}}, {{s("sale_id"), 8}}}));
        QVERIFY(db.insert(LocalDBQueries::insertInUsers(),
                          {{{s("phone_number"), s("888123456")}, {s("pin"), s("1234")}}}));
    }

    // A select without a result becomes an empty list of names. The names are sorted because the
    // callers compare them with lists in alphabetical order.
    static QStringList stampedTables(TestDatabase& db) {
        QStringList names;
        for (const Row& row : db.select(LocalDBQueries::selectTblLastUpdate()).value_or(QList<Row>()))
            names.append(row.value(s("db_tbl_name")).toString());
        names.sort();
        return names;
    }

private slots:
    void deletesTheMembersRowsAndStampsOnly() {
        TestDatabase db;
        fill(db);
        int calls = 0;
        bool outcome = false;
        DeleteMemberData(db.context(), [&](bool ok) {
            ++calls;
            outcome = ok;
        });
        // Checked with no event loop in between, so the deletion has to report before the
        // constructor returns.
        QCOMPARE(calls, 1);
        QVERIFY(outcome);
        QCOMPARE(db.count(s("personal_discounts")), 0);
        QCOMPARE(db.count(s("history")), 0);
        QCOMPARE(db.count(s("mass_discounts")), 2);
        QCOMPARE(db.count(s("users")), 1);
        // Of the five stamps, those of personal_discounts and history go with their rows, which
        // leaves three.
        QCOMPARE(stampedTables(db), (QStringList{s("mass_discounts"), s("merchants"), s("stores")}));
    }

    void stampDeleteRemovesOnlyTheNamedRow() {
        TestDatabase db;
        fill(db);
        // Pasted into the SQL text, the quote would end the literal and the condition would match
        // every row. Bound as a value it is merely an odd table name.
        const QString hostile = s("x' OR '1'='1");
        QVERIFY(db.insert(LocalDBQueries::insertReplace(),
                          {{{s("db_tbl_name"), hostile}, {s("last_update"), 1}}}));
        bool failed = false;
        LocalDBRequests requests(db.context(), [&failed](const QString&) { failed = true; });
        QList<qint64> deleted;
        // Collects the number of rows each delete removed, in the order of the requests.
        const auto count = [&deleted](qint64 rows) { deleted.append(rows); };
        requests.deleteRequest(LocalDBQueries::deleteTblLastUpdate(hostile), count);
        requests.deleteRequest(LocalDBQueries::deleteTblLastUpdate(s("history")), count);
        requests.deleteRequest(LocalDBQueries::deleteTblLastUpdate(s("no such table")), count);
        QVERIFY(!failed);
        // The odd name removes its own row and no other, history removes one, and a name without a
        // row gives 0 rather than an error.
        QCOMPARE(deleted, (QList<qint64>{1, 1, 0}));
        // Six stamps less the two deleted leave four.
        QCOMPARE(stampedTables(db),
                 (QStringList{s("mass_discounts"), s("merchants"), s("personal_discounts"), s("stores")}));
    }

    void failsWithoutADatabase() {
        TestDatabase db;
        db.context().settings.databasePassword = s("not the file's password");
        int calls = 0;
        // Starts as true, so the check for false passes only if the callback really wrote the
        // outcome.
        bool outcome = true;
        DeleteMemberData(db.context(), [&](bool ok) {
            ++calls;
            outcome = ok;
        });
        QCOMPARE(calls, 1);
        QVERIFY(!outcome);
    }
};

QTEST_GUILESS_MAIN(TestDeleteMemberData)
#include "tst_deletememberdata.moc"
