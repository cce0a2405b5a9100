// SPDX-License-Identifier: GPL-3.0-or-later
#include "KivoraHomeView.h"

#include "CustomPreloader.h"
#include "DensityPictures.h"
#include "KivoraAppState.h"
#include "NavigationButtonBar.h"
#include "PushRouter.h"
#include "ScreenHandle.h"
#include "UiTexts.h"

// Moves the user between three tabs and the overlays above them, with the history as the common
// record: its last entry is what covers the screen. Input, service answers and push messages
// change the history and the state, then start slides; historyChanged drives the overlays'
// showings and the on-top flags. An overlay enters the history before it slides in, a tab only
// once it has arrived. Start-up runs from creationCompleteHandler() through
// componentsInitialization() to showComponent(). Callbacks that may come late hold a QPointer and
// do nothing once the view is gone.
const QString KivoraHomeView::COMMON_STATE = QStringLiteral("commonState");
const QString KivoraHomeView::SETTINGS_STATE = QStringLiteral("settingsState");
const QString KivoraHomeView::LOGIN_STATE = QStringLiteral("loginState");
const QString KivoraHomeView::UPLOADING_DATA = QStringLiteral("uploadingData");

KivoraHomeView::KivoraHomeView(KivoraAppState& app, UiTexts* texts, HomeViewServices services,
                               const Timeouts& timeouts, QObject* parent)
    : QObject(parent)
    , _app(app)
    , _texts(texts)
    , _services(std::move(services))
    , _timeouts(timeouts)
    , _slides(this, timeouts.slideLong, [this](ScreenHandle* screen) { slidOut(screen); })
    , _state(COMMON_STATE)
    // The lists read what is stored as soon as their screens exist, which follow the view.
    , _discountsDay(today())
    , _historySignedIn(app.isUserLogIn()) {
    using Opener = ScreenEntry::Opener;
    // The list has to supply the sign-in screen, the settings screen and all three tabs: the
    // connections below and later methods use these handles without a null check.
    for (const ScreenEntry& entry : ScreenList::client()) {
        ScreenHandle* handle = nullptr;
        if (entry.opener == Opener::SignIn)
            handle = _login = new LoginScreenHandle(this);
        else if (entry.opener == Opener::SettingsButton)
            handle = _settings = new SettingsScreenHandle(this);
        else
            handle = new ScreenHandle(entry.name, entry.tab, this);
        handle->setEntry(&entry);
        _screens << handle;
        if (entry.isOverlay()) {
            handle->setZ(entry.level);
            _overlays << handle;
        } else {
            _tabs.at(entry.tab) = handle;
        }
        if (entry.opener == Opener::DiscountTap)
            _detail = handle;
        else if (entry.opener == Opener::CardButton)
            _card = handle;
    }
    _tabBar = new NavigationButtonBar(texts, this);
    _preloader = new CustomPreloader(texts, this);
    // The card button depends on both the state and the login flag, so either change has to
    // announce it.
    connect(this, &KivoraHomeView::currentStateChanged, this, &KivoraHomeView::cardButtonVisibleChanged);
    connect(&_app, &KivoraAppState::isUserLogInChanged, this, &KivoraHomeView::cardButtonVisibleChanged);
    // The start and the end of a slide both change which tabs are visible and at what level.
    for (ScreenHandle* tab : _tabs)
        connect(tab, &ScreenHandle::slidingChanged, this, &KivoraHomeView::applyTabLevels);
    applyTabLevels();

    connect(_tabBar, &NavigationButtonBar::change, this, &KivoraHomeView::navigationTabs_changeHandler);
    // Every change of the history, whatever made it, begins and ends the overlays' showings.
    connect(this, &KivoraHomeView::historyChanged, this, &KivoraHomeView::followShowings);
    // Connected after followShowings(), so on a history change the showings are brought up to date
    // before the screen on top is worked out.
    connect(this, &KivoraHomeView::historyChanged, this, &KivoraHomeView::followScreenOnTop);
    connect(this, &KivoraHomeView::ringChanged, this, &KivoraHomeView::followScreenOnTop);
    connect(_login, &LoginScreenHandle::signedInAfterLeavingSignal, this,
            &KivoraHomeView::signedInAfterLeaving);
    // No signal has been sent yet, so the first on-top flags are set by hand.
    followScreenOnTop();
}

