// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "AccountScreens.h"
#include "BackArrow.h"
#include "KivoraHomeView.h"
#include "LocalDBQueries.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

// Drives the screen controls with real mouse and key events sent to the window and reads the
// results back from the items' properties. Most tests start a whole ShellFixture, wait until it
// has settled, then click items by object name; storeMember has to run before the start, as it
// fills the database the shell starts with. The keyboard test builds a small window of its own
// instead, and the back arrow's rule is also checked as a plain function of the history.
Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {
// With a stored member the shell starts on the discounts; without one, as in pinShowsOnRequest,
// the test works on the login form.
void storeMember(TestDatabase& db) {
    QVERIFY(db.insert(LocalDBQueries::insertInUsers(),
                      {{{QStringLiteral("phone_number"), QStringLiteral("888000111")},
                        {QStringLiteral("pin"), QStringLiteral("4321")}}}));
}

// Searches the visual tree depth first, starting with the root itself, and the first match wins.
// It follows childItems rather than QObject children, so items made by a Repeater are found too. A
// null root comes straight back as null.
QQuickItem* find(QQuickItem* root, const QString& objectName) {
    if (!root || root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = find(child, objectName))
            return found;
    return nullptr;
}

// The item of that name on the screen whose place is named within, or anywhere.
QQuickItem* itemOf(ShellFixture& shell, const QString& objectName, const QString& within = {}) {
    // A place that is not found reaches find as null and stays null, so click fails with the
    // object's name instead of crashing.
    return within.isEmpty() ? shell.item(objectName) : find(shell.item(within), objectName);
}

// Clicks the middle of the item, converted to window coordinates: one 40 by 20 is hit at its own
// point (20, 10). The event goes to the window and not to the item, so an item lying on top would
// receive it, as it would for a user.
void click(ShellFixture& shell, const QString& objectName, const QString& within = {}) {
    const QQuickItem* item = itemOf(shell, objectName, within);
    QVERIFY2(item && item->isVisible(), qPrintable(objectName));
    QTest::mouseClick(shell.window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}
} // namespace

// The controls members of other club apps expect: a clear button in the search field, a
// back arrow on the overlays, a way to see the PIN.
class TestScreenControls : public QObject {
    Q_OBJECT

private slots:
    // The last name is the screen on view. The arrow needs an overlay there and another screen
    // beneath it: login alone has nothing to return to, while two tabs make a history of two but
    // hold no overlay.
    void backArrowShowsOnOverlaysWithSomewhereToGo_data() {
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("shown");
        const QString all = QStringLiteral("AllDiscounts");
        QTest::newRow("first launch: login alone") << QStringList{QStringLiteral("LoginComponent")} << false;
        QTest::newRow("a tab") << QStringList{all} << false;
        QTest::newRow("two tabs") << QStringList{all, QStringLiteral("SalesHistory")} << false;
        QTest::newRow("detail") << QStringList{all, QStringLiteral("DetailedDiscount")} << true;
        QTest::newRow("settings") << QStringList{all, QStringLiteral("SettingsComponent")} << true;
        QTest::newRow("member card") << QStringList{all, QStringLiteral("MemberCard")} << true;
        QTest::newRow("login over settings")
            << QStringList{all, QStringLiteral("SettingsComponent"), QStringLiteral("LoginComponent")}
            << true;
        QTest::newRow("empty") << QStringList{} << false;
    }

    void backArrowShowsOnOverlaysWithSomewhereToGo() {
        QFETCH(QStringList, history);
        QFETCH(bool, shown);
        QCOMPARE(BackArrow::shownFor(history), shown);
    }

    // The arrow closes the settings as the back key would; the logo keeps its place.
    void backArrowGoesBack() {
        ShellFixture shell;
        storeMember(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        QVERIFY(!shell.item(QStringLiteral("backArrow"))->isVisible());
        click(shell, QStringLiteral("settingsButton"));
        // Wait for the change of screen to finish before reading the state and before the next
        // click, which needs the arrow in its final place.
        QTRY_VERIFY(shell.settled());
        QCOMPARE(shell.homeView()->currentState(), KivoraHomeView::SETTINGS_STATE);
        QVERIFY(shell.item(QStringLiteral("logoButton"))->isVisible());
        click(shell, QStringLiteral("backArrow"));
        QTRY_VERIFY(shell.settled());
        QCOMPARE(shell.homeView()->currentState(), KivoraHomeView::COMMON_STATE);
        QCOMPARE(shell.homeView()->historyNames(), QStringList{QStringLiteral("AllDiscounts")});
        QVERIFY(!shell.item(QStringLiteral("backArrow"))->isVisible());
    }

    // A field the on-screen keyboard would cover is scrolled above it, with room made at the
    // form's end for the last one; without a keyboard the form keeps its own end.
    void focusedFieldStaysAboveTheKeyboard() {
        // The keyboard is only a rectangle passed to reveal, so the test needs no input method.
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Kivora.Common
            Window {
                width: 360; height: 640; visible: true
                property alias flick: flick
                property alias room: room
                KeyboardRoom { id: room; flickable: flick }
                Flickable {
                    id: flick
                    anchors.fill: parent
                    contentHeight: form.height
                    Column {
                        id: form
                        width: parent.width
                        Repeater { model: 6; TextField { objectName: "field" + index; width: 360; height: 100 } }
                    }
                }
            })");
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        auto* flick = window->property("flick").value<QQuickItem*>();
        QObject* room = window->property("room").value<QObject*>();
        QQuickItem* last = find(window->contentItem(), QStringLiteral("field5"));
        QVERIFY(flick && room && last);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The expected numbers rest on this height: a keyboard whose top is at 340 covers the
        // lower 300 of 640.
        QTRY_COMPARE(flick->height(), 640.0);
        // reveal is told only where the keyboard is, so the field must have the focus before the
        // call.
        last->forceActiveFocus();
        QTRY_VERIFY(last->hasActiveFocus());
        // The last field spans 500 to 600 in a form 600 high, which fits the window and could not
        // scroll by itself. A bottom margin of 300 lets it scroll by 600 + 300 - 640 = 260, which
        // puts the field's lower edge at 340, exactly the keyboard's top.
        const QRectF keyboard(0, 340, 360, 300);
        // An untyped QML function takes its parameters as QVariant, so the rectangle has to be
        // wrapped for the call to match.
        QVERIFY(QMetaObject::invokeMethod(room, "reveal", Q_ARG(QVariant, QVariant(keyboard))));
        QVERIFY(last->mapToScene(QPointF(0, last->height())).y() <= keyboard.top());
        QCOMPARE(flick->property("bottomMargin").toReal(), 300.0);
        // An empty rectangle stands for no keyboard; the margin must go back to 0 or the form
        // would keep a gap at its end.
        QVERIFY(QMetaObject::invokeMethod(room, "reveal", Q_ARG(QVariant, QVariant(QRectF()))));
        QCOMPARE(flick->property("bottomMargin").toReal(), 0.0);
    }

    // The clear button shows with the first letter and empties the field.
    void clearButtonEmptiesTheSearch() {
        ShellFixture shell;
        storeMember(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        QVERIFY(!shell.item(QStringLiteral("clearSearch"))->isVisible());
        // The click gives the field the focus; the keys below go to the window, which hands them
        // to the focused item.
        click(shell, QStringLiteral("searchField"));
        for (char letter : {'x', 'y', 'z'})
            QTest::keyClick(shell.window(), letter);
        QQuickItem* field = shell.item(QStringLiteral("searchField"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("xyz"));
        QTRY_VERIFY(shell.item(QStringLiteral("clearSearch"))->isVisible());
        click(shell, QStringLiteral("clearSearch"));
        QTRY_COMPARE(field->property("text").toString(), QString());
        QVERIFY(!shell.item(QStringLiteral("clearSearch"))->isVisible());
    }

    // The PIN shows its digits on request and hides them again once the form is cleared.
    void pinShowsOnRequest() {
        ShellFixture shell;
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        // Lookups stay below the login place, so an item of the same name on another screen cannot
        // be taken by mistake.
        const QString login = QStringLiteral("loginComponentPlace");
        click(shell, QStringLiteral("pin"), login);
        for (char digit : {'1', '2', '3', '4'})
            QTest::keyClick(shell.window(), digit);
        QQuickItem* pin = itemOf(shell, QStringLiteral("pin"), login);
        QCOMPARE(pin->property("echoMode").toInt(), 2); // TextInput.Password
        click(shell, QStringLiteral("showPin"), login);
        QTRY_COMPARE(pin->property("echoMode").toInt(), 0); // TextInput.Normal
        // displayText is what is drawn, mask characters included, so it proves more than text
        // would, which holds the digits in either mode.
        QCOMPARE(pin->property("displayText").toString(), QStringLiteral("1234"));
        // The form is cleared from the C++ side, without a click on the button, so both the echo
        // mode and the button's checked state have to follow.
        shell.kivora().accountScreens()->loginComponent()->clearFields();
        QTRY_COMPARE(pin->property("echoMode").toInt(), 2);
        QVERIFY(!itemOf(shell, QStringLiteral("showPin"), login)->property("checked").toBool());
    }
};

QTEST_MAIN(TestScreenControls)
#include "tst_screencontrols.moc"
