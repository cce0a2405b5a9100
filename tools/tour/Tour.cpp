// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tour.h"

#include "AccessibleItems.h"
#include "AllDiscounts.h"
#include "ClientLaunch.h"
#include "DiscountFormats.h"
#include "DiscountScreens.h"
#include "GetUserDetails.h"
#include "Kivora.h"
#include "KivoraAppState.h"
#include "KivoraHomeView.h"
#include "KivoraWindow.h"
#include "Languages.h"
#include "NavigationButtonBar.h"
#include "ScreenHandle.h"
#include "ScreenList.h"
#include "SearchSortModule.h"
#include "SettingsComponent.h"
#include "TourOptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTemporaryDir>

// Drives the running client through a list of scripted input steps and records them in the tour
// folder as pictures, JSON dumps and log lines. run() prepares the storage, builds the client and
// turns finished() into the exit code. start() has script() build the list; then runStep(), poll()
// and finishStep() hand control round through timers until the list ends or an essential step
// fails. _account, chosen in the outcome of the start step, decides through taken() which later
// steps run, so the start step has to come before those.
const QString Tour::DEMO_PHONE_NUMBER = QStringLiteral("888123456");
const QString Tour::DEMO_PIN = QStringLiteral("1234");

namespace {
QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

int Tour::run(const TourOptions& options) {
    QDir dir(options.tourDir);
    // mkpath(".") makes the folder itself with any missing parents, and succeeds when it is
    // already there.
    if (!dir.mkpath(QStringLiteral("."))) {
        qCritical("kivora-tour: cannot make the tour folder %s", qPrintable(options.tourDir));
        return 1;
    }
    // Without --storage, a fresh folder: the tour starts as a first launch and leaves nothing.
    QTemporaryDir fresh;
    // A temporary folder that could not be made matters only when its path is going to be used.
    if (options.client.storageDir.isEmpty() && !fresh.isValid()) {
        qCritical("kivora-tour: no temporary folder for the tour's storage");
        return 1;
    }
    const QString storage = options.client.storageDir.isEmpty() ? fresh.path() : options.client.storageDir;
    // Declared after the temporary folder, so the client is destroyed before the folder it stores
    // its data in is removed. The Tour holds references to the client and its window, so it must
    // go before the launch.
    std::unique_ptr<ClientLaunch> launch;
    std::unique_ptr<Tour> tour;
    // Starts as a failure: leaving the event loop without finished() having been emitted gives 1.
    int exitCode = 1;
    // The callback captures locals of run() by reference, so it must not be called after run() has
    // returned.
    ClientLaunch::whenKeyed(storage, [&](const DatabaseKeying& keying) {
        launch = std::make_unique<ClientLaunch>(options.client, storage, keying);
        if (!launch->quickWindow()) {
            qCritical("kivora-tour: %s", qPrintable(launch->errorString()));
            QCoreApplication::exit(1);
            return;
        }
        launch->quickWindow()->show();
        launch->quickWindow()->requestActivate();
        tour = std::make_unique<Tour>(launch->kivora(), launch->window(), options, dir);
        QObject::connect(tour.get(), &Tour::finished, tour.get(), [&exitCode](int code) {
            exitCode = code;
            QCoreApplication::quit();
        });
        tour->start();
    });
    QCoreApplication::exec();
    tour.reset();
    return exitCode;
}

// Without options the demo member's number and PIN are used. _phoneGiven keeps whether a number
// was asked for, which _phoneNumber can no longer tell; chooseAccount() switches accounts only
// when one was.
Tour::Tour(Kivora& kivora, KivoraWindow& window, const TourOptions& options, const QDir& dir, QObject* parent)
    : QObject(parent)
    , _kivora(kivora)
    , _window(window)
    , _input(window.window())
    , _phoneNumber(options.phoneNumber.isEmpty() ? DEMO_PHONE_NUMBER : options.phoneNumber)
    , _pin(options.pin.isEmpty() ? DEMO_PIN : options.pin)
    , _phoneGiven(!options.phoneNumber.isEmpty())
    , _awaitPushSeconds(options.awaitPushSeconds)
    , _dir(dir)
    , _logFile(dir.filePath(QStringLiteral("tour.log"))) {
    // The first check comes one interval after a step's action, so what the action set off has had
    // a turn of the event loop by then.
    _poll.setInterval(20);
    connect(&_poll, &QTimer::timeout, this, &Tour::poll);
    // The tour walks on after the last back key instead of closing.
    connect(&_kivora, &Kivora::closeRequested, this, [this] { _closeRequested = true; });
    // Notes every push signal, whoever sent it. The push-opened step waits for the count to rise
    // above 0 and reads the components of the latest one.
    connect(_kivora.appState(), &KivoraAppState::pushNotificationSignal, this,
            [this](const QStringList& components) {
                ++_pushDispatched;
                _lastPushComponents = components;
            });
}

void Tour::start() {
    // Truncate starts a new log when the same folder is used again. Without a log no step is run
    // at all: finished(1) goes out at once.
    if (!_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qCritical("kivora-tour: cannot write %s", qPrintable(_logFile.fileName()));
        emit finished(1);
        return;
    }
    const QSize size = _window.window()->size();
    write(QStringLiteral("Kivora tour: window %1x%2, density class %3, server %4")
              .arg(size.width())
              .arg(size.height())
              .arg(_kivora.densityClass())
              .arg(_kivora.context().settings.serverEndpoint.toString()));
    // The whole list is built before the client is started, so nothing in it may depend on the
    // stored member yet. Such choices sit in lambdas that are asked when their step is reached.
    _steps = script();
    runStep();
}

// Returns the steps in the order they are walked. A step is filled in as name, description,
// action, until, cap, outcome and taken. A non-empty text from the action skips the step and is
// logged as the reason; until() is then polled for at most cap, and outcome() gives a line for the
// log. Steps build on the screen left by those before them, so moving one can break the ones after
// it.
QList<Tour::Step> Tour::script() {
    KivoraHomeView* view = _kivora.homeView();
    QList<Step> steps;
    // The action does nothing, so this picture shows the window before the next step calls
    // start().
    steps.append({QStringLiteral("splash"), QStringLiteral("the client is launched: the splash picture"),
                  [] { return QString(); }});
    // chooseAccount() is run as the outcome: after the splash has gone, when the stored member can
    // be read, and before the next step's taken() asks for _account.
    steps.append({QStringLiteral("start"),
                  QStringLiteral("start-up: language texts, login check, start-up decision"),
                  [this] {
                      _kivora.start();
                      return QString();
                  },
                  [this] { return !_kivora.splashVisible(); }, std::chrono::seconds(90),
                  [this] { return chooseAccount(); }});
    appendVisitorSteps(steps);
    appendSwitchSteps(steps);
    // Being on the login screen still, after the request has ended, is what counts as a failed
    // sign-in. The step's until() waits only for the request to end and says nothing about
    // success.
    const auto signInFailed = [view] { return view->currentState() == KivoraHomeView::LOGIN_STATE; };
    Step signInStep{QStringLiteral("sign-in"),
                    QStringLiteral("sign in as ") + _phoneNumber,
                    [this] { return signIn(); },
                    [this] { return !_kivora.accountScreens()->loginComponent()->connecting(); },
                    std::chrono::seconds(90),
                    [this, view, signInFailed]() -> QString {
                        if (signInFailed())
                            return QStringLiteral("sign-in failed: ") + view->loginComponent()->errorMsgTxt();
                        return _account == Account::Switch ? QStringLiteral("signed in: the account switched")
                                                           : QStringLiteral("signed in");
                    },
                    [this] { return _account != Account::Stored; }};
    // Every later step is a member's: without the sign-in there is nothing left to walk.
    signInStep.failed = signInFailed;
    // An essential step ends the tour in three cases: its action is skipped, its wait runs out, or
    // failed() is true afterwards.
    signInStep.essential = true;
    steps.append(signInStep);
    // The tab number is captured by value, because the loop is long over when the action runs.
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
    // The back key is pressed in different forms over the tour: Escape, Alt+Left here, and the
    // mouse's back button in back-from-detail.
    steps.append({QStringLiteral("back-from-login"), QStringLiteral("press the back key (Alt+Left)"), [this] {
                      _input.key(Qt::Key_Left, Qt::AltModifier);
                      return QString();
                  }});
    steps.append({QStringLiteral("settings-again"), QStringLiteral("tap the settings button"),
                  [this] { return tap(QStringLiteral("settingsButton")); }});
    steps.append({QStringLiteral("swipe-closes-settings"),
                  QStringLiteral("swipe rightwards over the settings screen"), [this] { return swipe(1); }});
    // The row is looked up before the tap so that an empty list is logged as such, and not as a
    // missing "card".
    const auto tapFirstDiscount = [this] {
        if (!_input.item(QStringLiteral("card"), QStringLiteral("allDiscountsPlace")))
            return QStringLiteral("no discount row on screen");
        return tap(QStringLiteral("card"), QStringLiteral("allDiscountsPlace"));
    };
    // The screen on top is the last entry of the history. The check for an empty list comes first
    // because last() must not be called on one.
    const auto detailOpen = [view] {
        const QStringList history = view->historyNames();
        return !history.isEmpty() && history.last() == QStringLiteral("DetailedDiscount");
    };
    steps.append({QStringLiteral("detail"), QStringLiteral("tap the first discount of the list"),
                  tapFirstDiscount, detailOpen});
    // The check comes first because, with no detail open, the back button would act on whatever
    // screen is in front and the following steps would start from the wrong place.
    steps.append({QStringLiteral("back-from-detail"),
                  QStringLiteral("press the back key (the mouse's back button)"), [this, detailOpen] {
                      if (!detailOpen())
                          return QStringLiteral("the detail is not open");
                      _input.backButton();
                      return QString();
                  }});
    // The arrow in the action bar goes back as the key does.
    steps.append({QStringLiteral("detail-again"), QStringLiteral("tap the first discount of the list again"),
                  tapFirstDiscount, detailOpen});
    // Arrived when some other screen is last in the history; an empty history does not count as
    // having gone back.
    steps.append({QStringLiteral("back-arrow"), QStringLiteral("tap the back arrow"),
                  [this] { return tap(QStringLiteral("backArrow")); },
                  [view] {
                      const QStringList history = view->historyNames();
                      return !history.isEmpty() && history.last() != QStringLiteral("DetailedDiscount");
                  }});
    appendSearchAndSortSteps(steps);
    appendSettingsSaveSteps(steps);
    appendPushSteps(steps);
    // Steps added here, after the others, leave the earlier pictures' numbers as they were.
    appendMemberCardSteps(steps);
    appendOpenedOverlaySteps(steps);
    steps.append(
        {QStringLiteral("back-to-close"), QStringLiteral("press the back key on the last entry"),
         [this, view] {
             // The key asks the client to close only from the last entry. With more entries it
             // would just go back one, and the step would wait for _closeRequested until its cap.
             if (view->historyManagement().size() != 1)
                 return QStringLiteral("the history holds %1 entries").arg(view->historyManagement().size());
             _input.key(Qt::Key_Escape);
             return QString();
         },
         [this] { return _closeRequested; }});
    return steps;
}

// Every overlay the list of screens says a view opens: a tap on its control (named "open" and
// the screen's name), then the back key.
void Tour::appendOpenedOverlaySteps(QList<Step>& steps) {
    KivoraHomeView* view = _kivora.homeView();
    for (const ScreenEntry& entry : ScreenList::client()) {
        if (entry.opener != ScreenEntry::Opener::Open)
            continue;
        // Copied into the lambdas below, which run long after this loop has ended.
        const QString name = entry.name;
        const auto onTop = [view, name] {
            const QStringList history = view->historyNames();
            return !history.isEmpty() && history.last() == name;
        };
        // For an entry named X this taps the control openX and waits until X is last in the
        // history. A missing or disabled control skips the step, and back-from-X then skips as
        // well because X is not on top.
        steps.append({QStringLiteral("open-") + name, QStringLiteral("tap the control that opens ") + name,
                      [this, name] { return tap(QStringLiteral("open") + name); }, onTop});
        steps.append({QStringLiteral("back-from-") + name, QStringLiteral("press the back key (Escape)"),
                      [this, name, onTop]() -> QString {
                          if (!onTop())
                              return name + QStringLiteral(" is not open");
                          _input.key(Qt::Key_Escape);
                          return QString();
                      },
                      [onTop] { return !onTop(); }});
    }
}

// The member card from the action bar, then back to the list.
void Tour::appendMemberCardSteps(QList<Step>& steps) {
    KivoraHomeView* view = _kivora.homeView();
    const auto cardOnTop = [view] {
        const QStringList history = view->historyNames();
        return !history.isEmpty() && history.last() == QStringLiteral("MemberCard");
    };
    steps.append({QStringLiteral("member-card"), QStringLiteral("tap the member card button"),
                  [this] { return tap(QStringLiteral("memberCardButton")); }, cardOnTop});
    steps.append(
        {QStringLiteral("back-from-card"), QStringLiteral("press the back key (Escape)"), [this, cardOnTop] {
             if (!cardOnTop())
                 return QStringLiteral("the member card is not open");
             _input.key(Qt::Key_Escape);
             return QString();
         }});
    // The first discount of the list that ends soon, scrolled to the top, with its mark.
    steps.append(
        {QStringLiteral("ending-soon"),
         QStringLiteral("scroll the list to the first discount that ends within three days"), [this] {
             // Held as a copy, so the iterator found below stays valid while the list item is
             // looked up. Its distance from the beginning is the index given to the list: the
             // third row gives 2. That holds as long as the list shows these rows in this order.
             const DiscountRows rows = _kivora.discountScreens()->allDiscounts()->rows();
             const QDate today = _kivora.context().now().date();
             const auto soon = std::find_if(rows.cbegin(), rows.cend(), [&today](const DiscountRow& row) {
                 return DiscountFormats::endsSoon(row.endDate, row.infinite, today);
             });
             QQuickItem* list = _input.item(QStringLiteral("allDiscountsList"));
             // Both are needed: the end iterator would give an index one past the last row, and
             // there must be a list to call the method on.
             if (soon == rows.cend() || !list)
                 return QStringLiteral("no discount on screen ends within three days");
             // 1: ListView.Beginning
             QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, int(soon - rows.cbegin())),
                                       Q_ARG(int, 1));
             return QString();
         }});
}

