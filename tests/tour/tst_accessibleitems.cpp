// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleItems.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

// What a screen reader finds in a window, read from the items where the platform builds no
// accessibility tree (offscreen).
class TestAccessibleItems : public QObject {
    Q_OBJECT

private slots:
    void reportsWhatShowsWithItsRoleNameAndPlace() {
        QQmlApplicationEngine engine;
        // Each item is one case. Left out of the result are the empty text, the child of a hidden
        // rectangle, the fully transparent text, the one at x 300 in a window 200 wide, the
        // ignored button, and the text at y 60 inside a clipping parent only 40 high.
        engine.loadData(R"(
import QtQuick
Window {
    width: 200; height: 100; visible: true
    Item { objectName: "go"; x: 10; y: 20; width: 30; height: 40
           Accessible.role: Accessible.Button; Accessible.name: "Go" }
    Text { x: 50; y: 0; width: 100; height: 20; textFormat: Text.RichText; text: "<b>Hi</b> there" }
    Text { x: 50; y: 30; text: "" }
    Rectangle { visible: false; Text { text: "hidden" } }
    Text { opacity: 0; text: "transparent" }
    Text { x: 300; text: "outside" }
    Item { Accessible.ignored: true; Accessible.role: Accessible.Button; Accessible.name: "ignored"
           width: 10; height: 10 }
    Text { x: 0; y: 80; text: "under a veil" }
    Rectangle { x: 0; y: 78; width: 100; height: 22; color: Qt.rgba(1, 1, 1, 0.5) }
    Text { x: 100; y: 80; text: "under a card" }
    Rectangle { x: 100; y: 78; width: 100; height: 22; color: "white" }
    Item {
        x: 150; y: 50; width: 40; height: 40; clip: true
        Text { y: 60; text: "clipped away" }
        Text { x: 20; y: 20; width: 100; height: 30; text: "partly" }
    }
}
)");
        // If the QML fails to load there is no root object; value(0) then gives null and the next
        // check ends the test.
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        QVERIFY(window);
        // Waits until the window is really showing before its items are read.
        QVERIFY(QTest::qWaitForWindowExposed(window));

        const AccessibleItems found = AccessibleItems::of(window);
        QCOMPARE(found.source(), AccessibleItems::Source::QuickItems);
        QStringList seen;
        // Role, name and the covered mark are joined into one text per item, so a single
        // comparison checks content and order together.
        for (const AccessibleItems::Item& item : found.items())
            seen << item.role + QLatin1Char(':') + item.name +
                        (item.covered ? QStringLiteral(" (covered)") : QString());
        // The rich text is reported without its tags. The half-transparent rectangle leaves the
        // text beneath it uncovered, while the opaque white one marks its text as covered but does
        // not remove it from the list.
        QCOMPARE(seen, (QStringList{QStringLiteral("Button:Go"), QStringLiteral("StaticText:Hi there"),
                                    QStringLiteral("StaticText:under a veil"),
                                    QStringLiteral("StaticText:under a card (covered)"),
                                    QStringLiteral("StaticText:partly")}));
        QCOMPARE(found.items().at(0).rect, QRect(10, 20, 30, 40));
        QCOMPARE(found.items().at(0).objectName, QStringLiteral("go"));
        // Only the part inside the clipping parent shows.
        QCOMPARE(found.items().at(4).rect, QRect(170, 70, 20, 20));

        const QJsonObject json = found.toJson();
        // The JSON spells the source as "items", so whoever reads the output can tell where the
        // entries came from.
        QCOMPARE(json.value(QStringLiteral("source")).toString(), QStringLiteral("items"));
        QCOMPARE(json.value(QStringLiteral("window")).toObject().value(QStringLiteral("width")).toInt(), 200);
        const QJsonObject first = json.value(QStringLiteral("items")).toArray().first().toObject();
        QCOMPARE(first.value(QStringLiteral("role")).toString(), QStringLiteral("Button"));
        QCOMPARE(first.value(QStringLiteral("height")).toInt(), 40);
        QCOMPARE(first.value(QStringLiteral("objectName")).toString(), QStringLiteral("go"));
    }
};

// A real window is opened, so this test needs the full GUI application and not just a core one.
QTEST_MAIN(TestAccessibleItems)
#include "tst_accessibleitems.moc"
