// SPDX-License-Identifier: GPL-3.0-or-later
#include "Kivora.h"

#include "ScreenReads.h"

#include "AppMain.h"
#include "BackKeyFilter.h"
#include "CoveredTabFilter.h"
#include "DensityPictures.h"
#include "DeviceSizes.h"
#include "HomeViewServices.h"
#include "IsUserLogIn.h"
#include "KivoraAppState.h"
#include "KivoraHomeView.h"
#include "KivoraLog.h"
#include "Languages.h"
#include "NoUserData.h"
#include "OwnerOnly.h"
#include "PinnedNetworkAccess.h"
#include "ScreenReads.h"
#include "SwipeRecognizer.h"
#include "SyncWorker.h"
#include "UiTexts.h"

#include <QDir>
#include <QGuiApplication>
#include <QThreadPool>
#include <QWindow>

Kivora::Kivora(const KivoraSetup& setup, QObject* parent)
    : QObject(parent)
    , _densityClass(setup.densityClass)
    , _appState(std::make_unique<KivoraAppState>())
    , _texts(std::make_unique<UiTexts>())
    , _deviceSizes(std::make_unique<DeviceSizes>())
    , _scale(std::make_unique<DisplayScale>(setup.densityClass))
    , _controlNames(std::make_unique<ControlNames>(_texts.get())) {
    _context.settings = setup.settings;
    _context.paths = setup.paths;
    _context.keying = setup.keying;
    // First: it decodes beside the stored lists' read.
    _splashPicture = std::make_unique<SplashPicture>(
        setup.paths.applicationDir.isEmpty()
            ? QString()
            : QDir(setup.paths.applicationDir).absoluteFilePath(DensityPictures::splash()));
    // Files left readable by others by an older version are closed off, away from the
    // interface thread: the folder may hold thousands of pictures.
    if (const QString storage = setup.paths.storageDir; !storage.isEmpty())
        QThreadPool::globalInstance()->start([storage] { OwnerOnly::restrictTree(storage); });
    _context.timeouts = setup.timeouts;
    if (!setup.network)
        _ownNetwork = std::make_unique<PinnedNetworkAccess>(setup.settings.tlsPins);
    _context.network = setup.network ? setup.network : _ownNetwork.get();
    _context.server = setup.server ? setup.server : &_channelApi;
    _syncWorker = std::make_unique<SyncWorker>();
    _context.syncWorker = _syncWorker.get();

    // With a window, read when the client starts (under the splash) rather than while it is built.
    _freshness = std::make_unique<DataFreshness>(
        _context, _texts.get(),
        setup.readHiddenListsOnFirstUse ? DataFreshness::FirstRead::Later : DataFreshness::FirstRead::Now);
    _theme = std::make_unique<ThemeChoice>(
        setup.paths.storageDir.isEmpty()
            ? QString()
            : QDir(setup.paths.storageDir).filePath(QStringLiteral("settings.ini")),
        _texts.get());
    if (setup.theme)
        _theme->override(*setup.theme);

    _pushExtension = std::make_unique<DesktopPushExtension>(_context);
    _invoke = std::make_unique<InvokeEvent>();
    connect(_invoke.get(), &InvokeEvent::notificationRequested, this, &Kivora::notifyMessage);
    connect(_invoke.get(), &InvokeEvent::notificationDone, this, [this] {
        if (_notifications)
            _notifications->close();
    });
    _pushNotifications = std::make_unique<PushNotifications>(_context, *_pushExtension, *_invoke);
    connect(_pushNotifications.get(), &PushNotifications::pushNotificationSignal, _appState.get(),
            &KivoraAppState::pushNotificationSignal);

    _homeView = std::make_unique<KivoraHomeView>(*_appState, _texts.get(), services(), _context.timeouts);
    _homeView->setDensityClass(_densityClass);
    // The arrow goes back as the back key does.
    _backArrow = std::make_unique<BackArrow>(_homeView.get(), [this] { backKeyPressedHandler(false); });
    // The screens' view models: the lists read what is stored as soon as they exist (those
    // not on view, if so set up, when first wanted).
    for (ScreenHandle* screen : _homeView->screens())
        screen->setFirstReadWhenWanted(setup.readHiddenListsOnFirstUse && screen->entry()->firstReadOnUse);
    _discountScreens = std::make_unique<DiscountScreens>(
        _context, *_appState, _texts.get(), _deviceSizes.get(), _homeView.get(), setup.firstListAhead);
    QPointer<PushNotifications> push(_pushNotifications.get());
    _accountScreens = std::make_unique<AccountScreens>(_context, *_appState, _texts.get(), _deviceSizes.get(),
                                                       _homeView.get(), [push] {
                                                           if (push)
                                                               push->registerForPushNotification();
                                                       });
    // A reload's lists, purchases and card are read on a worker and land together.
    _screenReads = std::make_unique<ScreenReads>(_context);
    _discountScreens->screen()->setScreenReads(_screenReads.get());
    _accountScreens->salesHistory()->setScreenReads(_screenReads.get());
    _accountScreens->memberCard()->setScreenReads(_screenReads.get());
    connect(_screenReads.get(), &ScreenReads::busyChanged, this, &Kivora::followBusy);
    // The lists reload together: the stamps are read with them.
    connect(_homeView->allDiscounts(), &ScreenHandle::updateDBSignal, _freshness.get(), &DataFreshness::read);
    connect(_homeView.get(), &KivoraHomeView::quitRequested, this, &Kivora::closeRequested);
    connect(_homeView.get(), &KivoraHomeView::currentStateChanged, this,
            [view = _homeView.get()] { qCInfo(lcUi, "home view: %s", qPrintable(view->currentState())); });
    connect(_homeView.get(), &KivoraHomeView::componentsAddedChanged, this, &Kivora::hideSplash);
    connect(_discountScreens->allDiscounts(), &DiscountsListModel::readAheadSettled, this, [this] {
        hideSplash();
        followBusy();
    });
    connect(_homeView.get(), &KivoraHomeView::buildingViewsChanged, this, &Kivora::followBusy);
}