// A visitor skips the sign-in: the public catalogue arrives, the personal tabs invite to sign
// in, and the log-out button leads to the login screen, where the tour signs in.
void Tour::appendVisitorSteps(QList<Step>& steps) {
    KivoraHomeView* view = _kivora.homeView();
    // The wait ends when the state is no longer UPLOADING_DATA. Only SETTINGS_STATE is then logged
    // as browsing; any other state is logged as a failed download with the login form's error
    // text. The step is not essential, so the tour goes on either way.
    steps.append({QStringLiteral("visitor"), QStringLiteral("skip the sign-in with the logo button"),
                  [this, view] {
                      if (view->currentState() != KivoraHomeView::LOGIN_STATE)
                          return QStringLiteral("the login screen is not shown (a member is stored)");
                      return tap(QStringLiteral("logoButton"));
                  },
                  [view] { return view->currentState() != KivoraHomeView::UPLOADING_DATA; },
                  std::chrono::seconds(90),
                  [view]() -> QString {
                      return view->currentState() == KivoraHomeView::SETTINGS_STATE
                                 ? QStringLiteral("browsing as a visitor")
                                 : QStringLiteral("catalogue download failed: ") +
                                       view->loginComponent()->errorMsgTxt();
                  }});
    for (int tab : {1, 2})
        steps.append({QStringLiteral("visitor-tab-%1").arg(tab),
                      QStringLiteral("tap tab %1 as a visitor").arg(tab),
                      [this, tab] { return tap(QStringLiteral("tabButton%1").arg(tab)); }});
    steps.append({QStringLiteral("visitor-logo"), QStringLiteral("tap the logo button"),
                  [this] { return tap(QStringLiteral("logoButton")); }});
    steps.append({QStringLiteral("visitor-to-login"), QStringLiteral("tap the log-out button as a visitor"),
                  [this] { return tap(QStringLiteral("logoutButton")); }});
    // Must match the steps appended above: visitor, two tabs, visitor-logo and visitor-to-login
    // make 1 + 2 + 1 + 1 = 5. With a sixth step and the number left at 5, the loop would miss the
    // first one, and visitor would lose its first-launch condition.
    const qsizetype visitorSteps = 5;
    for (qsizetype i = steps.size() - visitorSteps; i < steps.size(); ++i)
        steps[i].taken = [this] { return _account == Account::FirstLaunch; };
}

