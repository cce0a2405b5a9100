// SPDX-License-Identifier: GPL-3.0-or-later
#include "../shell/ShellFixture.h"

#include "AllDiscounts.h"
#include "DiscountFixture.h"
#include "KivoraAppState.h"

#include <QQmlProperty>
#include <QSignalSpy>

using namespace DiscountFixture;

// The discount screens' QML over their view models, rendered offscreen in the client's window.
class TestDiscountViews : public QObject {
    Q_OBJECT

    static QString textOf(const ShellFixture& shell, const QString& objectName) {
        // A missing item yields a text that names it, such as "<missing detailTitle>", so a failed
        // comparison says which object was absent instead of dereferencing null.
        const QQuickItem* item = shell.item(objectName);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(objectName);
    }

    // Searches the visual children depth first and returns the first match. The root itself is not
    // tested, and a null root gives null. Starting below one row matters because names such as
    // "title" are looked up per row, while shell.item() is given nothing but a name.
    static QQuickItem* child(QQuickItem* root, const QString& objectName) {
        if (!root)
            return nullptr;
        for (QQuickItem* item : root->childItems()) {
            if (item->objectName() == objectName)
                return item;
            if (QQuickItem* found = child(item, objectName))
                return found;
        }
        return nullptr;
    }

private slots:
    void rowsSearchSortAndDetail() {
        ShellFixture shell;
        QVERIFY(addDiscountTypes(shell.db()));
        const qint64 first =
            addProduct(shell.db(), 501, QStringLiteral("Под игото"), QStringLiteral("Иван Вазов"), 12.5);
        const qint64 second =
            addProduct(shell.db(), 502, QStringLiteral("Тютюн"), QStringLiteral("Димитър Димов"), 30);
        QVERIFY(first > 0 && second > 0);
        // The last number is the price after the discount: 12.5 less 20 percent is 10.0, and 30
        // less 2.5 is 27.5. The rows are stored before start(), so they are there when the screen
        // reads its list.
        QVERIFY(addDiscounts(
            shell.db(), DiscountTable::Mass,
            {discount(1, first, 2, 20, QStringLiteral("2024-03-01 10:00:00"), VALID_UNTIL, 0, 10.0),
             discount(2, second, 1, 2.5, QStringLiteral("2024-03-02 10:00:00"), VALID_UNTIL, 1, 27.5)}));
        shell.start(160, QSize(480, 800));
        QVERIFY(QTest::qWaitForWindowExposed(shell.window()));
        QTRY_VERIFY_WITH_TIMEOUT(shell.settled(), 10000);

        QQuickItem* list = shell.item(QStringLiteral("allDiscountsList"));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QQuickItem* row = nullptr;
        // The assignment is part of the retried expression, so the lookup is repeated until the
        // row's item exists and row then points to it.
        QTRY_VERIFY((row = shell.item(QStringLiteral("discountRow0"))));
        // Row 0 is the second discount, dated 2024-03-02, ahead of the one dated 2024-03-01.
        QCOMPARE(child(row, QStringLiteral("title"))->property("text").toString(), QStringLiteral("Тютюн"));
        QCOMPARE(child(row, QStringLiteral("discountValue"))->property("text").toString(),
                 QStringLiteral("-2.5лв."));
        QCOMPARE(child(row, QStringLiteral("oldPrice"))->property("text").toString(),
                 QStringLiteral("30.00лв."));
        QCOMPARE(child(row, QStringLiteral("newPrice"))->property("text").toString(),
                 QStringLiteral("27.50лв."));
        // This row's end date is blank although both discounts were given VALID_UNTIL; the other
        // discount shows its date in the detail below.
        QCOMPARE(child(row, QStringLiteral("endDate"))->property("text").toString(), QString());
        QCOMPARE(row->height(), 147.0);
        // The value stays on the badge's disc, however long it is.
        const QQuickItem* value = child(row, QStringLiteral("discountValue"));
        const qreal badge = child(row, QStringLiteral("badge"))->width();
        // contentWidth measures the painted text, which may be wider than the item holding it, so
        // it reveals an overflow that width could hide. A badge 80 wide would allow a text of up
        // to 60.
        QVERIFY2(value->property("contentWidth").toReal() <= badge * 0.75,
                 qPrintable(QStringLiteral("%1 wide on a badge of %2")
                                .arg(value->property("contentWidth").toReal())
                                .arg(badge)));

        // A search typed in Latin letters finds the Cyrillic title.
        QQuickItem* field = shell.item(QStringLiteral("searchField"));
        QVERIFY(field);
        // Keys sent to the window reach the item with active focus, so the field must have it
        // before the first click.
        field->forceActiveFocus();
        // "Под игото" has the Latin form "pod igoto", which contains "igo"; "Тютюн" becomes
        // "tyutyun", which does not.
        for (char letter : {'i', 'g', 'o'})
            QTest::keyClick(shell.window(), letter);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        // Row 0 is looked up again on every try, because the item found earlier may belong to a
        // row the search has removed.
        QTRY_COMPARE(child(shell.item(QStringLiteral("discountRow0")), QStringLiteral("title"))
                         ->property("text")
                         .toString(),
                     QStringLiteral("Под игото"));

        // The options open with five rows; a choice closes them.
        auto* all = qobject_cast<AllDiscounts*>(list->property("list").value<QObject*>());
        QVERIFY(all);
        SearchSortModule* panel = all->searchSortModule();
        panel->openListGroup();
        QQuickItem* options = shell.item(QStringLiteral("optionsList"));
        QVERIFY(options && options->isVisible());
        // Position 4 is the last of the five, so its item is waited for before the titles are
        // read.
        QTRY_VERIFY(shell.item(QStringLiteral("sortOption4")));
        QCOMPARE(child(shell.item(QStringLiteral("sortOption2")), QStringLiteral("optionTitle"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Цена"));
        panel->chooseSortOption(2);
        QVERIFY(!options->isVisible());

        // The detail shows what its view model filled.
        QSignalSpy ready(shell.kivora().appState(), &KivoraAppState::detailedDiscountSignal_READY);
        // The search is still in force, so row 0 is now "Под игото". The signal must have been
        // emitted by the time tap() returns, since nothing waits for it; the spy therefore has to
        // exist first.
        all->tap(0);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(textOf(shell, QStringLiteral("detailTitle")), QStringLiteral("Под игото"));
        QCOMPARE(textOf(shell, QStringLiteral("detailAuthor")), QStringLiteral("Автор: Иван Вазов"));
        // The unit depends on the discount: a percentage here, an amount in "лв." for the other
        // one.
        QCOMPARE(textOf(shell, QStringLiteral("detailDiscountValue")), QStringLiteral("-20%"));
        QCOMPARE(textOf(shell, QStringLiteral("detailEndDate")), QStringLiteral("Важи до 2030-01-01"));

        // Without a member the personal list shows its invitation.
        QTRY_VERIFY(
            textOf(shell, QStringLiteral("noDiscountsText")).startsWith(QStringLiteral("За да видите")));
    }
};

// The test opens a window, so it needs the GUI application object that this macro creates; the
// guiless variant would not do.
QTEST_MAIN(TestDiscountViews)
#include "tst_discountviews.moc"