KivoraHomeView::~KivoraHomeView() = default;

void KivoraHomeView::setDensityClass(int densityClass) {
    if (_densityClass == densityClass)
        return;
    _densityClass = densityClass;
    _tabBar->setDensityClass(densityClass);
    emit densityClassChanged();
}

QString KivoraHomeView::logoSource() const {
    return DensityPictures::forClass(_densityClass).logo;
}

QString KivoraHomeView::settingsIconSource() const {
    return DensityPictures::forClass(_densityClass).settingsIcon;
}

QString KivoraHomeView::logoutIconSource() const {
    return DensityPictures::forClass(_densityClass).logoutIcon;
}

QString KivoraHomeView::cardIconSource() const {
    return DensityPictures::forClass(_densityClass).cardIcon;
}

bool KivoraHomeView::cardButtonVisible() const {
    return _state == COMMON_STATE && _app.isUserLogIn();
}

QStringList KivoraHomeView::historyNames() const {
    QStringList names;
    for (const ScreenHandle* entry : _history)
        names << entry->name();
    return names;
}

int KivoraHomeView::tabPosition(int tab) const {
    return _ring.position(tab);
}

int KivoraHomeView::tabAtPosition(int position) const {
    return _ring.tabAt(position);
}

bool KivoraHomeView::isSliding() const {
    for (const ScreenHandle* tab : _tabs)
        if (tab->isSliding())
            return true;
    for (const ScreenHandle* overlay : overlays())
        if (overlay->isSliding())
            return true;
    return false;
}

ScreenHandle* KivoraHomeView::screen(const QString& name) const {
    const auto it = std::find_if(_screens.cbegin(), _screens.cend(),
                                 [&name](const ScreenHandle* handle) { return handle->name() == name; });
    return it == _screens.cend() ? nullptr : *it;
}

void KivoraHomeView::buildViewsAhead() {
    if (_viewsAhead)
        return;
    _viewsAhead = true;
    // The tabs first, in the order the tab bar names them, then the overlays.
    QList<ScreenHandle*> screens(_tabs.cbegin(), _tabs.cend());
    screens << overlays();
    // All screens are connected before the first is asked for its view, so one that is built at
    // once is still noticed.
    for (ScreenHandle* screen : screens)
        connect(screen, &ScreenHandle::viewBuiltChanged, this, &KivoraHomeView::followViews);
    for (ScreenHandle* screen : screens)
        screen->wantView();
    // Sets the flag even if no view has reported anything yet.
    followViews();
}

void KivoraHomeView::followViews() {
    bool building = false;
    for (const ScreenHandle* tab : _tabs)
        building = building || !tab->isViewBuilt();
    for (const ScreenHandle* overlay : overlays())
        building = building || !overlay->isViewBuilt();
    // Views that are still unbuilt count only after buildViewsAhead() has asked for them.
    building = building && _viewsAhead;
    if (building == _buildingViews)
        return;
    _buildingViews = building;
    emit buildingViewsChanged();
}

void KivoraHomeView::followShowings() {
    // An overlay's showing lasts as long as its entry is in the history, even while another
    // overlay covers it.
    for (ScreenHandle* overlay : overlays())
        overlay->setShowing(_history.contains(overlay));
}

void KivoraHomeView::followScreenOnTop() {
    ScreenHandle* top = screenOnTop();
    for (ScreenHandle* tab : _tabs)
        tab->setOnTop(tab == top);
    for (ScreenHandle* overlay : overlays())
        overlay->setOnTop(overlay == top);
    const bool overlayOnTop = top && top->isOverlay();
    if (overlayOnTop != _overlayOnTop) {
        _overlayOnTop = overlayOnTop;
        emit overlayOnTopChanged();
    }
    if (top == _screenOnTop)
        return;
    // A screen that loses the top closes whatever transient thing it had open; a history change
    // that leaves the same screen on top closes nothing.
    if (_screenOnTop)
        _screenOnTop->closeTransient();
    _screenOnTop = top;
}

void KivoraHomeView::setState(const QString& state) {
    if (_state == state)
        return;
    _state = state;
    emit currentStateChanged();
}

// ---- start-up ----

