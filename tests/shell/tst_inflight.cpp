// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientFixture.h"
#include "LocalDBQueries.h"

#include <QSignalSpy>

// What an overlay started belongs to that showing of it: leaving it while the operation
// runs never lets the operation's end move the screens, and the next showing starts clean.
class TestInFlight : public QObject {
    Q_OBJECT

    // b back key, s+ rightward swipe, l logo, p a push message for tab 0 opened from the
    // background.
    static void leaveBy(Client& c, const QString& how,
                        const QStringList& message = {QStringLiteral("mass_discounts")},
                        const QVariantMap& record = {}) {
        if (how == QLatin1String("b"))
            c.view()->backKeyPressedHandler();
        else if (how == QLatin1String("s+"))
            c.view()->gestureSwipeHandler(1);
        else if (how == QLatin1String("l"))
            c.view()->navigationContent_clickHandler();
        else
            c.pushFromBackground(message, record);
    }

private slots:
    void initTestCase() { QVERIFY2(ReferenceServer().isRunning(), "the reference server does not start"); }

    void leaveAnOverlayWhileItsOperationIsInFlight_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("leave");
        const QStringList operations{QStringLiteral("settings save"),
                                     QStringLiteral("refused settings save"),
                                     QStringLiteral("sign-in"),
                                     QStringLiteral("refused sign-in"),
                                     QStringLiteral("detail again"),
                                     QStringLiteral("catalogue download"),
                                     QStringLiteral("failed catalogue download")};
        const QStringList leaves{QStringLiteral("b"), QStringLiteral("s+"), QStringLiteral("l"),
                                 QStringLiteral("p")};
        for (const QString& operation : operations)
            for (const QString& how : leaves)
                QTest::addRow("%s, %s", qPrintable(operation), qPrintable(how)) << operation << how;
    }

    void leaveAnOverlayWhileItsOperationIsInFlight() {
        QFETCH(QString, operation);
        QFETCH(QString, leave);
        Client c;
        QVERIFY2(c.server.isRunning(), qPrintable(c.server.errorString()));
        QSignalSpy quit(c.kivora.get(), &Kivora::closeRequested);
        using Fault = ReferenceServer::Fault;
        using Route = ReferenceServer::Route;

        if (operation.contains(QLatin1String("catalogue"))) {
            // The visitor's download runs under the login screen, alone in the history.
            QVERIFY(c.settle());
            const bool ok = !operation.startsWith(QLatin1String("failed"));
            QVERIFY(
                c.server.setFault(ok ? Fault::delay(300).on(Route::Api) : Fault::error(1).on(Route::Api)));
            c.view()->navigationContent_clickHandler();
            QCOMPARE(c.view()->currentState(), KivoraHomeView::UPLOADING_DATA);
            leaveBy(c, leave);
            if (leave == QLatin1String("b")) {
                QCOMPARE(quit.size(), 1); // the login screen was the only entry
                return;
            }
            const bool left = leave == QLatin1String("p");
            QVERIFY(c.settle());
            QVERIFY2(c.brokenScreen().isEmpty(), qPrintable(c.brokenScreen()));
            if (!left)
                QCOMPARE(c.view()->currentState(),
                         ok ? KivoraHomeView::SETTINGS_STATE : KivoraHomeView::LOGIN_STATE);
            if (left) {
                // The login screen had gone: the outcome neither closes nor reopens anything.
                QVERIFY(c.login()->errorMsgTxt().isEmpty());
                QVERIFY(c.history().startsWith(ALL));
            } else if (ok) {
                QCOMPARE(c.history(), QStringList{ALL});
            } else {
                QCOMPARE(c.history(), QStringList{QStringLiteral("LoginComponent")});
                QCOMPARE(c.login()->errorMsgTxt(), c.kivora->texts()->text(QStringLiteral("tryAgainError")));
            }
            return;
        }

        QVERIFY(c.signIn(0));
        const QVariantMap discount = c.firstDiscount();
        QVERIFY(!discount.isEmpty());
        const auto openDetailOnTop = [&c, &discount] {
            emit c.app()->detailedDiscountSignal_SHOW(discount);
            return c.settle() && c.history().endsWith(DETAIL);
        };

        if (operation.contains(QLatin1String("save"))) {
            const bool refused = operation.startsWith(QLatin1String("refused"));
            c.view()->actionContent_clickHandler();
            QVERIFY(c.settle());
            const QString stored = c.settings()->firstName();
            QVERIFY(c.server.setFault(refused ? Fault::error(1).on(Route::Api)
                                              : Fault::delay(300).on(Route::Api)));
            c.settings()->setFirstName(s("Мариела"));
            c.settings()->updateUserDetails();
            QVERIFY(c.settings()->saving());
            leaveBy(c, leave);
            QVERIFY(openDetailOnTop());
            const QStringList expected = c.history();
            QVERIFY(c.waitFor([&c] { return !c.settings()->saving(); }));
            QVERIFY(c.settle());
            QCOMPARE(c.history(), expected);
            QVERIFY2(c.brokenScreen().isEmpty(), qPrintable(c.brokenScreen()));
            QCOMPARE(c.view()->currentState(), KivoraHomeView::COMMON_STATE);

            // The next showing starts clean, with what is stored.
            QVERIFY(c.server.resetFaults());
            c.view()->actionContent_clickHandler();
            QVERIFY(c.settle());
            QVERIFY(!c.settings()->errorLabelShown());
            QVERIFY(c.settings()->errorText().isEmpty());
            QCOMPARE(c.settings()->firstName(), refused ? stored : s("Мариела"));
            return;
        }

        if (operation.contains(QLatin1String("sign-in"))) {
            // The log-out button shows the login screen over the settings screen.
            const bool refused = operation.startsWith(QLatin1String("refused"));
            c.view()->actionContent_clickHandler();
            c.view()->actionContent_clickHandler();
            QVERIFY(c.settle());
            QVERIFY(c.server.setFault(Fault::delay(300).on(Route::Api)));
            c.login()->setPhoneNumber(c.server.member(1).phoneNumber);
            c.login()->setPin(refused ? QStringLiteral("0") : c.server.member(1).pin);
            c.login()->sendRequest();
            QVERIFY(c.login()->connecting());
            leaveBy(c, leave);
            QVERIFY(openDetailOnTop());
            const QStringList expected = c.history();
            QVERIFY(c.waitFor([&c] { return !c.login()->connecting(); }));
            QVERIFY(c.settle());
            QCOMPARE(c.history(), expected);
            QVERIFY2(c.brokenScreen().isEmpty(), qPrintable(c.brokenScreen()));
            QCOMPARE(c.view()->currentState(), KivoraHomeView::COMMON_STATE);
            QVERIFY(c.app()->isUserLogIn());
            // With a push message the rerun update of the old member races the sign-in too.
            const RowList member = c.db.select(LocalDBQueries::selectUserDetailsShort());
            QVERIFY(member && !member->isEmpty());
            QCOMPARE(member->constFirst().value(QStringLiteral("phone_number")).toString(),
                     c.server.member(refused ? 0 : 1).phoneNumber);

            // The next showing starts clean: no message of the attempt that is over.
            c.view()->actionContent_clickHandler();
            c.view()->actionContent_clickHandler();
            QVERIFY(c.settle());
            QVERIFY(c.login()->errorMsgTxt().isEmpty());
            QVERIFY(c.login()->phoneNumber().isEmpty());
            return;
        }

        // The detail shown again before its slide-out ended, the second discount without a
        // picture: the first one's cover must not stay.
        emit c.app()->detailedDiscountSignal_SHOW(discount);
        QVERIFY(c.waitFor([&c] { return c.detail()->pictureSource() != c.defaultCover; }));
        QVERIFY(c.settle());
        QVariantMap second = discount;
        second.remove(QStringLiteral("product_id"));
        second.insert(QStringLiteral("title"), s("Друга книга"));
        if (leave == QLatin1String("p")) {
            // A push message naming a discount that is not stored, while the detail is open.
            leaveBy(c, leave, {QStringLiteral("mass_discounts"), QStringLiteral("DETAIL")},
                    {{QStringLiteral("discounts_db"), QStringLiteral("mass_discounts")},
                     {QStringLiteral("discount_id"), QStringLiteral("987654")}});
        } else {
            leaveBy(c, leave);
            c.clock.step(100);
            QVERIFY(c.view()->detailedDiscount()->isSliding());
            emit c.app()->detailedDiscountSignal_SHOW(second);
        }
        QVERIFY(c.settle());
        QVERIFY(c.history().endsWith(DETAIL));
        QVERIFY2(c.brokenScreen().isEmpty(), qPrintable(c.brokenScreen()));
        QCOMPARE(c.detail()->title(),
                 leave == QLatin1String("p") ? DetailedDiscount::NOT_FOUND : s("Друга книга"));
        QCOMPARE(c.detail()->pictureSource(), c.defaultCover);
        QCOMPARE(c.detail()->pictureBox(), QSize(215, 300));
    }

    // At a first start the login screen is alone: while a sign-in runs, the logo and the
    // swipe do not skip it (the visitor's download would race the sign-in).
    void loginIsNotSkippedWhileASignInRuns_data() {
        QTest::addColumn<QString>("leave");
        QTest::newRow("logo") << QStringLiteral("l");
        QTest::newRow("swipe") << QStringLiteral("s+");
    }

    void loginIsNotSkippedWhileASignInRuns() {
        QFETCH(QString, leave);
        Client c;
        QVERIFY(c.settle());
        QVERIFY(c.server.setFault(ReferenceServer::Fault::delay(300).on(ReferenceServer::Route::Api)));
        c.login()->setPhoneNumber(c.server.member(0).phoneNumber);
        c.login()->setPin(c.server.member(0).pin);
        c.login()->sendRequest();
        leaveBy(c, leave);
        QCOMPARE(c.view()->currentState(), KivoraHomeView::LOGIN_STATE);
        QVERIFY(c.waitFor([&c] { return !c.login()->connecting(); }));
        QVERIFY(c.settle());
        QCOMPARE(c.history(), QStringList{ALL});
        QCOMPARE(c.view()->currentState(), KivoraHomeView::COMMON_STATE);
        QVERIFY(c.view()->settingsButtonVisible());
        QVERIFY(c.app()->isUserLogIn());
    }
};

QTEST_MAIN(TestInFlight)
#include "tst_inflight.moc"
