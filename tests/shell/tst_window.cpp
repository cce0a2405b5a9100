// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "DiscountScreens.h"
#include "KivoraAppState.h"
#include "KivoraHomeView.h"
#include "LocalDBQueries.h"
#include "ScreenHandle.h"
#include "ScreenList.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <set>

// A statically linked QML plugin has to be imported by name, or the linker may drop it and the
// engine would not find the module's types.
Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {
// Gathers the warnings of the whole run and is never emptied. A test that cares about its own
// warnings either runs first or compares with a copy taken beforehand.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

// Records warnings only; messages of other types pass through unrecorded. Everything is handed on
// to the handler that was there before, so the test log still prints it.
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg)
        g_warnings << message;
    if (g_previous)
        g_previous(type, context, message);
}

// A missing item gives a text of its own, not an empty one. Otherwise a check for an empty label,
// as on the first launch, would pass when the label does not exist.
QString textOf(const QQuickItem* item) {
    return item ? item->property("text").toString() : QStringLiteral("<no item>");
}

// Call this before ShellFixture::start(), so that start-up finds the member and goes to the lists
// instead of the login screen. A failed QVERIFY marks the test as failed but returns from this
// helper only; the caller carries on.
void storeMember(TestDatabase& db) {
    QVERIFY(db.insert(LocalDBQueries::insertInUsers(),
                      {{{QStringLiteral("phone_number"), QStringLiteral("888000111")},
                        {QStringLiteral("pin"), QStringLiteral("4321")}}}));
}

// Drags with the left button in ten equal steps, so the window sees a movement and not a jump.
// From {400, 400} to {100, 410} the first move goes to {370, 401} and the tenth to the end point
// itself.
void swipe(QWindow* window, QPoint from, QPoint to) {
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(window, from + (to - from) * i / 10);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}
} // namespace