void KivoraHomeView::creationCompleteHandler() {
    QPointer<KivoraHomeView> self(this);
    auto initialise = [self] {
        if (self)
            self->componentsInitialization();
    };
    if (_services.checkUserLogIn)
        _services.checkUserLogIn(initialise);
    else
        initialise();
}

// Puts everything at its starting place: tab 0 in front, running slides cancelled, and the
// overlays hidden at the right edge.
void KivoraHomeView::componentsInitialization() {
    placeRing(0);
    for (ScreenHandle* tab : _tabs) {
        tab->cancelSlide();
        tab->setX(0);
    }
    _tabBar->select(0);
    for (ScreenHandle* overlay : overlays()) {
        overlay->cancelSlide();
        overlay->setX(_slides.edge());
        overlay->setVisible(false);
    }
    if (!_componentsAdded) {
        _componentsAdded = true;
        emit componentsAddedChanged();
    }
    // The unique connection keeps a second initialisation from handling the signal twice.
    connect(&_app, &KivoraAppState::detailedDiscountSignal_READY, this, &KivoraHomeView::pushDetailedDiscount,
            Qt::UniqueConnection);
    // Emptied before the decision is asked for, so that showComponent() places the first entry
    // itself.
    _history.clear();
    emit historyChanged();

    QPointer<KivoraHomeView> self(this);
    if (_services.runStartupDecision)
        _services.runStartupDecision([self](bool hasUser, bool databaseError) {
            if (self)
                self->showComponent(hasUser, databaseError);
        });
}

void KivoraHomeView::showComponent(bool hasUser, bool databaseError) {
    // Recorded changes serve one decision and are then dropped; without them every list is read.
    const ListChanges changed = _decisionChanges.value_or(ListChanges::all());
    _decisionChanges.reset();
    if (hasUser) {
        reload(changed);
        if (_state.isEmpty())
            setState(COMMON_STATE);
        // A decision repeated for a push message finds entries here and leaves the user's place
        // alone.
        if (_history.isEmpty())
            pushComponentInHistory(_tabs[0]);
    } else {
        _app.setIsTheFirstTimeAppOpened(true);
        setState(LOGIN_STATE);
        if (databaseError)
            _login->setDbError(true);
        connect(_login, &LoginScreenHandle::showDiscountsSignal, this, &KivoraHomeView::loginSucceeded,
                Qt::UniqueConnection);
        _slides.putOnScreen(_login);
        // A repeated decision (push routing) finds the login screen already on top.
        if (newest() != _login)
            pushComponentInHistory(_login);
    }

    const bool alreadyReceived = _services.pushNotificationReceived && _services.pushNotificationReceived();
    // Once a message has been received in this run, registering and listening are not started
    // again.
    if (!alreadyReceived) {
        // Without a user the branch above has just set the first-time flag, so registration is
        // skipped.
        if (!_app.isTheFirstTimeAppOpened() && _services.registerForPushNotification)
            _services.registerForPushNotification();
        connect(&_app, &KivoraAppState::pushNotificationSignal, this,
                &KivoraHomeView::pushNotificationReceived, Qt::UniqueConnection);
        if (_services.receivePushNotification)
            _services.receivePushNotification();
    }
}

// ---- tabs ----

void KivoraHomeView::navigationTabs_changeHandler(int oldTab, int newTab) {
    // A tab that the ring does not know has a negative position and is refused, as is a change to
    // the same tab.
    if (oldTab == newTab || tabPosition(oldTab) < 0 || tabPosition(newTab) < 0)
        return;
    checkIndexes(oldTab, newTab, false);
}

void KivoraHomeView::checkIndexes(int oldTab, int newTab, bool fromBack, const QVariantMap& detail) {
    const int direction = (newTab == TabRing::next(oldTab)) ? -1 : 1;
    tweenLinear(direction, newTab, fromBack, detail);
}

