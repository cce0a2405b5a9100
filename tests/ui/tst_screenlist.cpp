// SPDX-License-Identifier: GPL-3.0-or-later
#include "PushRouter.h"
#include "ScreenList.h"
#include "TabRing.h"

#include <QSet>
#include <QTest>

// The list of screens and the navigation rules that read it on their own: the tab ring and
// where a push message goes.
class TestScreenList : public QObject {
    Q_OBJECT

private slots:
    // What the navigator relies on: unique names, the three tabs first in the tab bar's order,
    // overlays from the lowest level up, one screen for each opener the navigator has a rule of
    // its own for, every view a file of the window's modules.
    void theListHoldsWhatTheNavigatorNeeds() {
        const QList<ScreenEntry>& screens = ScreenList::client();
        QSet<QString> names, places;
        QList<ScreenEntry::Opener> openers;
        int tabs = 0;
        // Holds the level of the previous overlay. Equal levels may follow each other, but a lower
        // one after a higher one fails.
        int level = 0;
        for (const ScreenEntry& entry : screens) {
            QVERIFY2(!names.contains(entry.name), qPrintable(entry.name));
            QVERIFY2(!places.contains(entry.placeName), qPrintable(entry.placeName));
            names << entry.name;
            places << entry.placeName;
            // The view has to be named by a relative path, which leaves its base to the code that
            // loads it; an address with a scheme fails here.
            QVERIFY2(entry.file.endsWith(QStringLiteral(".qml")) && QUrl(entry.file).isRelative(),
                     qPrintable(entry.file));
            // This compares addresses, not contents: the lookup has to return the entry inside the
            // list itself. That is why the loop and the list are both taken by reference.
            QCOMPARE(ScreenList::find(entry.name), &entry);
            if (!entry.isOverlay()) {
                // The counter rises with each tab, so the entries have to carry 0, 1, 2 in list
                // order; a gap, a repeat or a swap fails at once.
                QCOMPARE(entry.tab, tabs++);
                QCOMPARE(entry.opener, ScreenEntry::Opener::TabBar);
                continue;
            }
            // All tabs must have been counted before the first overlay is met.
            QCOMPARE(tabs, TabRing::SIZE);
            QVERIFY2(entry.level >= level && entry.level > 5, qPrintable(entry.name));
            level = entry.level;
            QVERIFY(entry.opener != ScreenEntry::Opener::TabBar);
            // Several screens may share the plain Open opener. Each of the other openers may
            // appear once only, or the navigator could not tell which screen is meant.
            if (entry.opener != ScreenEntry::Opener::Open) {
                QVERIFY2(!openers.contains(entry.opener), qPrintable(entry.name));
                openers << entry.opener;
            }
        }
        // The overlays have to cover four special openers between them, so dropping one of those
        // screens from the list fails here.
        QCOMPARE(openers.size(), 4);
        QCOMPARE(ScreenList::find(QStringLiteral("NoSuchScreen")), nullptr);
    }

    void ringTurnsAroundTheTabInFront_data() {
        QTest::addColumn<int>("front");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("first") << 0 << QList<int>{0, 1, 2};
        // Index is the tab, value its position. With tab 1 in front, tab 2 follows at 1 and tab 0
        // wraps around to 2.
        QTest::newRow("second") << 1 << QList<int>{2, 0, 1};
        QTest::newRow("third") << 2 << QList<int>{1, 2, 0};
    }
    void ringTurnsAroundTheTabInFront() {
        QFETCH(int, front);
        QFETCH(QList<int>, positions);
        TabRing ring;
        // The result tells whether the ring turned. A new ring has tab 0 in front, so placing 0
        // there returns false, and so does repeating the same call below.
        QCOMPARE(ring.placeFront(front), front != 0);
        QCOMPARE(ring.placeFront(front), false);
        for (int tab = 0; tab < TabRing::SIZE; ++tab) {
            QCOMPARE(ring.position(tab), positions.at(tab));
            // The two lookups are inverses: with tab 2 in front, tab 0 is at position 1, and
            // position 1 leads back to tab 0.
            QCOMPARE(ring.tabAt(positions.at(tab)), tab);
        }
        // Values outside 0 to 2 give -1 in both directions and do not wrap around the ring.
        QCOMPARE(ring.position(3), -1);
        QCOMPARE(ring.position(-1), -1);
        QCOMPARE(ring.tabAt(3), -1);
    }

    void pushMessagesFindTheirTab_data() {
        QTest::addColumn<QStringList>("components");
        QTest::addColumn<bool>("inForeground");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("detail");
        const QStringList mass{QStringLiteral("mass_discounts")};
        const QStringList personalDetail{QStringLiteral("personal_discounts"), QStringLiteral("DETAIL")};
        QTest::newRow("mass list") << mass << false << true << 0 << false;
        QTest::newRow("personal detail") << personalDetail << false << true << 1 << true;
        QTest::newRow("mass detail") << QStringList{mass.first(), QStringLiteral("DETAIL")} << false << true
                                     << 0 << true;
        // Any first component other than the mass list leads to tab 1, even one that names no
        // known list.
        QTest::newRow("another list: the personal tab")
            << QStringList{QStringLiteral("5001")} << false << true << 1 << false;
        // The detail part counts only when there are exactly two components; with a third the
        // message still finds its tab but opens no detail.
        QTest::newRow("a third component: no detail")
            << QStringList{personalDetail.first(), QStringLiteral("DETAIL"), QStringLiteral("x")} << false
            << true << 1 << false;
        // Tab -1 means the message moves nothing. The same components lead to tab 1 when the app
        // is in the background and the screens are placed.
        QTest::newRow("in the foreground") << personalDetail << true << true << -1 << false;
        QTest::newRow("before start-up placed the screens")
            << personalDetail << false << false << -1 << false;
        QTest::newRow("no components") << QStringList{} << false << true << -1 << false;
    }
    void pushMessagesFindTheirTab() {
        QFETCH(QStringList, components);
        QFETCH(bool, inForeground);
        QFETCH(bool, placed);
        QFETCH(int, tab);
        QFETCH(bool, detail);
        const QVariantMap discount{{QStringLiteral("discount_id"), 7}};
        const PushRoute route = PushRouter::route(components, discount, inForeground, placed);
        QCOMPARE(route.tab, tab);
        // The route carries the whole discount record when a detail is to open and an empty map
        // otherwise, so the map itself is the signal to open one.
        QCOMPARE(route.detail, detail ? discount : QVariantMap());
    }
};

QTEST_MAIN(TestScreenList)
#include "tst_screenlist.moc"
