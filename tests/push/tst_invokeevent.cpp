// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakePushExtension.h"
#include "InvokeEvent.h"
#include "PushNotifications.h"
#include "TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

// The desktop's invoke event: a message is opened when the user opens it, not at whatever
// activation of the window comes next; a message that comes while the window is active is a
// foreground message.
class TestInvokeEvent : public QObject {
    Q_OBJECT

private slots:
    void invokeFollowsTheOpeningOfAMessage_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<bool>>("dispatches");
        QTest::addColumn<int>("notifications");
        // a activation, i deactivation, m message, c click on the message's notification.
        // dispatches: for each dispatch, whether the client was in the foreground then.
        QTest::newRow("message while active: a foreground message, at once")
            << "a m" << QList<bool>{true} << 0;
        QTest::newRow("message while active, then ordinary activations")
            << "a m i a i a" << QList<bool>{true} << 0;
        QTest::newRow("message while inactive: opened by the next activation")
            << "a i m a i a" << QList<bool>{false} << 1;
        QTest::newRow("message while inactive: opened by a click on its notification")
            << "i m c a i a" << QList<bool>{false} << 1;
        QTest::newRow("two messages while inactive: one opening") << "i m m a" << QList<bool>{false} << 2;
        QTest::newRow("activations without a message") << "a i a i a" << QList<bool>{} << 0;
        QTest::newRow("a click on an opened message's notification does nothing")
            << "i m a c" << QList<bool>{false} << 1;
    }

    void invokeFollowsTheOpeningOfAMessage() {
        QFETCH(QString, steps);
        QFETCH(QList<bool>, dispatches);
        QFETCH(int, notifications);
        TestDatabase db;
        InvokeEvent invoke;
        FakePushExtension extension;
        PushNotifications push(db.context(), extension, invoke);
        push.receivePushNotification();
        // As the application object does it: invoke first, then the foreground flag.
        bool foreground = false;
        const auto setState = [&](Qt::ApplicationState state) {
            invoke.applicationStateChanged(state);
            foreground = state == Qt::ApplicationActive;
        };
        QList<bool> seen;
        connect(&push, &PushNotifications::pushNotificationSignal, this, [&] { seen << foreground; });
        QSignalSpy requested(&invoke, &InvokeEvent::notificationRequested);
        QSignalSpy done(&invoke, &InvokeEvent::notificationDone);

        for (const QString& step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("a"))
                setState(Qt::ApplicationActive);
            else if (step == QLatin1String("i"))
                setState(Qt::ApplicationInactive);
            else if (step == QLatin1String("m"))
                extension.deliver(QStringLiteral("a:personal_discounts;DETAIL,b:120;55"));
            else if (step == QLatin1String("c"))
                invoke.raise();
        }
        QCOMPARE(seen, dispatches);
        QCOMPARE(requested.size(), notifications);
        if (notifications > 0)
            QCOMPARE(requested.first().first().toStringList(),
                     (QStringList{QStringLiteral("personal_discounts"), QStringLiteral("DETAIL")}));
        // Every notification that asked to be shown is done with once its message is opened.
        QCOMPARE(done.size(), dispatches.contains(false) ? 1 : 0);
        QVERIFY(!invoke.messageWaiting());
    }
};

QTEST_GUILESS_MAIN(TestInvokeEvent)
#include "tst_invokeevent.moc"