// A negative target is a swipe, where the direction picks both the tab and the side it comes from.
// For targets 0 to 2 the direction has no effect, and larger ones are ignored.
void KivoraHomeView::tweenLinear(int direction, int target, bool fromBack, const QVariantMap& detail) {
    if (target < 0) {
        // A swipe: rightward brings the previous tab from the left, leftward the next from the right.
        const int tab = tabAtPosition(direction == 1 ? 2 : 1);
        // With the edge at 400, a rightward swipe starts the tab at -400 and a leftward one at
        // 400; both end at 0.
        slideTabIn(tab, direction == 1 ? -_slides.edge() : _slides.edge(), fromBack, false, detail);
    } else if (target < 3) {
        // A tab chosen by number always enters from the right.
        slideTabIn(target, _slides.edge(), fromBack, false, detail);
    }
}

void KivoraHomeView::slideTabIn(int tab, qreal from, bool fromBack, bool pushAgain,
                                const QVariantMap& detail) {
    QPointer<KivoraHomeView> self(this);
    // Noted before the slide starts, so that screenTab() already names the arriving tab while it
    // moves.
    _arrivingTab = tab;
    _tabs[tab]->slide(from, 0, _timeouts.slideShort, [self, tab, fromBack, pushAgain, detail] {
        if (!self)
            return;
        // Slides can overlap: if tab 2 sets off before tab 1 has arrived, the end of tab 1's slide
        // must not wipe out the 2.
        if (self->_arrivingTab == tab)
            self->_arrivingTab = -1;
        if (pushAgain) {
            self->placeRing(tab);
            self->_tabBar->select(tab);
            // The tab returns without the first tab being put beneath it, even if the history is
            // empty by now.
            self->pushTabAfterFirst(self->_tabs[tab], false);
            self->pushNotificationDetailedDiscount(detail);
        } else {
            self->updateIndexComponents(tab, fromBack, detail);
        }
    });
}

// The ring is fully fixed by the tab on screen: its next tab at 1, its previous at 2. Placing it
// from the tab that arrived gives the same rotation as moving the neighbours one by one, and
// keeps the ring whole when slides overlap and end in another order than they began.
void KivoraHomeView::updateIndexComponents(int arrivedTab, bool fromBack, const QVariantMap& detail) {
    placeRing(arrivedTab);
    // The tab bar names the tab on screen, whichever switch brought it.
    _tabBar->select(arrivedTab);
    // Going back has already shortened the history, or means to leave it as it is; an entry added
    // here would undo that.
    if (fromBack)
        return;
    pushTabAfterFirst(_tabs[arrivedTab]);
    pushNotificationDetailedDiscount(detail);
}

void KivoraHomeView::placeRing(int frontTab) {
    // The levels are set even if the ring did not turn, because they also depend on which tabs are
    // sliding.
    if (_ring.placeFront(frontTab))
        emit ringChanged();
    applyTabLevels();
}

void KivoraHomeView::applyTabLevels() {
    for (int tab = 0; tab < 3; ++tab) {
        ScreenHandle* component = _tabs[tab];
        const bool sliding = component->isSliding();
        // At rest the front tab has the highest level and each further position one less. A
        // sliding tab takes a level of its own, and the front tab stays visible beneath it until
        // the ring is placed anew on arrival.
        component->setZ(sliding ? LEVEL_SLIDING_TAB : TabRing::SIZE - _ring.position(tab));
        component->setVisible(sliding || _ring.position(tab) == 0);
    }
}

void KivoraHomeView::pushTabAfterFirst(ScreenHandle* tab, bool firstTabBeneath) {
    // A tab that arrives while overlays stand open (it was chosen while one slid in) goes
    // beneath them: the newest entries stay what covers the screen.
    QList<ScreenHandle*> covering;
    // Taken from the end and prepended, the overlays keep their order. With tab 0 and the card in
    // the history, an arriving tab 2 gives tab 0, tab 2, card.
    while (!_history.isEmpty() && _history.last()->isOverlay())
        covering.prepend(_history.takeLast());
    // A tab that comes into an empty history gets tab 0 beneath it, so that the back key has
    // somewhere to go before it quits.
    if (firstTabBeneath && _history.isEmpty() && tab != _tabs[0])
        _history.append(_tabs[0]);
    _history.append(tab);
    _history.append(covering);
    // The oldest entries go first, so what covers the screen is kept.
    while (_history.size() > HISTORY_LIMIT) // shiftHistory
        _history.removeFirst();
    // Sent once, after the overlays are back in place. A signal while they were out would make
    // followShowings() end their showings.
    emit historyChanged();
}

