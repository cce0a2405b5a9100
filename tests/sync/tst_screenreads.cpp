// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenReads.h"

#include "TestDatabase.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The day in created_at comes from the id, so a higher id is a later row: discount(2) is created
// on 2024-03-02. This holds for one-digit ids only; 10 would give the malformed day "010".
QVariantMap discount(qint64 id) {
    return {{s("discount_id"), id},
            {s("new_price"), 8.5},
            {s("discount_type_id"), 3},
            {s("discount_value"), 15},
            {s("created_at"), QStringLiteral("2024-03-0%1 10:00:00").arg(id)},
            {s("end_date"), s("2030-01-01")},
            {s("infinite"), 0}};
}

// A failed read and an empty list both come out as an empty list here, so a test that must tell
// them apart has to look at the optional itself.
QList<qint64> ids(const DiscountList& list) {
    QList<qint64> found;
    for (const DiscountRow& row : list.value_or(DiscountRows()))
        found.append(row.discountId.toLongLong());
    return found;
}
} // namespace

// The screens' reads after a reload: read off the interface thread, every screen's rows
// handed over in one step, and never to a screen that has gone.
class TestScreenReads : public QObject {
    Q_OBJECT

private slots:
    void init() {
        _db = std::make_unique<TestDatabase>();
        // The clock stands after the created_at dates used here, 1 to 4 March 2024, and before the
        // end date of 2030, so results do not hang on the machine's date.
        _db->setNow(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
        QVERIFY(_db->insert(LocalDBQueries::insertInMassDiscounts(), {discount(1), discount(2)}));
        QVERIFY(_db->insert(LocalDBQueries::insertInPersonalDiscounts(), {discount(3)}));
        QVERIFY(_db->insert(LocalDBQueries::insertInHistory(),
                            {{{s("sale_id"), 7}, {s("created_at"), s("2024-03-01 10:00:00")}}}));
        QVERIFY(_db->insert(LocalDBQueries::insertInUsers(),
                            {{{s("phone_number"), s("888000111")}, {s("chip_id"), s("C-77")}}}));
    }
    // Each ScreenReads is a local of its test and is gone by now, so none outlives the database
    // whose context it was given.
    void cleanup() { _db.reset(); }

    void everyScreenInOneStep() {
        ScreenReads reads(_db->context());
        QSignalSpy busy(&reads, &ScreenReads::busyChanged);
        QStringList taken;
        bool passEnded = false;
        QList<bool> inOnePass;
        // Each delivery must come on the test's own thread. The lambda also notes whether the
        // event loop has had a turn since the first delivery. A failed QCOMPARE in here leaves
        // only the lambda, not the test.
        const auto took = [&](const QString& what) {
            QCOMPARE(QThread::currentThread(), thread());
            // The first delivery alone arms the timer. It can fire only once control is back in
            // the event loop, so deliveries made in one go all see passEnded as false, while one
            // that came a turn later could find it true.
            if (taken.isEmpty())
                QTimer::singleShot(0, this, [&passEnded] { passEnded = true; });
            inOnePass.append(!passEnded);
            taken.append(what);
        };
        QObject taker;
        reads.readDiscounts(DiscountTable::Mass, &taker, [&](DiscountList rows) {
            // The rows went in as 1, 2 and are expected as 2, 1, the later created_at first.
            QCOMPARE(ids(rows), (QList<qint64>{2, 1}));
            took(s("mass"));
        });
        reads.readDiscounts(DiscountTable::Personal, &taker, [&](DiscountList rows) {
            QCOMPARE(ids(rows), (QList<qint64>{3}));
            took(s("personal"));
        });
        reads.readSales(&taker, [&](const std::optional<SaleRows>& sales) {
            QVERIFY(sales);
            QCOMPARE(sales->size(), size_t(1));
            QCOMPARE(sales->front().saleId.toLongLong(), 7);
            took(s("sales"));
        });
        reads.readMemberCard(&taker, [&](const std::optional<MemberCardDetails>& card) {
            QVERIFY(card);
            QCOMPARE(card->chipId.toString(), s("C-77"));
            took(s("card"));
        });
        // Nothing is read on the asking thread.
        QVERIFY(reads.busy());
        QVERIFY(taken.isEmpty());
        // The wait runs the event loop, which the deliveries need to reach this thread.
        QTRY_VERIFY(!reads.busy());
        // Deliveries follow the order of the requests, whichever tables they read.
        QCOMPARE(taken, (QStringList{s("mass"), s("personal"), s("sales"), s("card")}));
        QCOMPARE(inOnePass, (QList<bool>{true, true, true, true}));
        // One change to busy and one back: the four requests share a single busy period.
        QCOMPARE(busy.count(), 2);
    }

    void aGoneScreenGetsNothing() {
        ScreenReads reads(_db->context());
        auto gone = std::make_unique<QObject>();
        QObject stays;
        int goneCalls = 0;
        int staysCalls = 0;
        reads.readDiscounts(DiscountTable::Mass, gone.get(), [&](DiscountList) { ++goneCalls; });
        // Asks for the same table as the request above, so its one call shows that the read went
        // through and only the lost receiver was skipped.
        reads.readDiscounts(DiscountTable::Mass, &stays, [&](DiscountList) { ++staysCalls; });
        // The receiver goes before the event loop gets a turn, after the request but ahead of its
        // delivery.
        gone.reset();
        QTRY_VERIFY(!reads.busy());
        QCOMPARE(goneCalls, 0);
        QCOMPARE(staysCalls, 1);
    }

    // A request made while the screens take their rows reads again, after, and sees what
    // was written meanwhile; busy lasts until the last has landed.
    void aLaterRequestReadsAgain() {
        ScreenReads reads(_db->context());
        QSignalSpy busy(&reads, &ScreenReads::busyChanged);
        QObject taker;
        QList<QList<qint64>> seen;
        reads.readDiscounts(DiscountTable::Personal, &taker, [&](DiscountList rows) {
            seen.append(ids(rows));
            // Only the first delivery may write and ask again; a repeated call of this lambda
            // would otherwise insert row 4 a second time.
            if (seen.size() > 1)
                return;
            QVERIFY(_db->insert(LocalDBQueries::insertInPersonalDiscounts(), {discount(4)}));
            // This lambda runs after the outer one has returned. It may use seen, a local of the
            // test, but must not touch rows, which would be gone by then.
            reads.readDiscounts(DiscountTable::Personal, &taker,
                                [&](DiscountList again) { seen.append(ids(again)); });
        });
        QTRY_VERIFY(!reads.busy());
        // The first read saw only row 3. The second, asked for after the insert, also sees row 4,
        // listed first for its later created_at.
        QCOMPARE(seen, (QList<QList<qint64>>{{3}, {4, 3}}));
        QCOMPARE(busy.count(), 2);
    }

    // As a read at once: a failed list read delivers nothing (the list keeps its rows), the
    // purchases and the card deliver their failure.
    void aFailedDatabase() {
        QVERIFY(QFile::remove(_db->workingFile()));
        QVERIFY(QFile::remove(_db->shippedFile()));
        ScreenReads reads(_db->context());
        QObject taker;
        int lists = 0;
        // The outer optional tells whether the callback ran and the inner one holds what it was
        // given. A delivered failure is therefore a filled outer with an empty inner, which a
        // plain optional could not tell from no call at all.
        std::optional<std::optional<SaleRows>> sales;
        std::optional<std::optional<MemberCardDetails>> card;
        reads.readDiscounts(DiscountTable::Mass, &taker, [&](DiscountList) { ++lists; });
        reads.readSales(&taker, [&](const std::optional<SaleRows>& read) { sales = read; });
        reads.readMemberCard(&taker, [&](const std::optional<MemberCardDetails>& read) { card = read; });
        QTRY_VERIFY(!reads.busy());
        QCOMPARE(lists, 0);
        QVERIFY(sales && !*sales);
        QVERIFY(card && !*card);
    }

    // Going away while a read runs waits for it, and nothing lands afterwards.
    void goingAwayWhileReading() {
        // Declared outside the block so that it outlives the reads: if nothing arrives, that is
        // not because the receiver had gone.
        QObject taker;
        int calls = 0;
        {
            ScreenReads reads(_db->context());
            reads.readDiscounts(DiscountTable::Mass, &taker, [&](DiscountList) { ++calls; });
            // The queued start: the worker runs from here.
            QCoreApplication::sendPostedEvents(&reads, QEvent::MetaCall);
            QVERIFY(reads.busy());
        }
        // Whatever the worker posted is handled or dropped before this.
        bool after = false;
        // Gives the event loop a full turn after the block, so that a late delivery would have its
        // chance to raise calls before the count is compared.
        QTimer::singleShot(0, this, [&after] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(calls, 0);
    }

private:
    std::unique_ptr<TestDatabase> _db;
};

// The event loop needs an application object but no windows. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestScreenReads)
#include "tst_screenreads.moc"
