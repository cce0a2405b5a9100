/*
 * Drives the real client through a fixed script of taps, keys and swipes, and leaves a log and
 * numbered pictures in a folder. run() builds the client on temporary storage and turns the event
 * loop; start() opens the log, fetches the script and enters runStep(). That performs one action,
 * poll() then waits on a timer until the client is at rest, and finishStep() saves the picture and
 * state before queueing the next runStep(). The methods share _current, the step in progress, and
 * _failed, which once set stays set and decides the exit code.
 */
#include "Tour.h"

#include "DeviceProfile.h"
#include "Kivora.h"
#include "KivoraAppState.h"
#include "KivoraHomeView.h"
#include "KivoraWindow.h"
#include "Languages.h"
#include "LoginComponent.h"
#include "NavigationButtonBar.h"
#include "ScreenHandle.h"
#include "ShellOptions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>

#include <memory>

// Used when the options leave the field empty. Number and PIN fall back separately, so a number
// given without a PIN is tried with this one.
const QString Tour::DEMO_PHONE_NUMBER = QStringLiteral("888123456");
const QString Tour::DEMO_PIN = QStringLiteral("1234");

namespace {
QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

// The order of the locals matters: the tour holds references to the window and the client, and the
// client works in the temporary folder, so they must be destroyed in the reverse order.
int Tour::run(const ShellOptions& options) {
    QDir dir(options.tourDir);
    // Making "." creates the folder itself with any missing parents, and succeeds when it is
    // already there.
    if (!dir.mkpath(QStringLiteral("."))) {
        qCritical("kivora: cannot make the tour folder %s", qPrintable(options.tourDir));
        return 1;
    }
    // A new, empty folder that is deleted on return, so a run neither sees nor changes what
    // another client has stored.
    QTemporaryDir storage;
    if (!storage.isValid()) {
        qCritical("kivora: no temporary folder for the tour's storage");
        return 1;
    }
    const DeviceProfile profile = DeviceProfile::choose(options, QGuiApplication::primaryScreen());
    KivoraSetup setup;
    setup.settings = DeploymentSettings::compiledIn();
    setup.paths.applicationDir = QCoreApplication::applicationDirPath();
    setup.paths.storageDir = storage.path();
    setup.densityClass = profile.densityClass();

    Kivora kivora(setup);
    KivoraWindow window(kivora, profile.windowSize);
    if (!window.window()) {
        qCritical("kivora: %s", qPrintable(window.errorString()));
        return 1;
    }
    window.window()->show();

    Tour tour(kivora, window, options, dir);
    // Stays 1 when the event loop ends without finished, for instance because the window was
    // closed midway.
    int exitCode = 1;
    QObject::connect(&tour, &Tour::finished, &tour, [&exitCode](int code) {
        exitCode = code;
        QCoreApplication::quit();
    });
    tour.start();
    QCoreApplication::exec();
    return exitCode;
}

Tour::Tour(Kivora& kivora, KivoraWindow& window, const ShellOptions& options, const QDir& dir,
           QObject* parent)
    : QObject(parent)
    , _kivora(kivora)
    , _window(window)
    , _input(window.window())
    , _phoneNumber(options.phoneNumber.isEmpty() ? DEMO_PHONE_NUMBER : options.phoneNumber)
    , _pin(options.pin.isEmpty() ? DEMO_PIN : options.pin)
    , _dir(dir)
    , _logFile(dir.filePath(QStringLiteral("tour.log"))) {
    // Only sets the pace; runStep() starts the timer for each step that was not skipped, and
    // finishStep() stops it.
    _poll.setInterval(20);
    connect(&_poll, &QTimer::timeout, this, &Tour::poll);
    // The tour walks on after the last back key instead of closing.
    connect(&_kivora, &Kivora::closeRequested, this, [this] { _closeRequested = true; });
}

void Tour::start() {
    // Truncating drops the log of an earlier run in the same folder. It is opened before the first
    // write(), which skips a file that is not open.
    if (!_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qCritical("kivora: cannot write %s", qPrintable(_logFile.fileName()));
        emit finished(1);
        return;
    }
    const QSize size = _window.window()->size();
    write(QStringLiteral("Kivora tour: window %1x%2, density class %3, server %4")
              .arg(size.width())
              .arg(size.height())
              .arg(_kivora.densityClass())
              .arg(_kivora.context().settings.serverEndpoint.toString()));
    _steps = script();
    runStep();
}

// Each action returns an empty string when it was carried out, or the reason why the step is
// skipped. The steps depend on their order, as each begins on the screen the one before it left. A
// name is also part of the picture's file name, so it must be valid there.
QList<Tour::Step> Tour::script() {
    KivoraHomeView* view = _kivora.homeView();
    QList<Step> steps;
    steps.append({QStringLiteral("splash"), QStringLiteral("the client is launched: the splash picture"),
                  [] { return QString(); }});
    // The client is started here and not earlier, so that the step before can picture the splash.
    steps.append({QStringLiteral("start"),
                  QStringLiteral("start-up: language texts, login check, start-up decision"),
                  [this] {
                      _kivora.start();
                      return QString();
                  },
                  [this] { return !_kivora.splashVisible(); }, std::chrono::seconds(90)});
    // The condition is simply true because settled() already holds the step back while _signingIn
    // is set.
    steps.append({QStringLiteral("sign-in"), QStringLiteral("sign in as ") + _phoneNumber,
                  [this] { return signIn(); }, [] { return true; }, std::chrono::seconds(90)});
    for (int tab : {1, 2})
        steps.append({QStringLiteral("tab-%1").arg(tab), QStringLiteral("tap tab %1").arg(tab),
                      [this, tab] { return tap(QStringLiteral("tabButton%1").arg(tab)); }});
    steps.append({QStringLiteral("back"), QStringLiteral("press the back key (Escape)"), [this] {
                      _input.key(Qt::Key_Escape);
                      return QString();
                  }});
    steps.append({QStringLiteral("swipe-left"), QStringLiteral("swipe leftwards over the tabs"),
                  [this] { return swipe(-1); }});
    steps.append({QStringLiteral("swipe-right"), QStringLiteral("swipe rightwards over the tabs"),
                  [this] { return swipe(1); }});
    steps.append({QStringLiteral("logo"), QStringLiteral("tap the logo button"),
                  [this] { return tap(QStringLiteral("logoButton")); }});
    steps.append({QStringLiteral("settings"), QStringLiteral("tap the settings button"),
                  [this] { return tap(QStringLiteral("settingsButton")); }});
    steps.append({QStringLiteral("logout"), QStringLiteral("tap the log-out button"),
                  [this] { return tap(QStringLiteral("logoutButton")); }});
    steps.append({QStringLiteral("back-from-login"), QStringLiteral("press the back key (Alt+Left)"), [this] {
                      _input.key(Qt::Key_Left, Qt::AltModifier);
                      return QString();
                  }});
    steps.append({QStringLiteral("settings-again"), QStringLiteral("tap the settings button"),
                  [this] { return tap(QStringLiteral("settingsButton")); }});
    steps.append({QStringLiteral("swipe-closes-settings"),
                  QStringLiteral("swipe rightwards over the settings screen"), [this] { return swipe(1); }});
    steps.append(
        {QStringLiteral("detail"), QStringLiteral("open a discount's detail"),
         [] { return QStringLiteral("the detail opens from a list row, and the lists show no rows yet"); }});
    steps.append(
        {QStringLiteral("back-to-close"), QStringLiteral("press the back key on the last entry"),
         [this, view] {
             // With one history entry left there is nothing to go back to, so the back key should
             // ask to close; with more, the step would test something else and is skipped.
             if (view->historyManagement().size() != 1)
                 return QStringLiteral("the history holds %1 entries").arg(view->historyManagement().size());
             _input.key(Qt::Key_Escape);
             return QString();
         },
         [this] { return _closeRequested; }});
    return steps;
}

void Tour::runStep() {
    // Advanced first, so that poll() and finishStep() find the running step under the same index.
    ++_current;
    if (_current >= _steps.size()) {
        write(_failed ? QStringLiteral("Tour finished with steps that did not settle.")
                      : QStringLiteral("Tour finished."));
        _logFile.close();
        emit finished(_failed ? 1 : 0);
        return;
    }
    const Step& step = _steps.at(_current);
    write(QStringLiteral("[%1] %2: %3")
              .arg(_current + 1, 2, 10, QLatin1Char('0'))
              .arg(step.name, step.description));
    const QString skipped = step.action();
    // A skipped step takes no picture and does not set _failed, so a tour with skipped steps can
    // still return 0.
    if (!skipped.isEmpty()) {
        write(QStringLiteral("     skipped: ") + skipped);
        // Goes through the event loop instead of calling itself, so the stack does not grow and
        // waiting events are handled between steps.
        QTimer::singleShot(0, this, &Tour::runStep);
        return;
    }
    // Taken after the action, so the time the action itself blocks does not count towards the cap.
    _stepStarted = std::chrono::steady_clock::now();
    _poll.start();
}

void Tour::poll() {
    const Step& step = _steps.at(_current);
    // Tested before the cap, so a step found settled on a late tick still counts as settled.
    if (settled() && step.until()) {
        finishStep(true);
        return;
    }
    if (std::chrono::steady_clock::now() - _stepStarted > step.cap)
        finishStep(false);
}

// Also runs for a step that gave up: its picture and state line then show where the client was
// stuck, and the tour goes on.
void Tour::finishStep(bool settledInTime) {
    // The next step is only queued below, so a timer left running could finish this one twice.
    _poll.stop();
    const Step& step = _steps.at(_current);
    if (!settledInTime) {
        _failed = true;
        write(QStringLiteral("     gave up waiting after %1 s").arg(step.cap.count() / 1000.0));
    }
    // The third step, sign-in, has index 2 and gives 03-sign-in.png; the leading zero keeps the
    // files in step order.
    const QString name =
        QStringLiteral("%1-%2.png").arg(_current + 1, 2, 10, QLatin1Char('0')).arg(step.name);
    const QImage picture = _window.window()->grabWindow();
    if (picture.isNull() || !picture.save(_dir.filePath(name))) {
        _failed = true;
        write(QStringLiteral("     could not write ") + name);
    }
    write(QStringLiteral("     ") + stateLine());
    write(QStringLiteral("     picture: ") + name);
    QTimer::singleShot(0, this, &Tour::runStep);
}

bool Tour::settled() const {
    if (_signingIn || _kivora.busy() || _kivora.homeView()->isSliding())
        return false;
    // Before the client starts there may be no language object. That counts as settled, or the
    // splash step could not finish.
    return !_kivora.lang() || !_kivora.lang()->loading();
}

QString Tour::stateLine() const {
    const KivoraHomeView* view = _kivora.homeView();
    const KivoraAppState* app = _kivora.appState();
    QStringList ring;
    for (int position = 0; position < 3; ++position) {
        // A negative tab means that no tab is at this position, and is logged as a question mark.
        const int tab = view->tabAtPosition(position);
        ring << QStringLiteral("%1:%2").arg(position).arg(tab >= 0 ? view->tab(tab)->name()
                                                                   : QStringLiteral("?"));
    }
    QStringList screens;
    const QList<const ScreenHandle*> all{view->allDiscounts(),      view->smsDiscounts(),
                                         view->salesHistory(),      view->detailedDiscount(),
                                         view->settingsComponent(), view->loginComponent()};
    for (const ScreenHandle* screen : all)
        screens << QStringLiteral("%1(x=%2 z=%3%4)")
                       .arg(screen->name())
                       .arg(screen->x())
                       .arg(screen->z())
                       .arg(screen->isVisible() ? QStringLiteral(" shown") : QString());
    // Each arg() call fills the lowest numbered places still open: 1 and 2, then 3, then 4 to 9.
    // The calls must therefore keep this order.
    return QStringLiteral("state=%1 history=[%2] tab=%3 ring=[%4]\n     screens: %5\n"
                          "     isUserLogIn=%6 isTheFirstTimeAppOpened=%7 isAppInForeground=%8 error=\"%9\"")
        .arg(view->currentState(), view->historyNames().join(QStringLiteral(", ")))
        .arg(view->navigationButtonBar()->selectedIndex())
        .arg(ring.join(QLatin1Char(' ')), screens.join(QLatin1Char(' ')), boolText(app->isUserLogIn()),
             boolText(app->isTheFirstTimeAppOpened()), boolText(app->isAppInForeground()),
             view->loginComponent()->errorMsgTxt());
}

// Signs in on the login screen: types the phone number and PIN and presses connect.
QString Tour::signIn() {
    KivoraHomeView* view = _kivora.homeView();
    if (view->currentState() != KivoraHomeView::LOGIN_STATE)
        return QStringLiteral("the login screen is not shown (a member is stored)");
    if (!_kivora.lang())
        return QStringLiteral("the client has not started");
    LoginComponent* login = _kivora.accountScreens()->loginComponent();
    login->setPhoneNumber(_phoneNumber);
    login->setPin(_pin);
    // Depends on the number and PIN set just above, so it must be asked after them.
    if (!login->sendRequestBtnEnabled())
        return QStringLiteral("the login screen does not accept ") + _phoneNumber;
    // Set before the request goes out, so that an answer arriving at once clears it and is not
    // overwritten.
    _signingIn = true;
    QPointer<Tour> self(this);
    QPointer<LoginComponent> screen(login);
    // The handler needs its own connection to disconnect itself, but that exists only once
    // connect() has returned; the shared holder is filled in afterwards.
    auto done = std::make_shared<QMetaObject::Connection>();
    *done = connect(login, &LoginComponent::currentStateChanged, this, [self, screen, done] {
        // State changes while the request is still under way are passed over; the first one after
        // it carries the result.
        if (!self || !screen || screen->connecting())
            return;
        QObject::disconnect(*done);
        self->_signingIn = false;
        // An empty error text means success. A failed sign-in is only logged; the step itself
        // still counts as settled.
        self->write(screen->errorMsgTxt().isEmpty()
                        ? QStringLiteral("     signed in")
                        : QStringLiteral("     sign-in failed: ") + screen->errorMsgTxt());
    });
    login->sendRequest();
    return QString();
}

// Turns a missed tap into the reason that runStep() logs for a skipped step.
QString Tour::tap(const QString& objectName) {
    return _input.tap(objectName) ? QString() : objectName + QStringLiteral(" is not on screen");
}

QString Tour::swipe(int direction) {
    const QQuickItem* content = _input.item(QStringLiteral("content"));
    if (!content)
        return QStringLiteral("no content area");
    // The drag runs from 30 percent of the width on one side of the middle to 30 percent on the
    // other. For a content 400 wide that is from 80 to 320, or 240 pixels, well above the 60 that
    // SwipeRecognizer asks of a slow drag at that width. Scene coordinates are needed because the
    // pointer events go to the window.
    const QPointF middle = content->mapToScene(QPointF(content->width() / 2, content->height() / 2));
    const QPointF reach(content->width() * 0.3, 0);
    if (direction > 0)
        _input.drag(middle - reach, middle + reach);
    else
        _input.drag(middle + reach, middle - reach);
    return QString();
}

void Tour::write(const QString& line) {
    _logText += line + QLatin1Char('\n');
    if (_logFile.isOpen()) {
        _logFile.write(line.toUtf8() + '\n');
        // Flushed line by line, so a run that is cut short leaves its log complete up to the last
        // line written.
        _logFile.flush();
    }
    QTextStream(stdout) << line << Qt::endl;
}