// Screens before the home view they hang on, the home view before what its operations use;
// operations still in flight hold copies of what they need or are dropped with the event loop.
Kivora::~Kivora() {
    // A merge still running stops at its next step and rolls back; nothing it would have
    // reported reaches the screens going away.
    _syncWorker.reset();
    _context.syncWorker = nullptr;
    _accountScreens.reset();
    _discountScreens.reset();
    _backArrow.reset();
    _homeView.reset();
    _pushNotifications.reset();
    _lang.reset();
}

std::shared_ptr<DiscountsReadAhead> Kivora::readFirstListAhead(const KivoraSetup& setup) {
    AppContext context;
    context.settings = setup.settings;
    context.paths = setup.paths;
    context.keying = setup.keying;
    return std::make_shared<DiscountsReadAhead>(context, DiscountTable::Mass);
}

QUrl Kivora::splashSource() const {
    return SplashPicture::url();
}

QUrl Kivora::picture(const QString& relativePath) const {
    if (relativePath.isEmpty())
        return {};
    return QUrl::fromLocalFile(QDir(_context.paths.applicationDir).absoluteFilePath(relativePath));
}

void Kivora::appComplete(QWindow* window) {
    _window = window;
    if (window) {
        window->installEventFilter(
            new BackKeyFilter([this](bool released) { backKeyPressedHandler(released); }, window));
        window->installEventFilter(new CoveredTabFilter(window));
    }
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                qOverload<Qt::ApplicationState>(&Kivora::appState));
        appState(application->applicationState());
    }
}

void Kivora::buildViewsAhead() {
    _viewsAwaited = false;
    _homeView->buildViewsAhead();
    followBusy();
}

bool Kivora::busy() const {
    return _running > 0 || _viewsAwaited || _homeView->buildingViews() || _screenReads->busy() ||
           (started() && _discountScreens->allDiscounts()->awaitingReadAhead());
}

void Kivora::followBusy() {
    if (busy() == _busy)
        return;
    _busy = busy();
    emit busyChanged();
}

void Kivora::start() {
    if (started())
        return;
    _lang = std::make_unique<Languages>(_context);
    connect(_lang.get(), &Languages::langUpdate, this, &Kivora::copyTexts);
    copyTexts();
    _homeView->creationCompleteHandler();
    // The stored copy's stamps, shown until the start-up update ends.
    _freshness->read();
    followBusy();
}

void Kivora::backKeyPressedHandler(bool textFocusReleased) {
    _homeView->backKeyPressedHandler(textFocusReleased);
}