// Drives the real window by mouse and keyboard and reads the result from the QML items and the
// home view behind them. Each test builds its own ShellFixture, so apart from the collected
// warnings the tests share no client state and a stored member does not carry over.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test, so warnings from the first window are caught as well.
    void initTestCase() { g_previous = qInstallMessageHandler(collectWarnings); }

    // The window places every screen of the list, each on its handle, in the list's order
    // (on one level the later covers the earlier), and each view builds from its file.
    void everyScreenOfTheListHasItsPlace() {
        ShellFixture shell;
        // With false as the last argument the client's start() is left to the test, which calls it
        // further down. The places and handles are therefore checked before start-up has run.
        QVERIFY2(shell.start(160, {480, 800}, false), qPrintable(shell.error()));
        const QList<ScreenEntry>& screens = ScreenList::client();
        // Together with the loop below, the equal counts rule out a handle that has no entry in
        // the list.
        QCOMPARE(shell.homeView()->screens().size(), screens.size());
        QList<QQuickItem*> places;
        for (const ScreenEntry& entry : screens) {
            QQuickItem* place = shell.item(entry.placeName);
            QVERIFY2(place, qPrintable(entry.placeName));
            ScreenHandle* handle = shell.homeView()->screen(entry.name);
            // The addresses are compared: the handle must refer to this very entry of the list,
            // not to one that merely has the same name.
            QVERIFY2(handle && handle->entry() == &entry, qPrintable(entry.name));
            QCOMPARE(place->property("handle").value<ScreenHandle*>(), handle);
            QCOMPARE(handle->isOverlay(), entry.isOverlay());
            if (entry.isOverlay())
                QCOMPARE(handle->z(), entry.level);
            places << place;
        }
        // Positions among siblings can be compared only under one parent. A place under another
        // parent would get index -1 below and could pass the order check by accident.
        for (qsizetype i = 1; i < places.size(); ++i)
            QVERIFY(places.at(i - 1)->parentItem() == places.at(i)->parentItem());
        const QList<QQuickItem*> siblings = places.first()->parentItem()->childItems();
        // At equal z, Qt Quick draws a later sibling over an earlier one, so this order decides
        // which screen covers which.
        for (qsizetype i = 1; i < places.size(); ++i)
            QVERIFY2(siblings.indexOf(places.at(i - 1)) < siblings.indexOf(places.at(i)),
                     qPrintable(screens.at(i).name));

        shell.kivora().start();
        QTRY_VERIFY(shell.settled());
        shell.homeView()->buildViewsAhead();
        // The views need not be ready when buildViewsAhead() returns, so each one is awaited.
        for (ScreenHandle* handle : shell.homeView()->screens())
            QTRY_VERIFY2(handle->isViewBuilt(), qPrintable(handle->name()));
        for (const QQuickItem* place : places) {
            const QList<QQuickItem*> children = place->childItems();
            // QQuickLoader is a private Qt class, so the loader is recognised by its class name. A
            // loader whose file failed to load has a null item, which the check below turns into a
            // failure.
            const auto loader = std::find_if(children.cbegin(), children.cend(), [](const QQuickItem* child) {
                return child->inherits("QQuickLoader");
            });
            QVERIFY2(loader != children.cend() && (*loader)->property("item").value<QObject*>(),
                     qPrintable(place->objectName()));
        }
        // This demands that the whole run has been without warnings so far. It holds because
        // QtTest runs the slots in the order they are declared and this test comes first; a test
        // placed above it would add its warnings to the list.
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
    }

    // First launch: the splash gives way to the home view, the tab bar reads the shipped
    // texts and the login screen covers the view from the first frame.
    void firstLaunchShowsTheTabTextsUnderTheLoginScreen() {
        ShellFixture shell;
        QVERIFY2(shell.start(160, {480, 800}, false), qPrintable(shell.error()));
        QVERIFY(shell.kivora().splashVisible());
        QVERIFY(shell.item(QStringLiteral("splashScreen"))->isVisible());
        // Before start() no texts have been read, so the label exists but is empty. That makes the
        // text found later a result of start-up.
        QCOMPARE(textOf(shell.item(QStringLiteral("tabText0"))), QString());

        shell.kivora().start();
        QTRY_VERIFY(shell.settled());
        QVERIFY(!shell.item(QStringLiteral("splashScreen"))->isVisible());
        // The first label is awaited; once it has its text, the others are expected to have theirs
        // without further waiting.
        QTRY_COMPARE(textOf(shell.item(QStringLiteral("tabText0"))), QStringLiteral("ВСИЧКИ"));
        QCOMPARE(textOf(shell.item(QStringLiteral("tabText1"))), QStringLiteral("ИНДИВИДУАЛНИ"));
        QCOMPARE(textOf(shell.item(QStringLiteral("tabText2"))), QStringLiteral("ИСТОРИЯ"));
        QCOMPARE(textOf(shell.item(QStringLiteral("loadingText"))), QStringLiteral("Зареждане..."));
        // Buttons read as the language file writes them.
        const QQuickItem* connect = shell.item(QStringLiteral("sendRequestBtn"));
        QCOMPARE(textOf(connect), QStringLiteral("Свържи"));
        // The text property holds what was assigned even if the font draws it in capitals, so the
        // capitalisation has to be checked separately.
        QCOMPARE(connect->property("font").value<QFont>().capitalization(), QFont::MixedCase);

        const QQuickItem* login = shell.item(QStringLiteral("loginComponentPlace"));
        QVERIFY(login->isVisible());
        // An overlay on view stands at x 0; a parked one stands at the window's width, as the test
        // with a stored member shows.
        QCOMPARE(login->x(), 0.0);
        QCOMPARE(shell.homeView()->currentState(), KivoraHomeView::LOGIN_STATE);
        QVERIFY(shell.kivora().appState()->isTheFirstTimeAppOpened());

        const QImage picture = shell.window()->grabWindow();
        QCOMPARE(picture.size(), QSize(480, 800));
        std::set<QRgb> colours;
        // Every seventh pixel each way is enough: 69 columns by 115 rows, 7935 samples. A window
        // left blank would give a single colour, and at least four are required.
        for (int y = 0; y < picture.height(); y += 7)
            for (int x = 0; x < picture.width(); x += 7)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() > 3, "the window drew next to nothing");
    }

    // The bars are sized in dp: the same in every class.
    void barsKeepTheirSizeInEveryClass_data() {
        // The expected height is the same 48 in every row; only the density class changes.
        QTest::addColumn<int>("densityClass");
        QTest::addColumn<int>("barHeight");
        QTest::newRow("160") << 160 << 48;
        QTest::newRow("240") << 240 << 48;
        QTest::newRow("320") << 320 << 48;
    }

    void barsKeepTheirSizeInEveryClass() {
        QFETCH(int, densityClass);
        QFETCH(int, barHeight);
        ShellFixture shell;
        QVERIFY2(shell.start(densityClass), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        const QQuickItem* bar = shell.item(QStringLiteral("navigationButtonBar"));
        // QCOMPARE wants both sides of one type, and an item's height is a qreal.
        QCOMPARE(bar->height(), qreal(barHeight));
        // Each tab's label stands inside the bar, clear of the screen beneath it.
        const QRectF barArea = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        for (int tab = 0; tab < 3; ++tab) {
            const QQuickItem* label = shell.item(QStringLiteral("tabText%1").arg(tab));
            QVERIFY(label);
            // The label may be taller than its text, so the rectangle covers the text alone, taken
            // as centred vertically. A label 48 high with 20 of content gives a rectangle from 14
            // to 34.
            const QRectF text = label->mapRectToScene(
                QRectF(0, (label->height() - label->property("contentHeight").toReal()) / 2, label->width(),
                       label->property("contentHeight").toReal()));
            // On failure both rectangles are printed in scene coordinates, which shows which edge
            // the text crosses.
            QVERIFY2(barArea.contains(text),
                     qPrintable(QStringLiteral("tab %1: text %2,%3 %4x%5 in bar %6,%7 %8x%9")
                                    .arg(tab)
                                    .arg(text.x())
                                    .arg(text.y())
                                    .arg(text.width())
                                    .arg(text.height())
                                    .arg(barArea.x())
                                    .arg(barArea.y())
                                    .arg(barArea.width())
                                    .arg(barArea.height())));
        }
        // The picture is reached through the button's contentItem. toLocalFile() gives an empty
        // string for a URL that is not a local file, so a logo taken from a resource would fail
        // the next check.
        const QString logo = shell.item(QStringLiteral("logoButton"))
                                 ->property("contentItem")
                                 .value<QQuickItem*>()
                                 ->property("source")
                                 .toUrl()
                                 .toLocalFile();
        // Class 240 must show logo_240dpi.png. The name alone would also match a picture that was
        // never shipped, so the file's existence is checked next.
        QVERIFY2(logo.endsWith(QStringLiteral("logo_%1dpi.png").arg(densityClass)), qPrintable(logo));
        QVERIFY2(QFile::exists(logo), qPrintable(logo));
    }

    // A database that cannot be opened ends start-up on the login screen with the database
    // error, with the tab bar and lists added behind it.
    void databaseThatCannotBeOpened_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("working copy is not a database") << QStringLiteral("garbage");
        QTest::newRow("shipped file missing") << QStringLiteral("missing");
    }

    void databaseThatCannotBeOpened() {
        QFETCH(QString, fault);
        ShellFixture shell;
        // Either fault has to be in place before start(), which is when the database gets opened.
        if (fault == QStringLiteral("garbage")) {
            QFile file(shell.db().workingFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // This leaves a working copy that exists but holds no database. The QFile goes out of
            // scope with the block and is thereby flushed and closed before the client reads it.
            file.write(QByteArray(4096, 'x'));
        } else {
            // remove() also returns false for a file that is not there, so this confirms that the
            // fixture had put one in place.
            QVERIFY(QFile::remove(shell.db().shippedFile()));
        }
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());

        QVERIFY(shell.homeView()->loginComponent()->dbError());
        QTRY_COMPARE(textOf(shell.item(QStringLiteral("errorMsgTxt"))), QStringLiteral("DB ERROR"));
        QCOMPARE(shell.homeView()->currentState(), KivoraHomeView::LOGIN_STATE);
        // The login screen is the sole entry, with no list beneath it to go back to; that is why
        // back closes the client below.
        QCOMPARE(shell.homeView()->historyNames(), QStringList{QStringLiteral("LoginComponent")});
        const QQuickItem* login = shell.item(QStringLiteral("loginComponentPlace"));
        QVERIFY(login->isVisible());
        QCOMPARE(login->x(), 0.0);
        // The error must not cut start-up short: the rest of the view is still put together behind
        // the login screen.
        QVERIFY(shell.homeView()->componentsAdded());
        QVERIFY(!shell.kivora().appState()->isUserLogIn());

        // Back from there closes the client, and nothing else happens.
        QSignalSpy close(&shell.kivora(), &Kivora::closeRequested);
        QTest::keyClick(shell.window(), Qt::Key_Escape);
        QCOMPARE(close.count(), 1);
    }

    // A stored member sees the lists at once; the failed update changes nothing of that.
    void storedMemberGetsTheListsWhenTheUpdateFails() {
        ShellFixture shell;
        // The member goes in before start(), as start-up decides between the login screen and the
        // lists by what is stored.
        storeMember(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        QCOMPARE(shell.homeView()->currentState(), KivoraHomeView::COMMON_STATE);
        QCOMPARE(shell.homeView()->historyNames(), QStringList{QStringLiteral("AllDiscounts")});
        QVERIFY(shell.kivora().appState()->isUserLogIn());
        QVERIFY(!shell.kivora().appState()->isTheFirstTimeAppOpened());
        const QQuickItem* login = shell.item(QStringLiteral("loginComponentPlace"));
        QVERIFY(!login->isVisible());
        // Parked just past the right edge of a window 480 wide.
        QCOMPARE(login->x(), 480.0);
        QVERIFY(shell.item(QStringLiteral("allDiscountsPlace"))->isVisible());
        // One of these two buttons shows at a time: a member gets the settings, not the log-out
        // button.
        QVERIFY(shell.item(QStringLiteral("settingsButton"))->isVisible());
        QVERIFY(!shell.item(QStringLiteral("logoutButton"))->isVisible());
    }

    void backKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("isBack");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << true;
        QTest::newRow("platform back key") << int(Qt::Key_Back) << int(Qt::NoModifier) << true;
        // A mouse button has no key code, so -1 marks this row and backKeys() clicks instead of
        // pressing a key.
        QTest::newRow("mouse back button") << -1 << 0 << true;
        // The last two rows are near misses: Left counts as back only together with Alt, and
        // Escape only without Ctrl.
        QTest::newRow("Left alone") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+Escape") << int(Qt::Key_Escape) << int(Qt::ControlModifier) << false;
    }

    // On the first launch the history holds the login screen alone: back closes the client.
    void backKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, isBack);
        ShellFixture shell;
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        QSignalSpy close(&shell.kivora(), &Kivora::closeRequested);
        // The click lands well inside the window, on the login screen, so the back button has to
        // work over an overlay too.
        if (key < 0)
            QTest::mouseClick(shell.window(), Qt::BackButton, {}, QPoint(200, 400));
        else
            QTest::keyClick(shell.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(close.count(), isBack ? 1 : 0);
        // The history stays the same in every row: with a single entry, back asks to close and
        // takes nothing off.
        QCOMPARE(shell.homeView()->historyNames(), QStringList{QStringLiteral("LoginComponent")});
    }

    // One continuous walk through the home view: each step starts from the state the one before it
    // left, so steps cannot be reordered or dropped on their own.
    void tapsAndSwipesReachTheHomeView() {
        ShellFixture shell;
        storeMember(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        const QStringList all{QStringLiteral("AllDiscounts")};

        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, shell.centreOf(QStringLiteral("tabButton2")));
        QTRY_VERIFY(shell.settled());
        // Choosing a tab adds to the history; the list the client started on stays beneath it.
        QCOMPARE(shell.homeView()->historyNames(), all + QStringList{QStringLiteral("SalesHistory")});
        QCOMPARE(shell.homeView()->navigationButtonBar()->selectedIndex(), 2);

        // Leftwards from the last tab brings the first.
        swipe(shell.window(), {400, 400}, {100, 410});
        QTRY_VERIFY(shell.settled());
        // A swipe adds an entry as a tap does, even when it leads back to a screen already in the
        // history, which now holds three.
        QCOMPARE(shell.homeView()->historyNames(), all + QStringList{QStringLiteral("SalesHistory")} + all);
        QCOMPARE(shell.homeView()->navigationButtonBar()->selectedIndex(), 0);

        // A short or vertical drag is no swipe.
        swipe(shell.window(), {240, 300}, {250, 600});
        QTRY_VERIFY(shell.settled());
        // The drag went 10 pixels across and 300 down. An unchanged history shows that it was not
        // taken for a change of tab.
        QCOMPARE(shell.homeView()->historyNames().size(), 3);

        // The settings button opens the settings screen; a rightward swipe over it closes it.
        QTest::mouseClick(shell.window(), Qt::LeftButton, {},
                          shell.centreOf(QStringLiteral("settingsButton")));
        QTRY_VERIFY(shell.settled());
        // The state alone could change without the screen moving, so the place's position is
        // checked as well.
        QCOMPARE(shell.homeView()->currentState(), KivoraHomeView::SETTINGS_STATE);
        QCOMPARE(shell.item(QStringLiteral("settingsComponentPlace"))->x(), 0.0);
        {
            std::function<void(QQuickItem*)> dump = [&](QQuickItem* it) {
                if (!it->isVisible())
                    return;
                QRectF r = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
                if (r.contains(QPointF(100, 400)))
                    qWarning() << "DBG" << it << r;
                for (auto* c : it->childItems())
                    dump(c);
            };
            dump(shell.window()->contentItem());
        }
        // Low on the screen, beneath the form: a drag that starts on a text field stays its own.
        swipe(shell.window(), {100, 760}, {400, 760});
        QTRY_VERIFY(shell.settled());
        QCOMPARE(shell.homeView()->currentState(), KivoraHomeView::COMMON_STATE);
        QVERIFY(!shell.item(QStringLiteral("settingsComponentPlace"))->isVisible());

        // The logo goes back to the first tab.
        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, shell.centreOf(QStringLiteral("tabButton1")));
        QTRY_VERIFY(shell.settled());
        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, shell.centreOf(QStringLiteral("logoButton")));
        QTRY_VERIFY(shell.settled());
        // Whereas the swipe to the first tab added an entry, the logo leaves that tab as the only
        // one.
        QCOMPARE(shell.homeView()->historyNames(), all);
    }

    // Without a member the purchase history's message takes its room above the list, laid
    // out once, without the view fighting over its height.
    void historyMessageTakesItsRoom() {
        ShellFixture shell;
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        // No member is stored, so the login screen lies over the view. The home view is therefore
        // asked directly for the history tab instead of through a tap.
        shell.homeView()->checkIndexes(0, 2, false);
        QTRY_VERIFY(shell.settled());
        // Start-up may have left warnings already; with this copy the last check counts only those
        // raised from here on. QML reports a binding loop as a warning, so a height that depends
        // on itself would show up there.
        const QStringList before = g_warnings;
        // The signal makes the history read again, which is what brings up its message.
        emit shell.homeView()->salesHistory()->updateDBSignal();
        const QQuickItem* message = shell.item(QStringLiteral("no_sales"));
        QVERIFY(message);
        QTRY_VERIFY(message->isVisible());
        const QQuickItem* list = shell.item(QStringLiteral("salesList"));
        // A message without height would satisfy the position check below while taking no room at
        // all.
        QVERIFY(message->height() > 0);
        // Both points are mapped to the scene, as the items' own y values count from their
        // respective parents. The list must begin at or below the message's lower edge.
        QVERIFY(list->mapToScene({0, 0}).y() >= message->mapToScene({0, message->height()}).y());
        QCOMPARE(g_warnings, before);
    }

    // The tab bar, which takes the focus after the logo button, shows no other tab than the
    // one the home view put on screen, whatever keys reach it.
    void tabBarKeysChangeNoSelection() {
        ShellFixture shell;
        storeMember(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        // The click moves the focus to the logo button, from where Tab leads on to the bar.
        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, shell.centreOf(QStringLiteral("logoButton")));
        QTRY_VERIFY(shell.settled());
        const QQuickItem* bar = shell.item(QStringLiteral("navigationButtonBar"));
        // The state is checked after every key, so a selection that moves away and is brought back
        // by a later key is caught too.
        for (Qt::Key key :
             {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Tab, Qt::Key_Space, Qt::Key_End}) {
            QTest::keyClick(shell.window(), key);
            QTRY_VERIFY(shell.settled());
            const int selected = shell.homeView()->navigationButtonBar()->selectedIndex();
            // Three views of the selection have to agree: the bar's own currentIndex, the index
            // kept by the home view and the tab actually standing on screen.
            QCOMPARE(bar->property("currentIndex").toInt(), selected);
            QCOMPARE(shell.homeView()->tabAtPosition(0), selected);
        }
    }

    // Escape in the search field takes the focus out of it, as a phone's back key closes the
    // keyboard; it never closes the client. The next press is the back key as usual.
    void escapeInTheSearchFieldOnlyLeavesIt() {
        ShellFixture shell;
        storeMember(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        QSignalSpy close(&shell.kivora(), &Kivora::closeRequested);
        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, shell.centreOf(QStringLiteral("searchField")));
        QTRY_VERIFY(shell.item(QStringLiteral("searchField"))->hasActiveFocus());
        // Typing something first lets the test tell leaving the field from clearing it.
        for (const char letter : {'a', 'b', 'c'})
            QTest::keyClick(shell.window(), letter);
        QTest::keyClick(shell.window(), Qt::Key_Escape);
        // Test key events are handled before keyClick() returns, so the focus must be gone at once
        // and no waiting is needed.
        QVERIFY(!shell.item(QStringLiteral("searchField"))->hasActiveFocus());
        QCOMPARE(close.count(), 0);
        QCOMPARE(shell.homeView()->historyNames(), QStringList{QStringLiteral("AllDiscounts")});
        QCOMPARE(shell.item(QStringLiteral("searchField"))->property("text").toString(),
                 QStringLiteral("abc"));
        // With the focus out of the field and one entry in the history, the second Escape is an
        // ordinary back and closes the client.
        QTest::keyClick(shell.window(), Qt::Key_Escape);
        QCOMPARE(close.count(), 1);
    }

    // The open sort options close on the back key and on a tap anywhere outside them; taps
    // on an option or on the options button still reach them.
    void sortOptionsCloseOnBackAndOnATapOutside() {
        ShellFixture shell;
        storeMember(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        QSignalSpy close(&shell.kivora(), &Kivora::closeRequested);
        const SearchSortModule* panel = shell.kivora().discountScreens()->allDiscounts()->searchSortModule();
        // Taken once and used throughout: whenever the button is clicked below, the first tab is
        // on view and the button is in the same spot.
        const QPoint button = shell.centreOf(QStringLiteral("openListGroup"));
        const auto click = [&shell](QPoint at) { QTest::mouseClick(shell.window(), Qt::LeftButton, {}, at); };

        click(button);
        QVERIFY(panel->optionsOpen());
        QTest::keyClick(shell.window(), Qt::Key_Escape);
        QVERIFY(!panel->optionsOpen());
        // Back is used up by closing the options. With a single history entry it would otherwise
        // have closed the client.
        QCOMPARE(close.count(), 0);

        click(button);
        QVERIFY(panel->optionsOpen());
        click({240, 650}); // the list beneath
        QVERIFY(!panel->optionsOpen());
        click(shell.centreOf(QStringLiteral("tabButton2"))); // the tab bar, closed: a tab tap again
        QTRY_VERIFY(shell.settled());
        QCOMPARE(shell.homeView()->navigationButtonBar()->selectedIndex(), 2);
        // Returns to the first tab, where the options button is, and leaves a single history entry
        // for the last check.
        click(shell.centreOf(QStringLiteral("logoButton")));
        QTRY_VERIFY(shell.settled());

        click(button);
        QVERIFY(panel->optionsOpen());
        // This tap lies outside the options but on their own button. Were the options closed by
        // the press and the click then passed on as usual, the button would open them again.
        click(button);
        QVERIFY(!panel->optionsOpen());

        click(button);
        const QQuickItem* list = shell.item(QStringLiteral("optionsList"));
        // Eight pixels below the list's upper edge, halfway across, falls on the first option, so
        // option 0 is expected.
        click(list->mapToScene(QPointF(list->width() / 2, 8)).toPoint());
        QVERIFY(!panel->optionsOpen());
        QCOMPARE(panel->selectedOption(), 0);
        // Nothing done with the options may leave a trace in the history.
        QCOMPARE(shell.homeView()->historyNames(), QStringList{QStringLiteral("AllDiscounts")});
    }

    // The window's size is the device size; parked overlays follow the right edge.
    void resizeUpdatesDeviceSizesAndParkedOverlays() {
        ShellFixture shell;
        storeMember(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        QCOMPARE(shell.kivora().deviceSizes()->deviceWidth(), 480);
        QCOMPARE(shell.kivora().deviceSizes()->deviceHeight(), 800);

        shell.window()->resize(800, 480);
        // The new size arrives with a window event, so it is awaited once; the other values are
        // then expected to have followed.
        QTRY_COMPARE(shell.kivora().deviceSizes()->deviceWidth(), 800);
        QCOMPARE(shell.kivora().deviceSizes()->deviceHeight(), 480);
        // An overlay still parked at 480 would stand inside the widened window and overlap its
        // right 320 pixels if shown.
        QCOMPARE(shell.item(QStringLiteral("loginComponentPlace"))->x(), 800.0);
        QCOMPARE(shell.item(QStringLiteral("settingsComponentPlace"))->x(), 800.0);
        QCOMPARE(shell.item(QStringLiteral("allDiscountsPlace"))->width(), 800.0);
    }

    // The theme reaches the first screen's own controls and the style's controls of the
    // screen on view alike, and follows the choice and the system's palette while it shows.
    void themeReachesEveryKindOfControl_data() {
        // The two rows cover a screen reached without a member and one that needs one; both hold a
        // field named phone_number.
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("screen");
        QTest::newRow("login at the first launch") << false << QStringLiteral("loginComponentPlace");
        QTest::newRow("settings") << true << QStringLiteral("settingsComponentPlace");
    }
    void themeReachesEveryKindOfControl() {
        QFETCH(bool, member);
        QFETCH(QString, screen);
        const QPalette platform = QGuiApplication::palette();
        // The palette belongs to the whole application and would leak into later tests. The guard
        // also runs when a failed check returns early, and, being declared before the shell, it
        // acts after the window is gone.
        const auto restore = qScopeGuard([&platform] { QGuiApplication::setPalette(platform); });
        ShellFixture shell;
        if (member)
            storeMember(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        QTRY_VERIFY(shell.settled());
        if (member) {
            // For a member this click opens the settings. In the other row the login screen is
            // already on view after start-up.
            shell.homeView()->actionContent_clickHandler();
            QTRY_VERIFY(shell.settled());
        }
        // Searches depth first below the given screen only. Both the login and the settings screen
        // have a field of this name, so a search by name over the whole window could return the
        // wrong one. It is a std::function because it calls itself.
        std::function<const QQuickItem*(const QQuickItem*)> phoneField = [&](const QQuickItem* item) {
            if (item->objectName() == QLatin1String("phone_number"))
                return item;
            for (const QQuickItem* child : item->childItems())
                if (const QQuickItem* found = phoneField(child))
                    return found;
            // The cast gives this return the same type as the others; with a plain nullptr the
            // lambda's return type could not be deduced.
            return static_cast<const QQuickItem*>(nullptr);
        };
        const QQuickItem* styled = phoneField(shell.item(screen));
        const QQuickItem* own = shell.item(QStringLiteral("searchField"));
        QVERIFY(styled && own);
        // Lightness runs from 0 for black to 255 for white. Light text stands for a dark theme, as
        // it has to be read against a dark background.
        const auto lightText = [](const QQuickItem* field) {
            return field->property("color").value<QColor>().lightness() > 128;
        };

        ThemeChoice* theme = shell.kivora().theme();
        QPalette darkPalette = platform;
        // The window text is the one colour changed, and that must be enough for the system's
        // palette to count as dark.
        darkPalette.setColor(QPalette::WindowText, Qt::white);
        // The order matters. The third step hands the choice back to the system while its palette
        // is still the original one; the fourth changes only the palette, so the theme must follow
        // it without another call.
        const std::vector<std::pair<const char*, std::function<void()>>> steps{
            {"dark", [&] { theme->override(ThemeChoice::Dark); }},
            {"light", [&] { theme->override(ThemeChoice::Light); }},
            {"the system's, light", [&] { theme->override(ThemeChoice::System); }},
            {"the system's, turned dark", [&] { QGuiApplication::setPalette(darkPalette); }},
        };
        for (const auto& [name, apply] : steps) {
            apply();
            const bool dark = theme->dark();
            // The step's name carries the expectation: "the system's, turned dark" contains
            // "dark", "the system's, light" does not.
            QCOMPARE(dark, QByteArray(name).contains("dark"));
            // The first screen's own field, the styled field and the window are checked
            // separately, since each could miss a change the others follow. The window is compared
            // the other way round: it must be dark when the text is light.
            QVERIFY2(lightText(own) == dark, name);
            QVERIFY2(lightText(styled) == dark, name);
            QVERIFY2((shell.window()->color().lightness() < 128) == dark, name);
        }
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
