// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlowFixture.h"
#include "KeptDiscountList.h"
#include "LocalDBQueries.h"
#include "NoUserData.h"
#include "ServerCommands.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"
#include "TableSnapshot.h"
#include "UpdateDB.h"

#include <QThread>
#include <QTimer>

#include <atomic>

// Replies are parsed and merged on the worker, never on the interface thread; the
// completion comes back to the interface thread once the merge has committed; a worker
// that goes away in the middle of a merge leaves the database as it was.
class TestSyncWorker : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Starts the named flow with the gate; the completion gets whether it reported success.
    static void start(FlowFixture& f, const QString& flow, SyncChains::StepGate gate,
                      std::function<void(bool)> done) {
        const auto member = f.server.member(0);
        if (flow == s("sign-in")) {
            InsertNewUser(
                f.context(), Credentials{member.phoneNumber, member.pin}, true, &FlowFixture::textOf,
                [done](bool ok, const QString&) { done(ok); }, std::move(gate));
        } else if (flow == s("update")) {
            UpdateDB(f.context(), Credentials{member.phoneNumber, member.pin}, std::move(done),
                     std::move(gate));
        } else {
            NoUserData(f.context(), std::move(done), std::move(gate));
        }
    }

    static void flows() {
        QTest::addColumn<QString>("flow");
        QTest::newRow("sign-in") << s("sign-in");
        QTest::newRow("update") << s("update");
        QTest::newRow("visitor download") << s("visitor");
    }

