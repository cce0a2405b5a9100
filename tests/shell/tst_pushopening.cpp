// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientFixture.h"
#include "PushNotifications.h"

#include <QSignalSpy>

// A real push message through the desktop's push channel: the view moves only when the user
// opens a message that came while the window was inactive, never at an ordinary activation.
class TestPushOpening : public QObject {
    Q_OBJECT

private slots:
    void aMessageMovesTheViewOnlyWhenTheUserOpensIt() {
        Client c;
        QVERIFY2(c.server.isRunning(), qPrintable(c.server.errorString()));
        c.kivora->appState(Qt::ApplicationActive);
        QVERIFY(c.signIn(0));
        PushNotifications* push = c.kivora->pushNotifications();
        QVERIFY(c.waitFor([push] { return push->appRegistered(); }));
        QSignalSpy dispatched(c.app(), &KivoraAppState::pushNotificationSignal);
        const QString message = QStringLiteral("a:personal_discounts");

        // While the window is active: a foreground message, the data refreshes, nothing moves,
        // and the next ordinary activation does not move it either.
        QCOMPARE(c.server.pushMessage(message), 1);
        QVERIFY(c.waitFor([&dispatched] { return dispatched.size() == 1; }));
        QVERIFY(c.settle());
        QCOMPARE(c.history(), QStringList{ALL});
        c.kivora->appState(Qt::ApplicationInactive);
        c.kivora->appState(Qt::ApplicationActive);
        QVERIFY(c.settle());
        QCOMPARE(dispatched.size(), 1);
        QCOMPARE(c.history(), QStringList{ALL});

        // While it is inactive: the message waits; the first activation opens it, and only it.
        c.kivora->appState(Qt::ApplicationInactive);
        QCOMPARE(c.server.pushMessage(message), 1);
        QVERIFY(c.waitFor([&c] { return c.kivora->invokeEvent()->messageWaiting(); }));
        QCOMPARE(dispatched.size(), 1);
        c.kivora->appState(Qt::ApplicationActive);
        QCOMPARE(dispatched.size(), 2);
        QVERIFY(c.settle());
        QCOMPARE(c.history(), (QStringList{ALL, QStringLiteral("SMSDiscounts")}));
        c.kivora->appState(Qt::ApplicationInactive);
        c.kivora->appState(Qt::ApplicationActive);
        QCOMPARE(dispatched.size(), 2);
    }
};

QTEST_MAIN(TestPushOpening)
#include "tst_pushopening.moc"
