// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CustomPreloader.h"
#include "HomeViewServices.h"
#include "ListChanges.h"
#include "NavigationButtonBar.h"
#include "ScreenHandle.h"
#include "SlideAnimator.h"
#include "TabRing.h"
#include "Timeouts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QStringList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <optional>

class KivoraAppState;
class UiTexts;

// The one view of the client: its state and action bar, the navigation history, the tab ring
// and the slides of every screen, the overlays and push routing. Screens are reached only
// through their handles; QML binds to the handles' x, z and visible and calls the handlers.
class KivoraHomeView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(bool settingsButtonVisible READ settingsButtonVisible NOTIFY currentStateChanged)
    Q_PROPERTY(bool logoutButtonVisible READ logoutButtonVisible NOTIFY currentStateChanged)
    Q_PROPERTY(bool cardButtonVisible READ cardButtonVisible NOTIFY cardButtonVisibleChanged)
    // An overlay covers the tabs and the tab bar: they take no focus or input meanwhile.
    Q_PROPERTY(bool overlayOnTop READ overlayOnTop NOTIFY overlayOnTopChanged)
    Q_PROPERTY(bool preloaderVisible READ preloaderVisible NOTIFY currentStateChanged)
    Q_PROPERTY(bool componentsAdded READ componentsAdded NOTIFY componentsAddedChanged)
    Q_PROPERTY(int densityClass READ densityClass WRITE setDensityClass NOTIFY densityClassChanged)
    Q_PROPERTY(qreal deviceWidth READ deviceWidth WRITE resizeHandler NOTIFY deviceWidthChanged)
    Q_PROPERTY(QString logoSource READ logoSource NOTIFY densityClassChanged)
    Q_PROPERTY(QString settingsIconSource READ settingsIconSource NOTIFY densityClassChanged)
    Q_PROPERTY(QString logoutIconSource READ logoutIconSource NOTIFY densityClassChanged)
    Q_PROPERTY(QString cardIconSource READ cardIconSource NOTIFY densityClassChanged)
    Q_PROPERTY(QStringList history READ historyNames NOTIFY historyChanged)
    // Every screen, in the order of the list of screens: the window places their views.
    Q_PROPERTY(QQmlListProperty<ScreenHandle> screens READ screenList CONSTANT)
    Q_PROPERTY(ScreenHandle* allDiscounts READ allDiscounts CONSTANT)
    Q_PROPERTY(ScreenHandle* smsDiscounts READ smsDiscounts CONSTANT)
    Q_PROPERTY(ScreenHandle* salesHistory READ salesHistory CONSTANT)
    Q_PROPERTY(SettingsScreenHandle* settingsComponent READ settingsComponent CONSTANT)
    Q_PROPERTY(LoginScreenHandle* loginComponent READ loginComponent CONSTANT)
    Q_PROPERTY(ScreenHandle* detailedDiscount READ detailedDiscount CONSTANT)
    Q_PROPERTY(ScreenHandle* memberCard READ memberCard CONSTANT)
    Q_PROPERTY(NavigationButtonBar* navigationButtonBar READ navigationButtonBar CONSTANT)
    Q_PROPERTY(CustomPreloader* preloader READ preloader CONSTANT)