void Kivora::appState(Qt::ApplicationState state) {
    // Invoke first: whoever handles it still sees the client as it was before it came to the
    // front.
    _invoke->applicationStateChanged(state);
    _appState->setIsAppInForeground(state == Qt::ApplicationActive);
}

void Kivora::notifyMessage(const QStringList& components) {
    // Made at the first message: the session bus is looked for only when there is something
    // to show.
    if (!_notifications) {
        _notifications = std::make_unique<DesktopNotifications>();
        connect(_notifications.get(), &DesktopNotifications::clicked, this, &Kivora::notificationClicked);
    }
    const bool mass = !components.isEmpty() && components.first() == QLatin1String("mass_discounts");
    _notifications->show(QStringLiteral("Kivora"),
                         _texts->text(mass ? QStringLiteral("tabNameMassDiscounts")
                                           : QStringLiteral("tabNamePersonalDiscounts")));
}

void Kivora::notificationClicked() {
    // The message is opened before the window comes to the front, as on a phone.
    _invoke->raise();
    if (_window) {
        _window->raise();
        _window->requestActivate();
    }
}

void Kivora::resize(int width, int height) {
    _deviceSizes->resize(width, height);
    _homeView->resizeHandler(width);
}

void Kivora::swipeFinished(qreal dx, qreal dy, qreal velocityX) {
    if (const int offset = SwipeRecognizer::offset(dx, dy, velocityX, _homeView->deviceWidth()))
        _homeView->gestureSwipeHandler(offset);
}

void Kivora::copyTexts() {
    QHash<QString, QString> texts;
    for (const QVariantMap& current : {_lang->currentLang(), _lang->clientTexts()})
        for (auto it = current.cbegin(); it != current.cend(); ++it)
            texts.insert(it.key(), it.value().toString());
    _texts->setCurrentLang(texts);
}

void Kivora::hideSplash() {
    // The first list's frame shows its rows: a read ahead still on its way keeps the splash.
    if (!_homeView->componentsAdded() || !_splashVisible ||
        _discountScreens->allDiscounts()->awaitingReadAhead())
        return;
    _splashVisible = false;
    // The window builds the other screens' views after its first frame without the splash.
    _viewsAwaited = _window != nullptr;
    emit splashVisibleChanged();
    followBusy();
}

template <typename... Args> std::function<void(Args...)> Kivora::tracked(std::function<void(Args...)> done) {
    ++_running;
    followBusy();
    QPointer<Kivora> self(this);
    // Busy until the outcome has been applied, so whoever watches sees the screen it led to.
    return [self, done = std::move(done)](Args... args) {
        if (done)
            done(args...);
        if (self) {
            --self->_running;
            self->followBusy();
        }
    };
}

HomeViewServices Kivora::services() {
    HomeViewServices services;
    QPointer<KivoraAppState> state(_appState.get());
    auto setIsUserLogIn = [state](bool value) {
        if (state)
            state->setIsUserLogIn(value);
    };

    services.checkUserLogIn = [this, setIsUserLogIn](std::function<void()> done) {
        IsUserLogIn(_context, setIsUserLogIn, std::move(done));
    };
    QPointer<DataFreshness> freshness(_freshness.get());
    services.runStartupDecision = [this, setIsUserLogIn, freshness](std::function<void(bool, bool)> done) {
        QPointer<KivoraHomeView> view(_homeView.get());
        AppMain(
            _context, setIsUserLogIn, tracked(std::move(done)),
            [freshness](bool ok) {
                if (!freshness)
                    return;
                freshness->updateEnded(ok);
                // The stamps moved whether or not a list reads again.
                freshness->read();
            },
            [view](const ListChanges& changes) {
                if (view)
                    view->setDecisionChanges(changes);
            });
    };
    services.today = [this] { return _context.now().date(); };
    services.downloadPublicCatalogue = [this](std::function<void(bool)> done) {
        NoUserData(_context, tracked(std::move(done)));
    };
    services.pushNotificationReceived = [this] { return _pushNotifications->pushNotificationReceived(); };
    services.registerForPushNotification = [this] { _pushNotifications->registerForPushNotification(); };
    services.receivePushNotification = [this] { _pushNotifications->receivePushNotification(); };
    return services;
}
