// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccountScreens.h"
#include "AppContext.h"
#include "BackArrow.h"
#include "ControlNames.h"
#include "DataFreshness.h"
#include "DesktopNotifications.h"
#include "DesktopPushExtension.h"
#include "DeviceSizes.h"
#include "DiscountScreens.h"
#include "DiscountsReadAhead.h"
#include "DisplayScale.h"
#include "InvokeEvent.h"
#include "KivoraAppState.h"
#include "KivoraHomeView.h"
#include "Languages.h"
#include "PushNotifications.h"
#include "RequestChannelApi.h"
#include "SplashPicture.h"
#include "ThemeChoice.h"
#include "UiTexts.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>
#include <optional>

class QWindow;
class ScreenReads;

// What the client is started with: everything else is built from it.
struct KivoraSetup {
    DeploymentSettings settings;
    StoragePaths paths;
    // How the working copy is keyed (InstallationKey finds it before the client is made).
    DatabaseKeying keying;
    Timeouts timeouts;
    int densityClass = 160;
    // The access manager every request goes through; none: the client makes its own. It
    // outlives the client.
    QNetworkAccessManager* network = nullptr;
    // What the flows ask the server through; none: the request channel. It outlives the client.
    ServerApi* server = nullptr;
    // --theme: the colour theme for this run, instead of the member's choice.
    std::optional<ThemeChoice::Choice> theme;
    // What the screens not on view at start show (the personal discounts, the purchase
    // history, the member card, the settings form) is first read when their views are first
    // wanted, after the window's first frame, and the freshness lines when the client starts,
    // instead of while the client is built. For a client with a window; one without reads
    // everything at once.
    bool readHiddenListsOnFirstUse = false;
    // The mass list's first read, begun before the client (by the executable, first thing);
    // the splash stays until its rows are in the list. None: the list reads while the
    // client is built.
    std::shared_ptr<DiscountsReadAhead> firstListAhead;
};

// The application object: the one place that builds and wires the long-lived objects (the
// context with the settings, the network access manager, the storage folders and the clock;
// the shared state and the push object; the home view, the operations it runs and the view
// models of its screens; the language texts) and that watches the platform's life-cycle
// events and the back key.
class Kivora : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(KivoraHomeView* homeView READ homeView CONSTANT)
    Q_PROPERTY(KivoraAppState* appState READ appState CONSTANT)
    Q_PROPERTY(UiTexts* texts READ texts CONSTANT)
    Q_PROPERTY(DeviceSizes* deviceSizes READ deviceSizes CONSTANT)
    Q_PROPERTY(AccountScreens* accountScreens READ accountScreens CONSTANT)
    Q_PROPERTY(DiscountScreens* discountScreens READ discountScreens CONSTANT)
    Q_PROPERTY(int densityClass READ densityClass CONSTANT)
    Q_PROPERTY(DisplayScale* scale READ scale CONSTANT)
    Q_PROPERTY(DataFreshness* freshness READ freshness CONSTANT)
    Q_PROPERTY(ThemeChoice* theme READ theme CONSTANT)
    Q_PROPERTY(ControlNames* controlNames READ controlNames CONSTANT)
    Q_PROPERTY(BackArrow* backArrow READ backArrow CONSTANT)
    Q_PROPERTY(bool splashVisible READ splashVisible NOTIFY splashVisibleChanged)
    Q_PROPERTY(QUrl splashSource READ splashSource CONSTANT)

