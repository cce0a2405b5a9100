// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrderedRowsModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rows 0..n-1 whose display is their own index.
class Rows : public OrderedRowsModel {
public:
    // Only the display role of a valid index has a value; other requests get an empty QVariant.
    // Since source() gives row i the id i, the value tells which source row stands at a shown
    // position.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
            return {};
        return shownRow<QList<QVariantMap>>(index.row()).value(QStringLiteral("id"));
    }
    // This and show() open the base class's calls to the tests, adding nothing of their own.
    void reset(const std::shared_ptr<const QList<QVariantMap>>& rows) { resetRows(rows); }
    void show(const std::shared_ptr<const QList<QVariantMap>>& source, const std::vector<int>& order) {
        showOrder(source, order);
    }
    // Reads through index() and data(), the way a view does, so the result covers the mapping from
    // shown rows to source rows and not just a stored order.
    std::vector<int> shown() const {
        std::vector<int> ids;
        for (int row = 0; row < rowCount(); ++row)
            ids.push_back(index(row).data().toInt());
        return ids;
    }
};

// Every call builds a separate list. Passing the same pointer to show() again therefore means the
// same read, and a pointer from another call means another read.
std::shared_ptr<const QList<QVariantMap>> source(int n) {
    QList<QVariantMap> rows;
    for (int i = 0; i < n; ++i)
        rows.append({{QStringLiteral("id"), i}});
    return std::make_shared<const QList<QVariantMap>>(rows);
}

} // namespace

// Lets the vector type travel through the test table as a QVariant; it must stand before the
// columns that use it.
Q_DECLARE_METATYPE(std::vector<int>)

class TestOrderedRows : public QObject {
    Q_OBJECT

private slots:
    // A new order over the same read reaches the view without a reset, and the model stays
    // sound at every step (the tester checks each signal against the rows).
    void followsTheOrder_data() {
        QTest::addColumn<std::vector<int>>("from");
        QTest::addColumn<std::vector<int>>("to");
        // True when rows present in both orders change places relative to each other; plain
        // insertions and removals leave it false.
        QTest::addColumn<bool>("moved");
        QTest::newRow("narrowed") << std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7} << std::vector<int>{1, 2, 5, 7}
                                  << false;
        // Rows arrive before, between and after those that stay: 0 and 1 ahead of 2, then 3
        // between 2 and 5, then 6 at the end.
        QTest::newRow("widened") << std::vector<int>{2, 5} << std::vector<int>{0, 1, 2, 3, 5, 6} << false;
        QTest::newRow("emptied") << std::vector<int>{3, 1, 2} << std::vector<int>{} << false;
        QTest::newRow("filled") << std::vector<int>{} << std::vector<int>{4, 0, 7} << false;
        QTest::newRow("reversed") << std::vector<int>{0, 1, 2, 3} << std::vector<int>{3, 2, 1, 0} << true;
        // Here 1 and 3 go, 6 and 7 come, and the survivors 0, 2, 4 end up as 4, 2, 0.
        QTest::newRow("all at once") << std::vector<int>{0, 1, 2, 3, 4} << std::vector<int>{6, 4, 2, 0, 7}
                                     << true;
    }
    void followsTheOrder() {
        QFETCH(std::vector<int>, from);
        QFETCH(std::vector<int>, to);
        QFETCH(bool, moved);
        Rows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto rows = source(8);
        model.reset(rows);
        model.show(rows, from);
        QCOMPARE(model.shown(), from);

        // A row that stays is followed through the change.
        std::optional<int> kept;
        // Picks the first id found in both orders. For "narrowed" that is 1, which moves from row
        // 1 to row 0; for "emptied" and "filled" there is none and the check at the end is
        // skipped.
        for (int id : from) {
            if (std::find(to.begin(), to.end(), id) != to.end()) {
                kept = id;
                break;
            }
        }
        // A persistent index is kept up to date by the model's own row and layout signals, so it
        // ends on the right row only if the change was announced correctly.
        QPersistentModelIndex followed;
        if (kept)
            followed = model.index(int(std::find(from.begin(), from.end(), *kept) - from.begin()));

        // The spies start after the first show(), so they count only what the second one emits.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        model.show(rows, to);
        QCOMPARE(model.shown(), to);
        QCOMPARE(resets.count(), 0);
        // One layout change must cover a reordering however many rows move; without a reordering
        // there is none.
        QCOMPARE(layouts.count(), moved ? 1 : 0);
        if (kept) {
            QVERIFY(followed.isValid());
            QCOMPARE(followed.data().toInt(), *kept);
        }
    }

    // Rows of another read replace the shown ones at once.
    void anotherReadResets() {
        Rows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Reset before the spy is attached, so the single reset counted below comes from show().
        model.reset(source(3));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Row 4 exists in the five-row list but not in the three-row one, so the order makes sense
        // only once the new rows are in place.
        model.show(source(5), {4, 1});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.shown(), (std::vector<int>{4, 1}));
    }
};

// Models need no window, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestOrderedRows)
#include "tst_orderedrows.moc"