// Another member is stored: the settings screen's log-out button leads to the login form,
// where the tour signs in as the member --phone names.
void Tour::appendSwitchSteps(QList<Step>& steps) {
    // Asked when a step is reached and not now: _account has not been chosen yet while the script
    // is being built.
    const auto switching = [this] { return _account == Account::Switch; };
    // A named Step lets taken be set on its own, without spelling out the until, cap and outcome
    // that come before it.
    Step settings{QStringLiteral("switch-settings"), QStringLiteral("tap the settings button"),
                  [this] { return tap(QStringLiteral("settingsButton")); }};
    settings.taken = switching;
    steps.append(settings);
    // Waits for the login screen, because the sign-in step that follows is skipped on any other,
    // and a skipped sign-in ends the tour.
    Step logout{QStringLiteral("switch-logout"),
                QStringLiteral("tap the log-out button to change the member"),
                [this] { return tap(QStringLiteral("logoutButton")); },
                [this] { return _kivora.homeView()->currentState() == KivoraHomeView::LOGIN_STATE; }};
    logout.taken = switching;
    steps.append(logout);
}

// Which member the storage folder holds decides how the tour gets to the lists.
QString Tour::chooseAccount() {
    if (!_kivora.appState()->isUserLogIn()) {
        _account = Account::FirstLaunch;
        return QStringLiteral("no member stored: a first launch");
    }
    QString stored;
    // stored is read straight after this, so the code relies on the callback having run by the
    // time the call returns. Were it still empty, any number given with --phone would look like
    // another member.
    GetUserDetails(_kivora.context(), [&stored](const QVariantMap& details) {
        stored = details.value(QStringLiteral("old_phone_number")).toString();
    });
    // The login form sends the last 9 characters of a number, so "+359…" and "…" are one member.
    if (_phoneGiven && stored.right(9) != _phoneNumber.right(9)) {
        // A stored 888123456 and a given +359888123456 both end in 888123456, so they do not lead
        // here. Without --phone the stored member is kept, whoever it is.
        _account = Account::Switch;
        return QStringLiteral("another member stored: the tour switches the account (the settings' "
                              "log-out, then the login form)");
    }
    // With this value the visitor, switch and sign-in steps are all passed over, and the tour goes
    // straight on to the tabs.
    _account = Account::Stored;
    return QStringLiteral("the member is stored: the start-up update refreshed the data, no sign-in");
}