public:
    static constexpr int HISTORY_LIMIT = 5;
    // Above the resting tabs (1 to 3), beneath the tab bar (5) and the overlays (their levels
    // in the list of screens).
    static constexpr int LEVEL_SLIDING_TAB = 4;

    static const QString COMMON_STATE;
    static const QString SETTINGS_STATE;
    static const QString LOGIN_STATE;
    static const QString UPLOADING_DATA;

    KivoraHomeView(KivoraAppState& app, UiTexts* texts, HomeViewServices services, const Timeouts& timeouts,
                   QObject* parent = nullptr);
    ~KivoraHomeView() override;

    QString currentState() const { return _state; }
    bool settingsButtonVisible() const { return _state == COMMON_STATE; }
    bool logoutButtonVisible() const { return _state == SETTINGS_STATE; }
    bool preloaderVisible() const { return _state == UPLOADING_DATA; }
    // The member card is for a signed-in member, where the settings button shows.
    bool cardButtonVisible() const;
    bool overlayOnTop() const { return _overlayOnTop; }
    bool componentsAdded() const { return _componentsAdded; }
    int densityClass() const { return _densityClass; }
    void setDensityClass(int densityClass);
    qreal deviceWidth() const { return _slides.edge(); }
    QString logoSource() const;
    QString settingsIconSource() const;
    QString logoutIconSource() const;
    QString cardIconSource() const;
    bool funcButtonClicked() const { return _funcButtonClicked; }

    QList<ScreenHandle*> screens() const { return _screens; }
    QQmlListProperty<ScreenHandle> screenList() { return {this, &_screens}; }
    // The screen of that name in the list, or none.
    Q_INVOKABLE ScreenHandle* screen(const QString& name) const;
    ScreenHandle* allDiscounts() const { return _tabs[0]; }
    ScreenHandle* smsDiscounts() const { return _tabs[1]; }
    ScreenHandle* salesHistory() const { return _tabs[2]; }
    ScreenHandle* tab(int number) const { return _tabs.at(number); }
    SettingsScreenHandle* settingsComponent() const { return _settings; }
    LoginScreenHandle* loginComponent() const { return _login; }
    ScreenHandle* detailedDiscount() const { return _detail; }
    ScreenHandle* memberCard() const { return _card; }
    NavigationButtonBar* navigationButtonBar() const { return _tabBar; }
    CustomPreloader* preloader() const { return _preloader; }

    QList<ScreenHandle*> historyManagement() const { return _history; }
    QStringList historyNames() const;
    // The ring: the position (0 on screen, 1 next, 2 previous) of a tab, and the tab at a position.
    Q_INVOKABLE int tabPosition(int tab) const;
    Q_INVOKABLE int tabAtPosition(int position) const;
    // Whether any screen is still moving.
    bool isSliding() const;

    // The window has drawn its first screen: the views of the screens not yet shown are
    // built from now on, in the background, so that a first tap on them does not wait.
    void buildViewsAhead();
    // A view wanted ahead is not built yet.
    bool buildingViews() const { return _buildingViews; }

    // Entry points of the view.
    Q_INVOKABLE void creationCompleteHandler();
    Q_INVOKABLE void navigationTabs_changeHandler(int oldTab, int newTab);
    // +1 for a rightward swipe, -1 for a leftward one; other offsets are ignored.
    Q_INVOKABLE void gestureSwipeHandler(int offset);
    // Returns true: the key's default action (closing the client) is always cancelled.
    // As on a phone, a press first closes what stands open on the screen on top (its back
    // step) or, when the window took the focus out of a text field for it, does only that;
    // a press that finds neither navigates.
    Q_INVOKABLE bool backKeyPressedHandler(bool textFocusReleased = false);
    Q_INVOKABLE void navigationContent_clickHandler();
    Q_INVOKABLE void actionContent_clickHandler();
    // The card button: the member card slides in over whatever shows (the state stays).
    Q_INVOKABLE void memberCard_clickHandler();
    // An overlay the list says any view opens (ScreenEntry::Opener::Open) slides in over
    // whatever shows; the back key and the back arrow close it.
    Q_INVOKABLE void open(const QString& name);
    void resizeHandler(qreal width);

    // The steps behind them, callable on their own.
    void componentsInitialization();
    void showComponent(bool hasUser, bool databaseError = false);
    void checkIndexes(int oldTab, int newTab, bool fromBack, const QVariantMap& detail = {});
    // target is a tab number, or -1 for a swipe, which takes its tab from the ring.
    void tweenLinear(int direction, int target, bool fromBack, const QVariantMap& detail = {});
    void updateIndexComponents(int arrivedTab, bool fromBack, const QVariantMap& detail = {});
    void returnToPreviousComponent(bool fromBack);
    void returnToFirstTab();
    void pushComponentInHistory(ScreenHandle* component);
    void removeLastComponent();
    // lists: those that read again (the settings as always).
    void updateComponentsContent(const ListChanges& lists = ListChanges::all());
    void sendUpdateDBSingal();
    // What the update behind the start-up decision about to be reported changed: that
    // decision reads only those lists again (the settings as always). Without it, every list.
    void setDecisionChanges(const ListChanges& changes) { _decisionChanges = changes; }
    void noUserRequestDataCallback(bool ok);
    void pushDetailedDiscount();
    void pushNotificationReceived(const QStringList& components, const QVariantMap& detail);
    void pushNotificationDetailedDiscount(const QVariantMap& detail);