private slots:
    void mergesOffTheInterfaceThread_data() { flows(); }
    void mergesOffTheInterfaceThread() {
        QFETCH(QString, flow);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        if (flow == s("update"))
            QVERIFY(f.signIn(f.server.member(0), true).success);
        QVERIFY(f.server.upsert(s("products"), {{s("merchant_item_id"), 990001},
                                                {s("title"), s("Под игото")},
                                                {s("author"), s("Иван Вазов")},
                                                {s("price"), 22.0},
                                                {s("merchant_id"), 1}}));

        QThread* const interface = QThread::currentThread();
        std::atomic<QThread*> merging{nullptr};
        int calls = 0;
        bool success = false;
        bool onInterface = false;
        qint64 productsAtCompletion = -1;
        bool constructed = false;
        start(
            f, flow,
            [&merging](int) {
                merging = QThread::currentThread();
                return true;
            },
            [&](bool ok) {
                ++calls;
                success = ok;
                onInterface = constructed && QThread::currentThread() == interface;
                // What a screen reads at this moment: everything is kept already.
                productsAtCompletion = f.db.count(s("products"));
            });
        constructed = true;
        QVERIFY(waitUntil([&calls] { return calls > 0; }));
        QVERIFY(success);
        QVERIFY(onInterface);
        QVERIFY(merging.load() != nullptr);
        QVERIFY(merging.load() != interface);
        QCOMPARE(productsAtCompletion, qint64(f.serverRecords(s("products")).size()));
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
    }

    // The lists a merge changed are kept again on the worker after its outcome: the outcome
    // and the screens' reads do not wait for it, and the next start finds them kept.
    void listsKeptAfterTheOutcome_data() { flows(); }
    void listsKeptAfterTheOutcome() {
        QFETCH(QString, flow);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        if (flow == s("update"))
            QVERIFY(f.signIn(f.server.member(0), true).success);
        QVERIFY(f.server.upsert(s("products"), {{s("merchant_item_id"), 990001},
                                                {s("title"), s("Под игото")},
                                                {s("price"), 22.0},
                                                {s("merchant_id"), 1}}));
        const auto keptMassList = [&f] {
            if (f.db.count(s("sqlite_master WHERE name = 'kept_discount_lists'")) != 1)
                return qint64(0);
            return f.db.count(s("kept_discount_lists WHERE discount_table = 'mass_discounts'"));
        };
        int calls = 0;
        qint64 keptAtCompletion = -1;
        start(f, flow, {}, [&](bool ok) {
            QVERIFY(ok);
            ++calls;
            keptAtCompletion = keptMassList();
        });
        QVERIFY(waitUntil([&calls] { return calls > 0; }));
        QCOMPARE(keptAtCompletion, qint64(0));
        QVERIFY(waitUntil([&] { return keptMassList() == 1; }));
    }

    // After a real sign-in the rows' pictures are stored while the lists are kept: a keeping
    // that gave way to such a write is tried again, so the next start finds the list kept,
    // the same as the tables give it.
    void listsKeptAfterASignInWhilePicturesAreStored() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        const auto keptMassList = [&f] {
            if (f.db.count(s("sqlite_master WHERE name = 'kept_discount_lists'")) != 1)
                return qint64(0);
            return f.db.count(s("kept_discount_lists WHERE discount_table = 'mass_discounts'"));
        };
        std::unique_ptr<SyncTransaction> pictures;
        bool firstKeepingDone = false;
        int calls = 0;
        start(f, s("sign-in"), {}, [&](bool ok) {
            QVERIFY(ok);
            ++calls;
            // A picture's record is being written as the keeping starts.
            pictures = std::make_unique<SyncTransaction>(f.context(), QDateTime());
            QTimer::singleShot(0, [&] {
                SyncWorker::run<bool>(
                    &f.worker, [] { return true; }, [&](bool) { firstKeepingDone = true; });
            });
        });
        QVERIFY(waitUntil([&] { return firstKeepingDone; }));
        QCOMPARE(calls, 1);
        QVERIFY(pictures && pictures->isOpen());
        QCOMPARE(keptMassList(), qint64(0));
        QVERIFY(pictures->db().insert(
            {{{s("product_id"), 1}, {s("image"), s("1.png")}, {s("flag"), 1}, {s("view"), s("list")}}},
            LocalDBQueries::insertInImages()));
        QVERIFY(pictures->commit());
        pictures.reset();
        QVERIFY(waitUntil([&] { return keptMassList() == 1; }));

        // What a fresh start reads: the kept list, the same as the tables give.
        SyncDatabase fresh(f.context());
        QVERIFY(fresh.isOpen());
        const std::optional<DiscountRows> kept = KeptDiscountList::read(fresh, DiscountTable::Mass);
        QVERIFY(kept);
        DiscountRows fromTables;
        QVERIFY(fresh.selectEach(
            LocalDBQueries::selectDiscountList(DiscountTable::Mass),
            [&](const ColumnValues& columns) { fromTables.push_back(DiscountRow::read(columns)); }));
        QVERIFY(!fromTables.empty());
        QVERIFY(*kept == fromTables);
    }

    // The client quits while a merge runs: the merge stops at its next step, nothing of it
    // is kept, its completion never runs, and the next sign-in starts from a sound file.
    void stopsInTheMiddleOfAMerge_data() { flows(); }
    void stopsInTheMiddleOfAMerge() {
        QFETCH(QString, flow);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        if (flow == s("update")) {
            QVERIFY(f.signIn(f.server.member(0), true).success);
            QVERIFY(
                f.server.upsert(s("mass_discounts"),
                                {{s("merchant_item_id"),
                                  f.serverRecords(s("products")).at(0)[QLatin1String("merchant_item_id")]},
                                 {s("new_price"), 7.5},
                                 {s("discount_type_id"), 2},
                                 {s("discount_value"), 15},
                                 {s("infinite"), 0}}));
        }
        const auto before = TableSnapshot::take(f.context());
        QVERIFY(before);

        std::atomic_bool inStep{false};
        bool reported = false;
        SyncWorker* const worker = &f.worker;
        start(
            f, flow,
            [&inStep, worker](int step) {
                if (step == 2) {
                    inStep = true;
                    // Held here until the interface thread has asked the worker to stop.
                    while (!worker->stopping())
                        QThread::yieldCurrentThread();
                }
                return true;
            },
            [&reported](bool) { reported = true; });
        QVERIFY(waitUntil([&inStep] { return inStep.load(); }));
        f.worker.stop();
        QCoreApplication::processEvents();
        QVERIFY(!reported);

        const auto after = TableSnapshot::take(f.context());
        QVERIFY(after);
        QVERIFY2(TableSnapshot::difference(*after, *before).isEmpty(),
                 qPrintable(TableSnapshot::difference(*after, *before)));
        f.context().syncWorker = nullptr; // the client is gone; a new start signs in as usual
        QVERIFY(f.signIn(f.server.member(0), flow != s("update")).success);
        QVERIFY(f.db.count(s("products")) > 0);
    }
};

QTEST_GUILESS_MAIN(TestSyncWorker)
#include "tst_syncworker.moc"