void KivoraHomeView::pushComponentInHistory(ScreenHandle* component) {
    _history.append(component);
    while (_history.size() > HISTORY_LIMIT) // shiftHistory
        _history.removeFirst();
    emit historyChanged();
}

// ---- user input ----

void KivoraHomeView::gestureSwipeHandler(int offset) {
    if (offset != 1 && offset != -1)
        return;
    _funcButtonClicked = false;
    // Over an overlay a rightward swipe goes back and a leftward one does nothing; the tabs
    // beneath must not turn unseen.
    if (ScreenHandle* top = newest(); top && top->isOverlay()) {
        if (offset == 1)
            returnToPreviousComponent(false);
        return;
    }
    tweenLinear(offset, -1, false);
}

bool KivoraHomeView::backKeyPressedHandler(bool textFocusReleased) {
    const ScreenHandle* top = screenOnTop();
    // Called whether or not a text lost its focus, so one press can do both, and either uses up
    // the press. The key counts as handled on every path.
    const bool closedSomething = top && top->closeTransient();
    if (closedSomething || textFocusReleased)
        return true;
    _funcButtonClicked = false;
    returnToPreviousComponent(true);
    return true;
}

void KivoraHomeView::navigationContent_clickHandler() {
    _funcButtonClicked = false;
    emit focusTabBarRequested();
    returnToPreviousComponent(false);
}

// With fromBack, the back key's case, it steps back one entry and asks to quit at the last one.
// Otherwise it heads for the first tab. An overlay on top of other entries is closed in both
// cases.
void KivoraHomeView::returnToPreviousComponent(bool fromBack) {
    if (_history.isEmpty())
        return; // start-up has not yet placed anything
    if (_history.size() == 1) {
        ScreenHandle* only = _history.first();
        if (fromBack) {
            emit quitRequested();
            return;
        }
        // A login screen that stands alone is left by going on without a member, unless a sign-in
        // is running. A set _funcButtonClicked means that the sign-in has finished, which is
        // handled below.
        if (only == _login && !_funcButtonClicked) {
            if (!_login->signingIn())
                skipLogin();
            return;
        }
        if (only != _tabs[0])
            returnToFirstTab();
        if (only == _login && _funcButtonClicked) {
            pushComponentInHistory(_tabs[0]);
            // Puts the first tab beneath the login screen: login becomes login, tab 0 and then tab
            // 0, login. With two entries the call below takes the overlay path and slides the
            // login screen out.
            _history.move(0, _history.size() - 1);
            emit historyChanged();
            returnToPreviousComponent(false);
        }
        return;
    }
    if (newest()->isOverlay()) {
        removeLastComponent();
        return;
    }
    if (!fromBack) {
        returnToFirstTab();
        return;
    }
    // From tab 0, tab 1 the entry of tab 1 goes at once, and tab 0 slides in with fromBack set, so
    // its arrival adds no second entry.
    const int oldTab = _history.takeLast()->tabNumber();
    emit historyChanged();
    const ScreenHandle* now = newest();
    if (!now->isTab())
        return; // an overlay is on top of the history and already on screen
    const int newTab = now->tabNumber();
    _tabBar->select(newTab);
    checkIndexes(oldTab, newTab, true);
}

void KivoraHomeView::returnToFirstTab() {
    if (ScreenHandle* top = newest(); top == _tabs[1] || top == _tabs[2]) {
        // The history stays empty during the slide; tab 0 is entered when it arrives.
        _history.clear();
        emit historyChanged();
        tweenLinear(top == _tabs[1] ? 1 : -1, 0, false);
    } else if (screenTab() != 0) {
        // Another tab came on screen beneath an overlay: bring the first tab back without a new
        // entry, so that the tab bar's selection is what the screen shows.
        slideTabIn(0, _slides.edge(), true, false, {});
    }
    _tabBar->select(0);
}

ScreenHandle* KivoraHomeView::screenOnTop() const {
    if (ScreenHandle* top = newest(); top && top->isOverlay())
        return top;
    const int tab = screenTab();
    return tab >= 0 ? _tabs[tab] : nullptr;
}

int KivoraHomeView::screenTab() const {
    // An arriving tab counts as the screen's tab only while its slide really runs; otherwise the
    // front of the ring does.
    if (_arrivingTab >= 0 && _tabs[_arrivingTab]->isSliding())
        return _arrivingTab;
    return tabAtPosition(0);
}