// A search in Latin letters for a Cyrillic title, then every sort order of the panel.
void Tour::appendSearchAndSortSteps(QList<Step>& steps) {
    SearchSortModule* panel = _kivora.discountScreens()->allDiscounts()->searchSortModule();
    const auto count = [this] {
        return QStringLiteral("%1 discounts shown").arg(_kivora.discountScreens()->allDiscounts()->count());
    };
    // until() is simply true here, so the step ends as soon as settled() holds. The number of rows
    // is logged but not checked.
    steps.append({QStringLiteral("search"), QStringLiteral("type \"hobit\" into the search field"),
                  [this] {
                      // A reason from tap() is passed on before anything is typed; otherwise the
                      // letters would go to whatever has the focus.
                      if (const QString skipped =
                              tap(QStringLiteral("searchField"), QStringLiteral("allDiscountsPlace"));
                          !skipped.isEmpty())
                          return skipped;
                      _input.type(QStringLiteral("hobit"));
                      return QString();
                  },
                  [] { return true; }, std::chrono::seconds(10), count});
    steps.append({QStringLiteral("search-cleared"), QStringLiteral("erase the search text"),
                  [this, panel] {
                      // One Backspace for each character in the field, 5 for "hobit". The length
                      // is read once, so it does not matter that the text shrinks while the keys
                      // arrive. The keys rely on the focus the search step gave the field.
                      for (qsizetype i = panel->searchText().size(); i > 0; --i)
                          _input.key(Qt::Key_Backspace);
                      return QString();
                  },
                  [] { return true; }, std::chrono::seconds(10), count});
    // A search that finds nothing says so; the clear button empties the field.
    steps.append({QStringLiteral("search-nothing"), QStringLiteral("type \"qqq\" into the search field"),
                  [this] {
                      if (const QString skipped =
                              tap(QStringLiteral("searchField"), QStringLiteral("allDiscountsPlace"));
                          !skipped.isEmpty())
                          return skipped;
                      _input.type(QStringLiteral("qqq"));
                      return QString();
                  },
                  [panel] { return panel->noResultsShown(); }, std::chrono::seconds(10), count});
    steps.append({QStringLiteral("search-clear-button"),
                  QStringLiteral("tap the clear button of the search field"),
                  [this] { return tap(QStringLiteral("clearSearch"), QStringLiteral("allDiscountsPlace")); },
                  [panel] { return panel->searchText().isEmpty(); }, std::chrono::seconds(10), count});
    steps.append(
        {QStringLiteral("sort-options"), QStringLiteral("open the sort options"),
         [this] { return tap(QStringLiteral("openListGroup"), QStringLiteral("allDiscountsPlace")); },
         [panel] { return panel->optionsOpen(); }});
    // Price twice: the second tap turns the order round.
    const QList<std::pair<int, QString>> sorts{
        {2, QStringLiteral("price")},  {2, QStringLiteral("price-again")}, {0, QStringLiteral("title")},
        {1, QStringLiteral("author")}, {3, QStringLiteral("discount")},    {4, QStringLiteral("date")}};
    // Option 2 is listed twice, and the separate names keep its two pictures apart. The first
    // round finds the options still open from the sort-options step.
    for (const auto& [option, name] : sorts)
        steps.append(
            {QStringLiteral("sort-") + name, QStringLiteral("choose sort option %1").arg(option),
             [this, panel, option] {
                 // A choice closes the options, as the wait below requires, so each later round
                 // has to open them again before it can tap.
                 if (!panel->optionsOpen()) {
                     if (const QString skipped =
                             tap(QStringLiteral("openListGroup"), QStringLiteral("allDiscountsPlace"));
                         !skipped.isEmpty())
                         return skipped;
                 }
                 // Opening and choosing happen in one action with no poll between them, so the
                 // option must be on screen as soon as the button has been tapped; if it is not,
                 // tap() skips the step.
                 return tap(QStringLiteral("sortOption%1").arg(option), QStringLiteral("allDiscountsPlace"));
             },
             [panel, option] { return !panel->optionsOpen() && panel->selectedOption() == option; }});
    // The chosen option shows orange with its arrow; the button closes the list again.
    steps.append(
        {QStringLiteral("sort-options-chosen"), QStringLiteral("open the sort options again"),
         [this] { return tap(QStringLiteral("openListGroup"), QStringLiteral("allDiscountsPlace")); },
         [panel] { return panel->optionsOpen(); }});
    steps.append(
        {QStringLiteral("sort-options-closed"), QStringLiteral("close the sort options"),
         [this] { return tap(QStringLiteral("openListGroup"), QStringLiteral("allDiscountsPlace")); },
         [panel] { return !panel->optionsOpen(); }});
}