signals:
    void currentStateChanged();
    void componentsAddedChanged();
    void densityClassChanged();
    void deviceWidthChanged();
    void cardButtonVisibleChanged();
    void overlayOnTopChanged();
    void historyChanged();
    void ringChanged();
    void buildingViewsChanged();
    // The keyboard focus goes to the tab bar.
    void focusTabBarRequested();
    // The back key with a single history entry: the client closes.
    void quitRequested();

private:
    void setState(const QString& state);
    void reload(ListChanges lists);
    QDate today() const { return _services.today ? _services.today() : QDate(); }
    void followShowings();
    void followScreenOnTop();
    void loginSucceeded();
    void settingsFinished();
    void signedInAfterLeaving();
    void runAction();
    void skipLogin();
    void placeRing(int frontTab);
    void applyTabLevels();
    void pushTabAfterFirst(ScreenHandle* tab, bool firstTabBeneath = true);
    // The tab the screen shows once the running tab slides have ended.
    int screenTab() const;
    // The screen the user sees on top: the newest overlay entry, else the tab on screen.
    ScreenHandle* screenOnTop() const;
    void slideTabIn(int tab, qreal from, bool fromBack, bool pushAgain, const QVariantMap& detail);
    // What follows a screen's arrival at the right edge.
    void slidOut(ScreenHandle* component);
    ScreenHandle* newest() const { return _history.isEmpty() ? nullptr : _history.last(); }
    QList<ScreenHandle*> overlays() const { return _overlays; }
    void openOverlay(ScreenHandle* overlay);
    // Parks the overlays an arriving one covers (those of lower levels).
    void parkBeneath(const ScreenHandle* arrived);
    void followViews();

    KivoraAppState& _app;
    QPointer<UiTexts> _texts;
    HomeViewServices _services;
    Timeouts _timeouts;
    SlideAnimator _slides;

    QList<ScreenHandle*> _screens;
    QList<ScreenHandle*> _overlays;
    std::array<ScreenHandle*, 3> _tabs{};
    SettingsScreenHandle* _settings = nullptr;
    LoginScreenHandle* _login = nullptr;
    ScreenHandle* _detail = nullptr;
    ScreenHandle* _card = nullptr;
    NavigationButtonBar* _tabBar = nullptr;
    CustomPreloader* _preloader = nullptr;

    QString _state;
    QList<ScreenHandle*> _history;
    TabRing _ring;
    bool _funcButtonClicked = false;
    int _arrivingTab = -1;
    bool _componentsAdded = false;
    bool _catalogueDownloadRunning = false;
    QPointer<ScreenHandle> _screenOnTop;
    bool _overlayOnTop = false;
    bool _viewsAhead = false;
    bool _buildingViews = false;
    // The login screen's showing that the running download belongs to.
    quint64 _downloadShowing = 0;
    int _densityClass = 160;
    std::optional<ListChanges> _decisionChanges;
    // The day both discount lists were last read on.
    QDate _discountsDay;
    // Whether a member was signed in when the history last read: its total and message
    // come from its reading.
    bool _historySignedIn = false;
};