// ---- overlays ----

void KivoraHomeView::actionContent_clickHandler() {
    // Only the settings and log-out buttons call it; no other state shows an action button.
    if (!settingsButtonVisible() && !logoutButtonVisible())
        return;
    _funcButtonClicked = false;
    runAction();
}

void KivoraHomeView::runAction() {
    emit focusTabBarRequested();
    QPointer<KivoraHomeView> self(this);
    // The button's meaning follows the state: from the common state it opens the settings, from
    // any other the login screen.
    if (_state == COMMON_STATE) {
        setState(SETTINGS_STATE);
        // An overlay opened this early still needs a tab to go back to.
        if (_history.isEmpty())
            pushComponentInHistory(_tabs[0]);
        pushComponentInHistory(_settings);
        connect(_settings, &SettingsScreenHandle::hideSettingsComponentSignal, this,
                &KivoraHomeView::settingsFinished, Qt::UniqueConnection);
        // The flag is set as the slide starts, so a settings screen already shown is not slid in
        // again.
        if (!_settings->setingsComponentShown()) {
            _settings->setSetingsComponentShown(true);
            // The overlays below are parked only on arrival, since until then they can still be
            // seen beside the incoming screen.
            _slides.slideIn(_settings, _timeouts.slideShort, [self] {
                if (self)
                    self->parkBeneath(self->_settings);
            });
        }
        return;
    }
    setState(LOGIN_STATE);
    if (newest() != _login)
        pushComponentInHistory(_login);
    connect(_login, &LoginScreenHandle::showDiscountsSignal, this, &KivoraHomeView::loginSucceeded,
            Qt::UniqueConnection);
    // Cleared before the sign-in can finish: updateComponentsContent() reloads the lists only
    // while this flag is off.
    _settings->setSetingsComponentShown(false);
    _slides.slideIn(_login, _timeouts.slideShort, [self] {
        if (self)
            self->parkBeneath(self->_login);
    });
}

void KivoraHomeView::memberCard_clickHandler() {
    if (cardButtonVisible())
        openOverlay(_card);
}

void KivoraHomeView::open(const QString& name) {
    ScreenHandle* overlay = screen(name);
    // Only screens whose entry allows opening by name pass. An unknown name gives null and is
    // ignored, as are screens with another opener, such as the settings.
    if (overlay && overlay->entry() && overlay->entry()->opener == ScreenEntry::Opener::Open)
        openOverlay(overlay);
}

void KivoraHomeView::openOverlay(ScreenHandle* overlay) {
    // A second tap on the same button must not enter the overlay twice.
    if (newest() == overlay)
        return;
    _funcButtonClicked = false;
    emit focusTabBarRequested();
    if (_history.isEmpty())
        pushComponentInHistory(_tabs[0]);
    pushComponentInHistory(overlay);
    _slides.slideIn(overlay, _timeouts.slideShort);
}

void KivoraHomeView::parkBeneath(const ScreenHandle* arrived) {
    for (ScreenHandle* overlay : _overlays) {
        // Only strictly lower levels are parked, which leaves out the arrived screen itself.
        // Parked overlays keep their history entries; removeLastComponent() takes them out later.
        if (overlay->z() >= arrived->z())
            continue;
        _slides.park(overlay);
        if (overlay == _settings)
            _settings->setSetingsComponentShown(false);
    }
}

void KivoraHomeView::pushDetailedDiscount() {
    // Every other overlay stands above the detail or covers it on its level: the detail would
    // slide in unseen beneath it.
    if (ScreenHandle* top = newest(); top && top->isOverlay() && top != _detail)
        return;
    if (_history.isEmpty())
        pushComponentInHistory(_tabs[0]);
    // A detail that is already on top slides in again with its new content but gets no second
    // entry.
    if (newest() != _detail)
        pushComponentInHistory(_detail);
    _slides.slideIn(_detail, _timeouts.slideLong);
}