// The settings screen's save: a changed detail goes to the server and the screen closes.
void Tour::appendSettingsSaveSteps(QList<Step>& steps) {
    KivoraHomeView* view = _kivora.homeView();
    SettingsComponent* settings = _kivora.accountScreens()->settingsComponent();
    steps.append({QStringLiteral("settings-edit"), QStringLiteral("open the settings"),
                  [this] { return tap(QStringLiteral("settingsButton")); }});
    steps.append(
        {QStringLiteral("settings-gender"), QStringLiteral("choose the other gender"), [this, settings] {
             // Always a change, however often the tour runs against one server.
             return tap(settings->genderMale() ? QStringLiteral("gender_f") : QStringLiteral("gender_m"),
                        QStringLiteral("settingsComponentPlace"));
         }});
    // Both the end of the request and the return to COMMON_STATE are awaited. If the save ends
    // with the settings still open, the step runs to its cap of 90 seconds, counts as failed, and
    // logs the error text when one is shown.
    steps.append({QStringLiteral("settings-save"), QStringLiteral("tap the save button"),
                  [this] { return tap(QStringLiteral("updateUserDetailstBtn")); },
                  [view, settings] {
                      return !settings->saving() && view->currentState() == KivoraHomeView::COMMON_STATE;
                  },
                  std::chrono::seconds(90),
                  [settings]() -> QString {
                      if (settings->errorLabelShown())
                          return QStringLiteral("not saved: ") + settings->errorText();
                      return settings->genderMale() ? QStringLiteral("saved: male")
                                                    : QStringLiteral("saved: female");
                  }});
    steps.append({QStringLiteral("settings-reopened"), QStringLiteral("open the settings again"),
                  [this] { return tap(QStringLiteral("settingsButton")); }});
    steps.append({QStringLiteral("settings-cancel"), QStringLiteral("tap the cancel button"),
                  [this] { return tap(QStringLiteral("cancelUserDetailsBtn")); }});
}