public:
    explicit Kivora(const KivoraSetup& setup, QObject* parent = nullptr);
    ~Kivora() override;

    // Starts the mass list's read for setup.firstListAhead, on the setup's settings and paths.
    static std::shared_ptr<DiscountsReadAhead> readFirstListAhead(const KivoraSetup& setup);

    const AppContext& context() const { return _context; }
    KivoraHomeView* homeView() const { return _homeView.get(); }
    KivoraAppState* appState() const { return _appState.get(); }
    UiTexts* texts() const { return _texts.get(); }
    DeviceSizes* deviceSizes() const { return _deviceSizes.get(); }
    AccountScreens* accountScreens() const { return _accountScreens.get(); }
    DiscountScreens* discountScreens() const { return _discountScreens.get(); }
    PushNotifications* pushNotifications() const { return _pushNotifications.get(); }
    // The platform's invoke event: the user opens the client from a push message.
    InvokeEvent* invokeEvent() const { return _invoke.get(); }
    // Absent until start().
    Languages* lang() const { return _lang.get(); }
    int densityClass() const { return _densityClass; }
    // The sizes of text and space for the density class.
    DisplayScale* scale() const { return _scale.get(); }
    // When the lists were last refreshed, and whether the start-up update failed.
    DataFreshness* freshness() const { return _freshness.get(); }
    // The colour theme: the member's choice, or the command line's for this run.
    ThemeChoice* theme() const { return _theme.get(); }
    ControlNames* controlNames() const { return _controlNames.get(); }
    BackArrow* backArrow() const { return _backArrow.get(); }

    // The splash shows from the first frame until start-up has placed the screens.
    bool splashVisible() const { return _splashVisible; }
    QUrl splashSource() const;
    // Decoding from the moment the client is made; the window serves it at splashSource().
    const SplashPicture& splashPicture() const { return *_splashPicture; }
    // A picture shipped with the client, by its path under the application folder.
    Q_INVOKABLE QUrl picture(const QString& relativePath) const;

    // The window exists: listen to the back key on it and to activation and deactivation.
    void appComplete(QWindow* window);
    // The window has drawn its first screen after the splash: the other screens' views are
    // built now, in the background.
    void buildViewsAhead();
    // The home view's creation is complete: the language texts start loading and the
    // start-up sequence runs.
    void start();
    bool started() const { return _lang != nullptr; }

    // Listeners installed by appComplete.
    void backKeyPressedHandler(bool textFocusReleased = false);
    void appState(Qt::ApplicationState state);
    // Every resize of the window.
    void resize(int width, int height);
    // The end of a horizontal drag on the tab area.
    Q_INVOKABLE void swipeFinished(qreal dx, qreal dy, qreal velocityX);

    // True while an operation the home view started (start-up decision, catalogue download)
    // has not reported yet, while a started client waits for its first list's read ahead,
    // and while a window's screens are still to be built after its first screen.
    bool busy() const;

signals:
    void splashVisibleChanged();
    void busyChanged();
    // The back key on the last history entry: the client closes.
    void closeRequested();

private:
    HomeViewServices services();
    template <typename... Args> std::function<void(Args...)> tracked(std::function<void(Args...)> done);
    void copyTexts();
    void notifyMessage(const QStringList& components);
    void notificationClicked();
    void hideSplash();
    void followBusy();

    AppContext _context;
    int _densityClass;
    std::unique_ptr<SplashPicture> _splashPicture;
    std::unique_ptr<QNetworkAccessManager> _ownNetwork;
    RequestChannelApi _channelApi;
    std::unique_ptr<SyncWorker> _syncWorker;
    std::unique_ptr<KivoraAppState> _appState;
    std::unique_ptr<UiTexts> _texts;
    std::unique_ptr<DeviceSizes> _deviceSizes;
    std::unique_ptr<DisplayScale> _scale;
    std::unique_ptr<DataFreshness> _freshness;
    std::unique_ptr<ThemeChoice> _theme;
    std::unique_ptr<ControlNames> _controlNames;
    std::unique_ptr<DesktopPushExtension> _pushExtension;
    std::unique_ptr<InvokeEvent> _invoke;
    std::unique_ptr<DesktopNotifications> _notifications;
    QPointer<QWindow> _window;
    std::unique_ptr<PushNotifications> _pushNotifications;
    std::unique_ptr<KivoraHomeView> _homeView;
    std::unique_ptr<BackArrow> _backArrow;
    std::unique_ptr<DiscountScreens> _discountScreens;
    std::unique_ptr<AccountScreens> _accountScreens;
    // Gone before the screens it reads for: a read still running is waited for, none lands.
    std::unique_ptr<ScreenReads> _screenReads;
    std::unique_ptr<Languages> _lang;
    bool _splashVisible = true;
    int _running = 0;
    // The splash has gone: the window will build the screens' views after its next frame.
    bool _viewsAwaited = false;
    bool _busy = false;
};