// What follows an overlay's arrival at the right edge.
void KivoraHomeView::slidOut(ScreenHandle* component) {
    if (component->isTab()) {
        // A tab taken off the history goes back beneath the tab on screen.
        component->setX(0);
        // Hides the tab unless it is the front one or sliding again.
        applyTabLevels();
        return;
    }
    component->setVisible(false);
    // The closing signals follow the hiding, so clearing the login fields, for instance, is not
    // seen.
    if (component == _detail)
        emit _app.detailedDiscountSignal_HIDDEN();
    else if (component == _settings)
        emit _settings->updateDBSignal();
    else if (component == _login)
        emit _login->clearFieldsSignal();
}

// Closes the newest entry and, outside the common state, also clears away the overlays that were
// parked beneath it, so that the history does not name screens that are out of sight.
void KivoraHomeView::removeLastComponent() {
    if (_history.isEmpty())
        return;
    ScreenHandle* closed = _history.takeLast();
    emit historyChanged();
    _slides.slideOut(closed);

    if (_state == COMMON_STATE)
        return;
    // Leaving the settings or the login screen gives a member the common state, while a visitor
    // keeps the state whose action button leads to the login screen.
    setState(_app.isUserLogIn() ? COMMON_STATE : SETTINGS_STATE);
    if (newest() == _settings) {
        // It was parked when the login screen covered it.
        _history.removeLast();
        emit historyChanged();
        _slides.park(_settings);
        // The settings screen is parked here instead of sliding out, so its signal is sent by
        // hand.
        emit _settings->updateDBSignal();
    }
    _settings->setSetingsComponentShown(false);
    // They were parked when the settings screen covered them.
    while (newest() && newest()->isOverlay() && newest()->z() < _settings->z()) {
        ScreenHandle* parked = _history.takeLast();
        emit historyChanged();
        _slides.park(parked);
    }
}

// A screen's closing step closes that screen only while it is what covers the view; a
// request that comes from underneath (the reply of an operation whose showing ended) moves
// nothing.
void KivoraHomeView::loginSucceeded() {
    // The sign-in may name the lists it changed; if it does not, all are read.
    if (newest() == _login)
        updateComponentsContent(_login->takeSignInChanges().value_or(ListChanges::all()));
    else
        signedInAfterLeaving();
}

void KivoraHomeView::settingsFinished() {
    if (newest() == _settings)
        updateComponentsContent();
}

void KivoraHomeView::signedInAfterLeaving() {
    reload(_login->takeSignInChanges().value_or(ListChanges::all()));
    // A visitor became a member: the action button is the settings button again.
    if (_state == SETTINGS_STATE && _app.isUserLogIn() && !_history.contains(_settings))
        setState(COMMON_STATE);
}

void KivoraHomeView::updateComponentsContent(const ListChanges& lists) {
    // Closing the settings arrives here with the flag still on and reloads nothing; after a
    // sign-in it is off and the lists are read.
    if (!_settings->setingsComponentShown())
        reload(lists);
    // Has to be set before the return below: with the login screen alone in the history, it is
    // what makes that call close the screen instead of starting skipLogin().
    _funcButtonClicked = true;
    emit focusTabBarRequested();
    returnToPreviousComponent(false);
}

void KivoraHomeView::sendUpdateDBSingal() {
    reload(ListChanges::all());
}

void KivoraHomeView::reload(ListChanges lists) {
    const QDate day = today();
    // After midnight both discount lists are read whatever was asked for. A request for the sales
    // history alone, the first on a new day, therefore reads all three.
    if (day != _discountsDay) {
        lists.massDiscounts = true;
        lists.personalDiscounts = true;
        _discountsDay = day;
    }
    // The history belongs to the login state it was read under, so a change of that state forces a
    // new read.
    if (_app.isUserLogIn() != _historySignedIn)
        lists.salesHistory = true;
    if (lists.salesHistory)
        _historySignedIn = _app.isUserLogIn();
    // The order is that of the tab numbers: 0 mass discounts, 1 personal discounts, 2 sales
    // history.
    const std::array<bool, 3> read{lists.massDiscounts, lists.personalDiscounts, lists.salesHistory};
    for (int tab = 0; tab < 3; ++tab)
        if (read[tab])
            emit _tabs[tab]->updateDBSignal();
    // An open settings screen is left alone for now; slidOut() sends it the signal when it closes.
    if (!_settings->setingsComponentShown())
        emit _settings->updateDBSignal();
}