// A push message for a stored personal discount, opened while the client is in the
// background: the personal tab slides in, then the discount's detail.
// With --await-push the message is a real one, through the push channel.
void Tour::appendPushSteps(QList<Step>& steps) {
    KivoraHomeView* view = _kivora.homeView();
    // Tests whether a number of seconds was given, not its value: 0 would choose the awaited steps
    // too.
    if (_awaitPushSeconds)
        appendAwaitedPushSteps(steps);
    else
        steps.append({QStringLiteral("push-detail"),
                      QStringLiteral("open a push message for a personal discount from the background"),
                      [this] {
                          const DiscountRows& rows = _kivora.discountScreens()->smsDiscounts()->currentRows();
                          // front() needs at least one row; without any, the step is skipped and
                          // the tour goes on.
                          if (rows.empty())
                              return QStringLiteral("no personal discount stored");
                          const DiscountRow& row = rows.front();
                          const QVariantMap detail{
                              {QStringLiteral("discounts_db"), QStringLiteral("personal_discounts")},
                              {QStringLiteral("discount_id"), row.discountId},
                              {QStringLiteral("merchant_item_id"), row.merchantItemId}};
                          // The order matters: the signal has to go out between Inactive and
                          // Active, so that the client takes the message while in the background.
                          // Active afterwards puts it in the foreground for the steps that follow.
                          _kivora.appState(Qt::ApplicationInactive);
                          emit _kivora.appState()->pushNotificationSignal(
                              {QStringLiteral("personal_discounts"), QStringLiteral("DETAIL")}, detail);
                          _kivora.appState(Qt::ApplicationActive);
                          return QString();
                      },
                      [view] {
                          const QStringList history = view->historyNames();
                          return !history.isEmpty() && history.last() == QStringLiteral("DetailedDiscount");
                      },
                      std::chrono::seconds(90),
                      [] {
                          return QStringLiteral(
                              "push message: dispatched by the tour itself (personal_discounts, DETAIL)");
                      }});
    steps.append(
        {QStringLiteral("back-from-push-detail"), QStringLiteral("press the back key (Escape)"), [this] {
             _input.key(Qt::Key_Escape);
             return QString();
         }});
    steps.append({QStringLiteral("logo-after-push"), QStringLiteral("tap the logo button"),
                  [this] { return tap(QStringLiteral("logoButton")); }});
}

// A real message through the push channel (kivora-server --push), arriving while the client
// is in the background; the user then opens it.
void Tour::appendAwaitedPushSteps(QList<Step>& steps) {
    KivoraHomeView* view = _kivora.homeView();
    // The caller has checked that a value is there; this must not be reached without one.
    const int seconds = *_awaitPushSeconds;
    // The cap is the time the user gave. If no message comes, the wait runs out and the tour
    // counts as failed, though it goes on, and push-opened is skipped.
    steps.append({QStringLiteral("push-wait"),
                  QStringLiteral("wait up to %1 s in the background for a push message "
                                 "(kivora-server --data DIR --push TEXT)")
                      .arg(seconds),
                  [this] {
                      _kivora.appState(Qt::ApplicationInactive);
                      return QString();
                  },
                  [this] { return _kivora.pushNotifications()->pushNotificationReceived(); },
                  std::chrono::seconds(seconds),
                  [this] {
                      return _kivora.pushNotifications()->pushNotificationReceived()
                                 ? QStringLiteral("push message: received through the push channel")
                                 : QStringLiteral("push message: none arrived in time");
                  }});
    steps.append({QStringLiteral("push-opened"), QStringLiteral("open the push message"),
                  [this] {
                      if (!_kivora.pushNotifications()->pushNotificationReceived())
                          return QStringLiteral("no push message arrived");
                      // The message is raised before the client becomes active, so it is taken up
                      // as one opened from the background.
                      _kivora.invokeEvent()->raise();
                      _kivora.appState(Qt::ApplicationActive);
                      return QString();
                  },
                  [this, view] {
                      // A push signal must have been seen. The detail has to be on top only if the
                      // message's components name DETAIL; a message without it is done once
                      // dispatched.
                      const QStringList history = view->historyNames();
                      return _pushDispatched > 0 && !history.isEmpty() &&
                             (!_lastPushComponents.contains(QStringLiteral("DETAIL")) ||
                              history.last() == QStringLiteral("DetailedDiscount"));
                  },
                  std::chrono::seconds(90),
                  [this]() -> QString {
                      return QStringLiteral("push message opened: ") +
                             _lastPushComponents.join(QStringLiteral(", "));
                  }});
}

