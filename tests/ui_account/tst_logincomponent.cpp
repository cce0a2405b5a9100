// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountFixture.h"
#include "DeviceSizes.h"
#include "LoginComponent.h"
#include "ScreenHandle.h"

#include <QSignalSpy>

#include <memory>

// The sign-in screen: what it accepts, what it sends and what follows the flow's answer.
class TestLoginComponent : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Holds the component with all it refers to. Members are destroyed in reverse order, so the
    // component, declared last, goes first while the app state, texts, handle and counter still
    // exist.
    struct Screen {
        AccountFixture f;
        LoginScreenHandle handle;
        int registrations = 0;
        std::unique_ptr<LoginComponent> login;

        // Both flags are set before the component is made, so it meets them as start-up would have
        // left them.
        explicit Screen(bool firstTime = true, bool dbError = false) {
            f.app.setIsTheFirstTimeAppOpened(firstTime);
            handle.setDbError(dbError);
            // The callback counts registrations instead of performing them, which lets the tests
            // tell a first sign-in from a later one.
            login = std::make_unique<LoginComponent>(f.context(), f.app, &handle, &f.texts,
                                                     [this] { ++registrations; });
        }
        void type(const QString& phone, const QString& pin) {
            login->setPhoneNumber(phone);
            login->setPin(pin);
        }
        // Presses connect and waits until the flow has answered.
        bool connectAndWait() {
            login->sendRequest();
            // A refused press never starts connecting. Without this check the wait would succeed
            // at once and a press that did nothing would look like a finished sign-in.
            if (!login->connecting())
                return false;
            return QTest::qWaitFor([this] { return !login->connecting(); }, 30000);
        }
    };