// ---- without a member ----

void KivoraHomeView::skipLogin() {
    if (_catalogueDownloadRunning)
        return; // one download at a time; its outcome decides
    _catalogueDownloadRunning = true;
    _login->setCatalogueDownloading(true);
    // Remembers which showing of the login screen asked, so that the outcome is not taken for a
    // later showing's. All this is set before the call, as the service may answer before it
    // returns.
    _downloadShowing = _login->showing();
    setState(UPLOADING_DATA);
    QPointer<KivoraHomeView> self(this);
    auto done = [self](bool ok) {
        if (self)
            self->noUserRequestDataCallback(ok);
    };
    if (_services.downloadPublicCatalogue)
        _services.downloadPublicCatalogue(done);
    else
        done(false);
}

void KivoraHomeView::noUserRequestDataCallback(bool ok) {
    _catalogueDownloadRunning = false;
    _login->setCatalogueDownloading(false);
    const bool sameShowing = _login->isShowing() && _login->showing() == _downloadShowing;
    // The outcome may move screens only if the same showing is still alone in the history.
    if (!sameShowing || _history.size() != 1) {
        // The login screen was left meanwhile (a push message): only the data is new.
        if (_state == UPLOADING_DATA)
            setState(_app.isUserLogIn() ? COMMON_STATE : SETTINGS_STATE);
        if (ok)
            sendUpdateDBSingal();
        return;
    }
    if (ok) {
        sendUpdateDBSingal();
        pushComponentInHistory(_tabs[0]);
        // The history turns from login, tab 0 into tab 0, login, so that the return below slides
        // the login screen away and uncovers the first tab.
        _history.move(0, _history.size() - 1);
        emit historyChanged();
        returnToPreviousComponent(false);
        return;
    }
    // Emptying the history ends the login screen's showing. With the settings state set,
    // runAction() takes its login branch and begins a new one.
    _history.clear();
    emit historyChanged();
    setState(SETTINGS_STATE);
    runAction();
    // Written once the new showing has begun, which starts clean.
    _login->setErrorMsgTxt(_texts ? _texts->text(QStringLiteral("tryAgainError")) : QString());
}

// ---- resize ----

void KivoraHomeView::resizeHandler(qreal width) {
    // Hidden overlays wait at the edge and slides start from it, so a new width has to move it; an
    // unchanged width is ignored.
    if (width == _slides.edge())
        return;
    _slides.moveEdge(width, _overlays, QList<ScreenHandle*>(_tabs.cbegin(), _tabs.cend()));
    emit deviceWidthChanged();
}

// ---- push routing ----

void KivoraHomeView::pushNotificationReceived(const QStringList& components, const QVariantMap& detail) {
    QPointer<KivoraHomeView> self(this);
    // Decides anew whether there is a user. The answer may come now or after the routing below,
    // and showComponent() copes with a history that is already filled.
    if (_services.runStartupDecision)
        _services.runStartupDecision([self](bool hasUser, bool databaseError) {
            if (self)
                self->showComponent(hasUser, databaseError);
        });

    const PushRoute route =
        PushRouter::route(components, detail, _app.isAppInForeground(), !_history.isEmpty());
    if (route.tab < 0)
        return;
    // Closed first, since an overlay would hide the tab that the message leads to.
    if (newest()->isOverlay())
        removeLastComponent();

    const int target = route.tab;
    const QVariantMap& shown = route.detail;
    const int selected = _tabBar->selectedIndex();
    if (target != selected) {
        _tabBar->select(target);
        // The detail travels with the slide and is announced only once the tab has arrived.
        checkIndexes(selected, target, false, shown);
        return;
    }
    // For the tab already selected, the last entry is taken off and the tab slides in afresh,
    // entering the history again on arrival instead of standing there twice.
    removeLastComponent();
    slideTabIn(target, _slides.edge(), false, true, shown);
}

void KivoraHomeView::pushNotificationDetailedDiscount(const QVariantMap& detail) {
    // Ordinary tab changes carry an empty record and stop here. Otherwise the detail fills itself
    // and answers with the READY signal, on which pushDetailedDiscount() slides it in.
    if (!detail.isEmpty())
        emit _app.detailedDiscountSignal_SHOW(detail);
}