// Moves on to the next step and starts it. _current is raised first, so passing over a step takes
// no more than calling this again.
void Tour::runStep() {
    ++_current;
    if (_current >= _steps.size()) {
        // The exit code is 1 if a wait ran out or a file could not be written. A skipped step does
        // not set _failed, so a tour with skips can still end with 0.
        write(_failed ? QStringLiteral("Tour finished with steps that did not settle.")
                      : QStringLiteral("Tour finished."));
        _logFile.close();
        emit finished(_failed ? 1 : 0);
        return;
    }
    const Step& step = _steps.at(_current);
    // A step that is not taken gets no number and no log line, so a step's number depends on the
    // account the tour started with.
    if (!step.taken()) {
        // Going through a zero timer instead of calling directly keeps a row of passed-over steps
        // from nesting, and lets the event loop run between them.
        QTimer::singleShot(0, this, &Tour::runStep);
        return;
    }
    // Counted before the action runs: a step skipped by its action still uses up its number, which
    // leaves a gap in the pictures but keeps them in line with the log.
    ++_pictures;
    write(QStringLiteral("[%1] %2: %3")
              .arg(_pictures, 2, 10, QLatin1Char('0'))
              .arg(step.name, step.description));
    const QString skipped = step.action();
    if (!skipped.isEmpty()) {
        write(QStringLiteral("     skipped: ") + skipped);
        if (step.essential) {
            stop();
            return;
        }
        QTimer::singleShot(0, this, &Tour::runStep);
        return;
    }
    // The cap is measured from after the action, with a clock that changes of the system time do
    // not move.
    _stepStarted = std::chrono::steady_clock::now();
    _poll.start();
}

void Tour::poll() {
    const Step& step = _steps.at(_current);
    // Both must hold at the same tick: until() alone can be true while a screen is still sliding
    // in, and settled() alone says nothing about what the step was meant to reach.
    if (settled() && step.until()) {
        finishStep(true);
        return;
    }
    // Looked at only after the test above, so a step that gets there late but before this check
    // still passes.
    if (std::chrono::steady_clock::now() - _stepStarted > step.cap)
        finishStep(false);
}

void Tour::finishStep(bool settledInTime) {
    // Stopped before anything else, so that no further tick can finish the same step twice.
    _poll.stop();
    const Step& step = _steps.at(_current);
    // Running out of time is noted and the rest goes on as usual, so the outcome, picture and dump
    // show where the step got stuck. The cap counts milliseconds: 90 seconds is 90000 and is
    // logged as 90.
    if (!settledInTime) {
        _failed = true;
        write(QStringLiteral("     gave up waiting after %1 s").arg(step.cap.count() / 1000.0));
    }
    if (const QString outcome = step.outcome(); !outcome.isEmpty())
        write(QStringLiteral("     ") + outcome);
    // The number is padded to two digits so that the files sort in the order of the tour: picture
    // 7 of step tab-1 is 07-tab-1.png, and its dump is 07-tab-1.json.
    const QString name = QStringLiteral("%1-%2.png").arg(_pictures, 2, 10, QLatin1Char('0')).arg(step.name);
    const QImage picture = _window.window()->grabWindow();
    if (picture.isNull() || !picture.save(_dir.filePath(name))) {
        _failed = true;
        write(QStringLiteral("     could not write ") + name);
    }
    // What a screen reader would find on that picture, beside it.
    const QString items = QFileInfo(name).completeBaseName() + QStringLiteral(".json");
    QFile dump(_dir.filePath(items));
    // A file that does not open is not written to, as the second test is then not reached; write()
    // returns a negative number on an error. Either way the tour goes on and ends with exit code
    // 1.
    if (!dump.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        dump.write(QJsonDocument(AccessibleItems::of(_window.window()).toJson()).toJson()) < 0) {
        _failed = true;
        write(QStringLiteral("     could not write ") + items);
    }
    write(QStringLiteral("     ") + stateLine());
    write(QStringLiteral("     picture: ") + name);
    // Comes after the picture and the state have been written, so a failed sign-in is still on
    // record when the tour stops. failed() is asked only for essential steps.
    if (step.essential && (!settledInTime || step.failed())) {
        stop();
        return;
    }
    QTimer::singleShot(0, this, &Tour::runStep);
}

// Ends the tour early, always with 1. No timer is left running: finishStep() has stopped the poll,
// and a skipped step never started it. The log is closed before finished() goes out, because the
// receiver quits the application.
void Tour::stop() {
    write(QStringLiteral("Tour stopped: the %1 step did not succeed.").arg(_steps.at(_current).name));
    _logFile.close();
    emit finished(1);
}

