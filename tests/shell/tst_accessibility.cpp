// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "AccessibleItems.h"
#include "CoveredTabFilter.h"
#include "KivoraAppState.h"
#include "KivoraHomeView.h"
#include "LocalDBQueries.h"

#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

// A static QML plugin has to be named in the program that uses it; otherwise the linker may drop
// it and the module's types are not registered.
Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The kinds of item a user works: buttons (tabs, check and radio buttons too), inputs, and
// whatever else the keyboard's Tab reaches.
bool isControl(const QQuickItem* item) {
    // Classes are matched by name because Qt Quick keeps their headers private. Types derived from
    // them match too, so a text field counts as a text input.
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit") || item->activeFocusOnTab();
}

// Opacity is checked on every ancestor, as a parent at 0 hides its children while their own value
// stays 1. Being partly inside the window is enough: in a window 800 high, an item starting at y
// 790 counts and one starting at 800 does not.
bool showsOnScreen(const QQuickItem* item, QSize window) {
    for (const QQuickItem* it = item; it; it = it->parentItem())
        if (!it->isVisible() || it->opacity() <= 0)
            return false;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return !rect.isEmpty() && rect.intersects(QRectF(QPointF(0, 0), QSizeF(window)));
}

// The walk goes on below a control that was found, so both a field and the input inside it can be
// collected; unnamedControls drops the inner one.
void collectControls(QQuickItem* item, QSize window, QList<const QQuickItem*>& found) {
    if (isControl(item) && showsOnScreen(item, window))
        found << item;
    for (QQuickItem* child : item->childItems())
        collectControls(child, window, found);
}

QString describe(const QQuickItem* item) {
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QStringLiteral("%1 \"%2\" at %3,%4")
        .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
        .arg(rect.x())
        .arg(rect.y());
}

// A text field's input, or the control itself: what holds the keyboard focus.
const QQuickItem* controlOf(const QQuickItem* item) {
    // The nearest control wins, beginning with the item itself. A null item gives null, which the
    // Tab test relies on when nothing has the focus.
    for (const QQuickItem* it = item; it; it = it->parentItem())
        if (isControl(it))
            return it;
    return nullptr;
}
} // namespace

// What a screen reader and a keyboard find on every screen, offscreen: each button, tab and
// input has a role and a name; Tab walks the controls top to bottom.
class TestAccessibility : public QObject {
    Q_OBJECT

    // A member with a discount in each list and a purchase.
    static void storeMember(TestDatabase& db) {
        QVERIFY(db.insert(LocalDBQueries::insertInUsers(), {{{s("phone_number"), s("888000111")},
                                                             {s("pin"), s("4321")},
                                                             {s("first_name"), s("Мария")},
                                                             {s("chip_id"), s("KV-1")}}}));
        QVERIFY(db.insert(LocalDBQueries::insertInProducts(), {{{s("merchant_item_id"), 501},
                                                                {s("title"), s("Под игото")},
                                                                {s("author"), s("Иван Вазов")},
                                                                {s("price"), 20.0},
                                                                {s("merchant_id"), 1}}}));
        // Discounts and purchases refer to a product by the id the database gave it, not by
        // merchant item id 501, so the product goes in first and its id is read back.
        const QVariant product =
            db.select(LocalDBQueries::selectProductsIDs({501}))->constFirst().value(s("id"));
        // The end date lies far ahead and the discount is not infinite, so it has a real end date
        // that has not passed when the test runs.
        const QVariantMap discount{{s("discount_id"), 7},
                                   {s("product_id"), product},
                                   {s("new_price"), 15.0},
                                   {s("discount_type_id"), 2},
                                   {s("discount_value"), 25},
                                   {s("created_at"), s("2024-03-01 10:00:00")},
                                   {s("end_date"), s("2099-01-01")},
                                   {s("infinite"), 0}};
        QVERIFY(db.insert(LocalDBQueries::insertInMassDiscounts(), {discount}));
        QVERIFY(db.insert(LocalDBQueries::insertInPersonalDiscounts(), {discount}));
        QVERIFY(
            db.insert(LocalDBQueries::insertInHistory(), {{{s("sale_id"), 3},
                                                           {s("product_id"), product},
                                                           {s("old_price"), 20.0},
                                                           {s("new_price"), 15.0},
                                                           {s("products_count"), 1},
                                                           {s("created_at"), s("2024-03-02 10:00:00")}}}));
    }