private slots:
    void phoneNumberValidation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("nine digits") << s("888123456") << true;
        QTest::newRow("ten digits with trunk 0") << s("0888123456") << true;
        QTest::newRow("plus and country code") << s("+359888123456") << true;
        QTest::newRow("fifteen digits") << s("123456789012345") << true;
        // The plus sign does not count towards the limit of fifteen digits: these sixteen
        // characters pass, while sixteen digits after a plus fail.
        QTest::newRow("plus and fifteen digits") << s("+123456789012345") << true;
        // Nine digits are the least, because sign-in keeps the last nine characters.
        QTest::newRow("eight digits") << s("88812345") << false;
        QTest::newRow("plus and sixteen digits") << s("+1234567890123456") << false;
        QTest::newRow("spaces between digits") << s("0888 123 456") << false;
        QTest::newRow("two plus signs") << s("++359888123456") << false;
        QTest::newRow("plus in the middle") << s("359+888123456") << false;
        QTest::newRow("letter") << s("08881234a6") << false;
        // Ten characters, so the length fits. They are digits in Unicode but not 0 to 9, and a
        // check that accepts any Unicode digit would let them through.
        QTest::newRow("non-ASCII digits") << s("٠٨٨٨١٢٣٤٥٦") << false;
        // In a regular expression a plain dollar sign also matches before a final newline, so a
        // pattern that relies on it would accept this.
        QTest::newRow("trailing newline") << s("0888123456\n") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void phoneNumberValidation() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(LoginComponent::isValidPhoneNumber(text), valid);
    }

    void pinValidation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("four zeros") << s("0000") << true;
        // The PIN is text, not a number: zeros count as digits, and the leading zeros of 0042 are
        // still there in the credentials further down.
        QTest::newRow("one digit") << s("7") << true;
        QTest::newRow("with a letter") << s("12a4") << false;
        QTest::newRow("with a space") << s("12 4") << false;
        QTest::newRow("plus") << s("+1234") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void pinValidation() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(LoginComponent::isValidPin(text), valid);
    }

    void signInKeepsTheLastNineCharacters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("trunk prefix") << s("0888123456") << s("888123456");
        // Thirteen characters lose the first four, +359, and so become the same number that the
        // trunk form 0888123456 yields by losing its 0.
        QTest::newRow("country code") << s("+359888123456") << s("888123456");
        QTest::newRow("nine digits") << s("888123456") << s("888123456");
    }
    void signInKeepsTheLastNineCharacters() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        const Credentials member = LoginComponent::signInCredentials(typed, s("0042"));
        QCOMPARE(member.phoneNumber, sent);
        QCOMPARE(member.pin, s("0042"));
    }

    // The more-information text may come from a downloaded language file: only web
    // addresses leave the client.
    void openableLinks_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << s("https://kivora.example.bg") << true;
        QTest::newRow("http with a path") << s("http://kivora.example.bg/join?x=1") << true;
        QTest::newRow("file") << s("file:///etc/passwd") << false;
        QTest::newRow("javascript") << s("javascript:alert(1)") << false;
        QTest::newRow("other scheme") << s("tel:1918") << false;
        // The scheme is allowed but nothing stands between the second and third slash, so the host
        // is empty and the link is refused.
        QTest::newRow("no host") << s("https:///x") << false;
        // Without a scheme the text is only a relative path, even though it looks like a web
        // address.
        QTest::newRow("relative") << s("kivora.example.bg") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void openableLinks() {
        QFETCH(QString, link);
        QFETCH(bool, openable);
        QCOMPARE(LoginComponent::isOpenableLink(link), openable);
    }

    void connectButtonNeedsBothInputsValid_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both valid") << s("0888123456") << s("1234") << true;
        QTest::newRow("short phone") << s("88812345") << s("1234") << false;
        QTest::newRow("pin with letter") << s("0888123456") << s("12a4") << false;
        QTest::newRow("empty pin") << s("0888123456") << QString() << false;
    }
    void connectButtonNeedsBothInputsValid() {
        QFETCH(QString, phone);
        QFETCH(QString, pin);
        QFETCH(bool, enabled);
        Screen screen;
        QVERIFY(!screen.login->sendRequestBtnEnabled());
        screen.type(phone, pin);
        QCOMPARE(screen.login->sendRequestBtnEnabled(), enabled);
        // A change of one input leaves the other's flag alone.
        screen.login->setPin(s("9"));
        QCOMPARE(screen.login->phoneNumberValid(), LoginComponent::isValidPhoneNumber(phone));
        QVERIFY(screen.login->pinValid());
    }

    void disabledButtonAndEnterSendNothing() {
        Screen screen;
        QVERIFY2(screen.f.server.isRunning(), qPrintable(screen.f.server.errorString()));
        // Eight digits are one too few, so the button is disabled. Enter in the PIN field and a
        // direct request have to respect that too, as both can be called without the button.
        screen.type(s("88812345"), s("1234"));
        screen.login->pinEnterPressed();
        screen.login->sendRequest();
        QVERIFY(!screen.login->connecting());
        QCOMPARE(screen.f.server.receivedRequests().size(), 0);
    }

    void buttonMarginFollowsTheOrientation_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("margin");
        QTest::newRow("portrait") << 480 << 800 << 25;
        // In landscape the margin is half the difference of the sides: (800 - 480) / 2 = 160.
        // Portrait has a fixed 25.
        QTest::newRow("landscape") << 800 << 480 << 160;
        // Half of 321 is 160.5, which is rounded up to 161; plain integer division would give 160.
        QTest::newRow("landscape, odd difference") << 801 << 480 << 161;
        // A square counts as landscape with no difference, so the margin is 0 and not the portrait
        // 25.
        QTest::newRow("square") << 600 << 600 << 0;
    }
    void buttonMarginFollowsTheOrientation() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, margin);
        QCOMPARE(LoginComponent::buttonMarginFor(width, height), margin);

        AccountFixture f;
        LoginScreenHandle handle;
        DeviceSizes sizes;
        // The sizes object is declared before the component and so outlives it. The empty braces
        // leave out the registration callback, which this test has no use for.
        LoginComponent login(f.context(), f.app, &handle, &f.texts, {}, &sizes);
        QSignalSpy changed(&login, &LoginComponent::buttonMarginChanged);
        // The first part checked the formula alone; here a resize has to reach the component,
        // which announces the new margin.
        sizes.resize(width, height);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(login.buttonMargin(), margin);
    }

    void databaseErrorShowsItsFixedText() {
        Screen screen(true, true);
        QCOMPARE(screen.login->errorMsgTxt(), s("DB ERROR"));

        // Start-up may report the failed database after the screen was made.
        Screen later;
        QVERIFY(later.login->errorMsgTxt().isEmpty());
        later.handle.setDbError(true);
        // The message has to follow a flag set after construction, not only one that was read in
        // the constructor.
        QCOMPARE(later.login->errorMsgTxt(), s("DB ERROR"));
    }

    // The visitor's catalogue download and a sign-in would race through the same tables.
    void noSignInWhileTheCatalogueDownloadRuns() {
        Screen screen(true);
        const auto member = screen.f.server.member(0);
        screen.type(member.phoneNumber, member.pin);
        // The input is valid, so the running download is the only reason for the press to be
        // refused.
        screen.handle.setCatalogueDownloading(true);
        screen.login->pinEnterPressed();
        QVERIFY(!screen.login->connecting());
        QVERIFY(!screen.handle.signingIn());
        screen.handle.setCatalogueDownloading(false);
        // The refused press left the typed input in place, so the same values work as soon as the
        // download is over.
        QVERIFY(screen.connectAndWait());
        QVERIFY(screen.f.app.isUserLogIn());
        // One command in all shows that the refused press sent nothing, neither then nor later.
        QCOMPARE(screen.f.commandsSent(), QList<int>{1});
    }

    void firstSignInFillsTheDatabaseAndShowsTheLists() {
        Screen screen(true);
        QVERIFY2(screen.f.server.isRunning(), qPrintable(screen.f.server.errorString()));
        const auto member = screen.f.server.member(0);
        QSignalSpy showDiscounts(&screen.handle, &LoginScreenHandle::showDiscountsSignal);
        // An old message is put in place first, so that the check for an empty text after the
        // press proves that a new attempt clears it.
        screen.handle.setErrorMsgTxt(s("an earlier message"));

        screen.type(s("+359") + member.phoneNumber, member.pin);
        screen.login->sendRequest();
        // The state changes within the call itself, before the event loop runs, so a second press
        // finds it already set.
        QVERIFY(screen.login->connecting());
        QCOMPARE(screen.login->currentState(), s("connecting"));
        QVERIFY(screen.login->errorMsgTxt().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.login->connecting(), 30000);

        QCOMPARE(showDiscounts.size(), 1);
        QCOMPARE(screen.login->currentState(), s("normal"));
        QVERIFY(screen.f.app.isUserLogIn());
        QVERIFY(!screen.f.app.isTheFirstTimeAppOpened());
        QCOMPARE(screen.registrations, 1);
        // Success empties both inputs, which also disables the button; after a failure they are
        // kept.
        QVERIFY(screen.login->phoneNumber().isEmpty());
        QVERIFY(screen.login->pin().isEmpty());
        QVERIFY(!screen.login->sendRequestBtnEnabled());
        QVERIFY(screen.login->errorMsgTxt().isEmpty());
        QCOMPARE(screen.f.commandsSent(), QList<int>{1});
        // The request carries a digest of the number, not the number itself. It is made without
        // the typed +359, so the digest matches only if the prefix was cut off first.
        QCOMPARE(screen.f.apiRequests().constFirst().value(s("phone_number")).toString(),
                 screen.f.digest(member.phoneNumber));
        QVERIFY(screen.f.db.count(s("users")) == 1);

        // Signing in again on this installation: command 6, and no second registration.
        const auto other = screen.f.server.member(1);
        // The first success cleared the first-time flag, so this sign-in takes the other path:
        // command 6 instead of 1, with the registration count still at 1.
        screen.type(s("0") + other.phoneNumber, other.pin);
        QVERIFY(screen.connectAndWait());
        QCOMPARE(showDiscounts.size(), 2);
        QCOMPARE(screen.registrations, 1);
        QCOMPARE(screen.f.commandsSent(), (QList<int>{1, 6}));
    }

    void failedSignInShowsTheFlowsMessage_data() {
        QTest::addColumn<bool>("wrongPin");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown member") << true << s("text:noSuchUser");
        QTest::newRow("no network") << false << s("text:tryAgainError");
    }
    void failedSignInShowsTheFlowsMessage() {
        QFETCH(bool, wrongPin);
        QFETCH(QString, message);
        Screen screen(true);
        QVERIFY2(screen.f.server.isRunning(), qPrintable(screen.f.server.errorString()));
        const auto member = screen.f.server.member(0);
        // The network is cut before the press, so the request itself fails and the member's
        // details are never judged.
        if (!wrongPin)
            screen.f.cutNetwork();
        QSignalSpy showDiscounts(&screen.handle, &LoginScreenHandle::showDiscountsSignal);
        // The added 9 keeps the PIN all digits. It passes the check on the screen and is turned
        // down only by the server's answer.
        const QString pin = wrongPin ? member.pin + s("9") : member.pin;
        screen.type(member.phoneNumber, pin);
        QVERIFY(screen.connectAndWait());

        QCOMPARE(screen.login->errorMsgTxt(), message);
        // The message is held by the handle as well as shown by the component, so code that knows
        // only the handle can read it.
        QCOMPARE(screen.handle.errorMsgTxt(), message);
        QCOMPARE(showDiscounts.size(), 0);
        QVERIFY(!screen.f.app.isUserLogIn());
        // The flag is cleared by success alone, so the next attempt still counts as the first
        // sign-in.
        QVERIFY(screen.f.app.isTheFirstTimeAppOpened());
        QCOMPARE(screen.registrations, 0);
        // The member may correct the input and press again.
        QCOMPARE(screen.login->phoneNumber(), member.phoneNumber);
        QCOMPARE(screen.login->pin(), pin);
        QVERIFY(screen.login->sendRequestBtnEnabled());
        QCOMPARE(screen.login->currentState(), s("normal"));
    }

    void secondPressWhileConnectingStartsNothing() {
        Screen screen(true);
        QVERIFY2(screen.f.server.isRunning(), qPrintable(screen.f.server.errorString()));
        // The delay holds back the server's answer, so the two further presses fall while the
        // first request is still under way.
        QVERIFY(screen.f.server.setFault(ReferenceServer::Fault::delay(300).on(ReferenceServer::Route::Api)));
        const auto member = screen.f.server.member(0);
        QSignalSpy showDiscounts(&screen.handle, &LoginScreenHandle::showDiscountsSignal);
        screen.type(member.phoneNumber, member.pin);
        screen.login->sendRequest();
        screen.login->pinEnterPressed();
        screen.login->sendRequest();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.login->connecting(), 30000);
        // Three presses by two ways lead to one command and, below, to one signal.
        QCOMPARE(screen.f.commandsSent(), QList<int>{1});
        QCOMPARE(showDiscounts.size(), 1);
    }

    void screenGoneBeforeTheAnswerIsSafe() {
        Screen screen(true);
        QVERIFY2(screen.f.server.isRunning(), qPrintable(screen.f.server.errorString()));
        const auto member = screen.f.server.member(0);
        screen.type(member.phoneNumber, member.pin);
        screen.login->sendRequest();
        // The component is destroyed with its request still open. The database and the server
        // belong to the fixture and live on, so the answer arrives with no screen to receive it.
        screen.login.reset();
        // The user row shows that the answer was processed. Only after that does the unset sign-in
        // flag mean anything; checked earlier, it would be unset in any case.
        QTRY_VERIFY_WITH_TIMEOUT(screen.f.db.count(s("users")) == 1, 30000);
        QVERIFY(!screen.f.app.isUserLogIn());
    }

    void clearFieldsSignalEmptiesTheInputsOnly() {
        Screen screen;
        screen.type(s("0888123456"), s("1234"));
        screen.handle.setErrorMsgTxt(s("text:tryAgainError"));
        // The signal comes from the handle, so the screen can be cleared by code that does not
        // hold the component.
        emit screen.handle.clearFieldsSignal();
        QVERIFY(screen.login->phoneNumber().isEmpty());
        QVERIFY(screen.login->pin().isEmpty());
        QVERIFY(!screen.login->phoneNumberValid());
        QVERIFY(!screen.login->pinValid());
        QVERIFY(!screen.login->sendRequestBtnEnabled());
        // The error text stays, so a message set before the inputs are cleared can still be read.
        QCOMPARE(screen.login->errorMsgTxt(), s("text:tryAgainError"));
    }

    void textsFollowTheLanguage() {
        Screen screen;
        QCOMPARE(screen.login->enterPhoneNumberTitle(), s("text:enterPhoneNumberTitle"));
        QSignalSpy changed(screen.login.get(), &LoginComponent::textsChanged);
        screen.f.setTexts(s("new:"));
        // The whole set of texts is replaced at once and announced by one signal, not by one for
        // each text.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(screen.login->enterPhoneNumberTitle(), s("new:enterPhoneNumberTitle"));
        QCOMPARE(screen.login->enterPinTitle(), s("new:enterPinTitle"));
        QCOMPARE(screen.login->connectBtnTitle(), s("new:connectBtnTitle"));
        QCOMPARE(screen.login->forgottenPin(), s("new:forgottenPin"));
        QCOMPARE(screen.login->forMoreInformation(), s("new:forMoreInformation"));
        // The loading overlay belongs to the component but reads the same texts, so it has to
        // change language with it.
        QCOMPARE(screen.login->preloader()->loadingText(), s("new:connecting"));
    }
};

QTEST_GUILESS_MAIN(TestLoginComponent)
#include "tst_logincomponent.moc"