bool Tour::settled() const {
    // Cheap checks first; the walk through all the items is made only when the client is neither
    // busy nor sliding.
    if (_kivora.busy() || _kivora.homeView()->isSliding() || picturesLoading(_window.window()->contentItem()))
        return false;
    // No language object at all counts as nothing to wait for.
    return !_kivora.lang() || !_kivora.lang()->loading();
}

// Pictures load in the background: a step's picture waits for those on screen.
bool Tour::picturesLoading(const QQuickItem* item) {
    // An invisible item ends the search for its whole branch, so pictures on hidden screens hold
    // nothing up.
    if (!item->isVisible())
        return false;
    // Image.Loading
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QQuickItem* child) { return picturesLoading(child); });
}

QString Tour::stateLine() const {
    const KivoraHomeView* view = _kivora.homeView();
    const KivoraAppState* app = _kivora.appState();
    QStringList ring;
    for (int position = 0; position < 3; ++position) {
        // A negative tab means none at that position and is written as a question mark; it must
        // not be passed on to tab().
        const int tab = view->tabAtPosition(position);
        ring << QStringLiteral("%1:%2").arg(position).arg(tab >= 0 ? view->tab(tab)->name()
                                                                   : QStringLiteral("?"));
    }
    QStringList screens;
    for (const ScreenHandle* screen : view->screens())
        screens << QStringLiteral("%1(x=%2 z=%3%4)")
                       .arg(screen->name())
                       .arg(screen->x())
                       .arg(screen->z())
                       .arg(screen->isVisible() ? QStringLiteral(" shown") : QString());
    // Each arg() call fills the lowest placeholders still left, so the calls have to keep this
    // order: two texts for %1 and %2, the selected index for %3, then six texts for %4 to %9.
    return QStringLiteral("state=%1 history=[%2] tab=%3 ring=[%4]\n     screens: %5\n"
                          "     isUserLogIn=%6 isTheFirstTimeAppOpened=%7 isAppInForeground=%8 error=\"%9\"")
        .arg(view->currentState(), view->historyNames().join(QStringLiteral(", ")))
        .arg(view->navigationButtonBar()->selectedIndex())
        .arg(ring.join(QLatin1Char(' ')), screens.join(QLatin1Char(' ')), boolText(app->isUserLogIn()),
             boolText(app->isTheFirstTimeAppOpened()), boolText(app->isAppInForeground()),
             view->loginComponent()->errorMsgTxt());
}

// Types the phone number and the PIN into the login screen's form and presses connect.
QString Tour::signIn() {
    if (_kivora.homeView()->currentState() != KivoraHomeView::LOGIN_STATE)
        return QStringLiteral("the login screen is not shown (a member is stored)");
    // The tap gives the field the focus that the typing needs. If it cannot be tapped, the sign-in
    // ends here, before its text lands in the field filled last.
    for (const auto& [field, text] :
         {std::pair{QStringLiteral("phone_number"), _phoneNumber}, std::pair{QStringLiteral("pin"), _pin}}) {
        if (const QString skipped = tap(field); !skipped.isEmpty())
            return skipped;
        _input.type(text);
    }
    // An empty text only says that the button was tapped; whether the sign-in worked is found out
    // by the step once the request has ended.
    return tap(QStringLiteral("sendRequestBtn"));
}

// A control the user could not use now (disabled, or under a disabled parent) is a step that
// cannot be taken: said at once, instead of waiting for what the tap would have started.
QString Tour::tap(const QString& objectName, const QString& within) {
    // The lookup is made first so that a missing control comes back as a reason for the log. With
    // within given, the item is looked for in that place.
    const QQuickItem* target = _input.item(objectName, within);
    if (!target)
        return objectName + QStringLiteral(" is not on screen");
    if (!target->isEnabled())
        return objectName + QStringLiteral(" is disabled");
    // Returning an empty text means the tap was sent, not that it had an effect; a step that cares
    // has to check that in its until().
    _input.tap(objectName, within);
    return QString();
}

QString Tour::swipe(int direction) {
    const QQuickItem* content = _input.item(QStringLiteral("content"));
    if (!content)
        return QStringLiteral("no content area");
    // Low on the screen, below the forms' inputs, which keep a drag to select text.
    const QPointF middle = content->mapToScene(QPointF(content->width() / 2, content->height() * 0.92));
    // Content 400 wide and 800 high at the window's corner gives a middle of (200, 736) and a
    // reach of 120, so a rightward swipe runs from x 80 to 320, six tenths of the width.
    const QPointF reach(content->width() * 0.3, 0);
    // Only the sign counts: any positive number swipes rightwards, and 0 or less leftwards.
    if (direction > 0)
        _input.drag(middle - reach, middle + reach);
    else
        _input.drag(middle + reach, middle - reach);
    return QString();
}

void Tour::write(const QString& line) {
    _logText += line + QLatin1Char('\n');
    // The line goes into _logText and to standard output even when the file is not open. The flush
    // after each line keeps the log complete up to the last step if the process ends abruptly.
    if (_logFile.isOpen()) {
        _logFile.write(line.toUtf8() + '\n');
        _logFile.flush();
    }
    QTextStream(stdout) << line << Qt::endl;
}