    // Every control that shows has a role and a name where the walker meets it, and the
    // walker names no button, tab or input without a name.
    static QStringList unnamedControls(ShellFixture& shell) {
        // The check runs both ways: first from what the accessibility walker reports to the names,
        // then from the controls in the item tree back to the walker's report. Either way alone
        // would miss faults: a control the walker never met has no entry whose name could be found
        // empty.
        QStringList faults;
        const AccessibleItems found = AccessibleItems::of(shell.window());
        static const QStringList controlRoles{s("Button"),       s("PushButton"), s("PageTab"),
                                              s("EditableText"), s("CheckBox"),   s("RadioButton"),
                                              s("ComboBox"),     s("SpinBox")};
        QHash<const QQuickItem*, QString> named;
        for (const AccessibleItems::Item& item : found.items()) {
            // An entry without an item behind it cannot be matched to a control below, but its
            // role and name are still checked.
            if (item.item)
                named.insert(item.item, item.name);
            // Trimming makes a name of nothing but spaces count as missing.
            if (controlRoles.contains(item.role) && item.name.trimmed().isEmpty())
                faults << item.role + QStringLiteral(" without a name: ") + item.objectName;
        }
        QList<const QQuickItem*> controls;
        collectControls(shell.window()->contentItem(), shell.window()->size(), controls);
        for (const QQuickItem* control : controls) {
            // A text field's inner input is its field's.
            if (control->parentItem() && controlOf(control->parentItem()))
                continue;
            // Only the presence of an entry matters here; an empty name on one of the listed roles
            // was already reported in the loop above.
            if (!named.contains(control))
                faults << s("no accessible role: ") + describe(control);
        }
        return faults;
    }

private slots:
    void everyScreenNamesItsControls_data() {
        QTest::addColumn<QString>("screen");
        for (const char* screen : {"login", "tab 0", "tab 1", "tab 2", "sort options", "detail", "settings",
                                   "login over settings", "member card"})
            QTest::newRow(screen) << s(screen);
    }
    void everyScreenNamesItsControls() {
        QFETCH(QString, screen);
        ShellFixture shell;
        // With no member stored the client comes up at the login screen; the other rows need a
        // stored member to start at the lists.
        if (screen != s("login"))
            storeMember(shell.db());
        QVERIFY2(shell.start(160, {480, 800}), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        KivoraHomeView* view = shell.homeView();
        // The item is looked for first because centreOf gives 0,0 for a missing one, and the click
        // would land in the window's corner. Waiting afterwards lets slides end, so the next step
        // finds items at their final places.
        auto tap = [&shell](const char* name) {
            QVERIFY2(shell.item(s(name)), name);
            QTest::mouseClick(shell.window(), Qt::LeftButton, {}, shell.centreOf(s(name)));
            QTRY_VERIFY(shell.settled());
        };
        // The rows for login and tab 0 match no branch: they check the screen that start-up itself
        // leaves showing.
        if (screen == s("tab 1"))
            tap("tabButton1");
        else if (screen == s("tab 2"))
            tap("tabButton2");
        else if (screen == s("sort options"))
            tap("openListGroup");
        else if (screen == s("detail"))
            tap("discountRow0");
        else if (screen == s("settings"))
            view->actionContent_clickHandler();
        else if (screen == s("login over settings")) {
            view->actionContent_clickHandler();
            // The second call has to act on the settings screen, so the first slide must be over
            // before it comes.
            QTRY_VERIFY(shell.settled());
            view->actionContent_clickHandler();
        } else if (screen == s("member card"))
            tap("memberCardButton");
        QTRY_VERIFY(shell.settled());
        // Without this, a tap that opened nothing would go unnoticed, as the controls of the list
        // would be checked in place of the detail's.
        if (screen == s("detail"))
            QCOMPARE(view->historyNames().last(), s("DetailedDiscount"));
        // Faults are gathered and reported together, so one failing run shows all those found on
        // the screen.
        const QStringList faults = unnamedControls(shell);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Tab goes through the controls as they read, top to bottom and left to right, each
    // named, and comes round to the first again.
    void tabFollowsTheReadingOrder_data() {
        QTest::addColumn<bool>("settings");
        QTest::newRow("the list") << false;
        QTest::newRow("the settings") << true;
    }
    void tabFollowsTheReadingOrder() {
        QFETCH(bool, settings);
        ShellFixture shell;
        storeMember(shell.db());
        QVERIFY2(shell.start(160, {480, 1600}), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        if (settings) {
            shell.homeView()->actionContent_clickHandler();
            QTRY_VERIFY(shell.settled());
        }
        // Puts the focus on the window's root item, so that the first Tab enters the controls from
        // outside.
        shell.window()->contentItem()->forceActiveFocus();
        QList<const QQuickItem*> visited;
        // The count is only a cap that keeps the loop finite; the usual end is the return to the
        // first control.
        for (int press = 0; press < 60; ++press) {
            QTest::keyClick(shell.window(), Qt::Key_Tab);
            // The focus may sit on an item inside a control, so it is traced up to the control
            // before being compared with those visited.
            const QQuickItem* control = controlOf(shell.window()->activeFocusItem());
            QVERIFY2(control, qPrintable(s("Tab left the controls for ") +
                                         (shell.window()->activeFocusItem()
                                              ? describe(shell.window()->activeFocusItem())
                                              : s("nothing"))));
            // This has to come before the repeat check below: coming back to the first control
            // ends the round properly, while A, B, C, B means that Tab is caught in a smaller
            // loop.
            if (!visited.isEmpty() && control == visited.first())
                break;
            QVERIFY2(!visited.contains(control), qPrintable(s("came back early to ") + describe(control)));
            QVERIFY2(!CoveredTabFilter::covered(control),
                     qPrintable(s("under the overlay: ") + describe(control)));
            visited << control;
        }
        // With fewer controls the order check below would pass while proving next to nothing.
        QVERIFY2(visited.size() >= 3, "Tab reaches hardly anything");
        QHash<const QQuickItem*, QString> named;
        const AccessibleItems found = AccessibleItems::of(shell.window());
        for (const AccessibleItems::Item& item : found.items())
            if (item.item)
                named.insert(item.item, item.name);
        // Tab goes round a ring: read it from the control first in reading order.
        const auto readingKey = [](const QQuickItem* item) {
            // Pairs compare by y first and by x only when y is equal, so a control at y 10, x 200
            // comes before one at y 48, x 0. Rounding keeps fractions of a pixel from splitting a
            // line.
            const QPointF at = item->mapToScene(QPointF(0, 0));
            return std::make_pair(qRound(at.y()), qRound(at.x()));
        };
        const auto first = std::min_element(visited.begin(), visited.end(),
                                            [&](auto* a, auto* b) { return readingKey(a) < readingKey(b); });
        // Turning the list keeps the order in which Tab went round: B, C, A becomes A, B, C.
        // Sorting it would hide the very faults looked for.
        std::rotate(visited.begin(), first, visited.end());
        // Starts just outside the window so that a first control at 0,0 passes: its y is within 1
        // of -1 and its x is greater.
        QPointF previous(-1, -1);
        for (const QQuickItem* control : visited) {
            QVERIFY2(!named.value(control).isEmpty(), qPrintable(s("unnamed: ") + describe(control)));
            const QPointF at = control->mapToScene(QPointF(0, 0));
            // Below the one before, or beside it on its line.
            const bool inOrder =
                at.y() > previous.y() + 1 || (qAbs(at.y() - previous.y()) <= 1 && at.x() > previous.x());
            // A difference of up to one pixel in y still counts as the same line: after y 100, a
            // control at y 100.6 must lie further right, while one at y 102 may begin anywhere.
            QVERIFY2(inOrder, qPrintable(s("out of reading order: ") + describe(control)));
            previous = at;
        }
    }
};

// A window and its mouse and key events need a GUI application object, which the guiless main of
// the server tests does not create.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
