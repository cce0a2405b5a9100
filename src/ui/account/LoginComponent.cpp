// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoginComponent.h"

#include "AppContext.h"
#include "CustomPreloader.h"
#include "DeviceSizes.h"
#include "InsertNewUser.h"
#include "KivoraAppState.h"
#include "ScreenHandle.h"
#include "UiTexts.h"

#include <QRegularExpression>
#include <QUrl>
#include <QtMath>

// Keeps the sign-in form's input, checks it on each edit and runs one sign-in at a time.
// sendRequest() enters the connecting state and starts InsertNewUser, whose callback ends in
// signInFinished(), where the state returns to normal and the outcome goes to the handle. The
// handle also holds the error text and numbers its showings, which is how a result that arrives
// after the member has left is told from a current one. Handle, texts and sizes may each be null,
// and the code then falls back to empty texts or a fixed margin.
const QString LoginComponent::NORMAL_STATE = QStringLiteral("normal");
const QString LoginComponent::CONNECTING_STATE = QStringLiteral("connecting");
const QString LoginComponent::DB_ERROR_TEXT = QStringLiteral("DB ERROR");

LoginComponent::LoginComponent(const AppContext& context, KivoraAppState& app, LoginScreenHandle* handle,
                               UiTexts* texts, RegisterForPush registerForPushNotification,
                               DeviceSizes* sizes, QObject* parent)
    : QObject(parent)
    , _context(context)
    , _app(app)
    , _handle(handle)
    , _texts(texts)
    , _registerForPush(std::move(registerForPushNotification))
    , _sizes(sizes)
    , _preloader(new CustomPreloader(texts, this))
    , _state(NORMAL_STATE) {
    if (_handle) {
        connect(_handle, &LoginScreenHandle::errorMsgTxtChanged, this, &LoginComponent::errorMsgTxtChanged);
        connect(_handle, &LoginScreenHandle::clearFieldsSignal, this, &LoginComponent::clearFields);
        // Start-up may learn of the failed database after the screen exists.
        connect(_handle, &LoginScreenHandle::dbErrorChanged, this, &LoginComponent::showDbError);
        connect(_handle, &ScreenHandle::showingStarted, this, &LoginComponent::startShowing);
    }
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &LoginComponent::setLangTitles);
    if (_sizes) {
        connect(_sizes, &DeviceSizes::deviceWidthChanged, this, &LoginComponent::buttonMarginChanged);
        connect(_sizes, &DeviceSizes::deviceHeightChanged, this, &LoginComponent::buttonMarginChanged);
    }
    setLangTitles();
    showDbError();
    // Both inputs are still empty here, so the connect button starts out disabled.
    resetValidity();
}

bool LoginComponent::isValidPhoneNumber(const QString& text) {
    // Anchored so that the whole text has to match; otherwise nine digits inside a longer text
    // would be enough. Being static, the pattern is built once.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9]{9,15}")));
    return pattern.match(text).hasMatch();
}

bool LoginComponent::isValidPin(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return pattern.match(text).hasMatch();
}

Credentials LoginComponent::signInCredentials(const QString& phoneNumber, const QString& pin) {
    // A shorter text is returned whole by right(). For example, "0123456789" is sent as
    // "123456789".
    return {phoneNumber.right(9), pin};
}

bool LoginComponent::isOpenableLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    // The host check turns away texts such as "https:page", which have a scheme but name no
    // server.
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

int LoginComponent::buttonMarginFor(int width, int height) {
    if (height > width)
        return 25;
    // A 1280 by 800 screen gives 240. A square one also comes here and gives 0, not 25.
    return qRound((width - height) / 2.0);
}

int LoginComponent::buttonMargin() const {
    return _sizes ? buttonMarginFor(_sizes->deviceWidth(), _sizes->deviceHeight()) : 25;
}

QString LoginComponent::errorMsgTxt() const {
    return _handle ? _handle->errorMsgTxt() : QString();
}

void LoginComponent::setErrorMsgTxt(const QString& text) {
    if (_handle)
        _handle->setErrorMsgTxt(text);
}

void LoginComponent::setPhoneNumber(const QString& text) {
    if (text == _phoneNumber)
        return;
    _phoneNumber = text;
    emit phoneNumberChanged();
    const bool valid = isValidPhoneNumber(text);
    // One signal covers both flags and the button, so it is sent only when this flag flips, not on
    // each key press. It follows phoneNumberChanged, when the new text is already stored.
    if (valid != _phoneNumberValid) {
        _phoneNumberValid = valid;
        emit validityChanged();
    }
}

void LoginComponent::setPin(const QString& text) {
    if (text == _pin)
        return;
    _pin = text;
    emit pinChanged();
    const bool valid = isValidPin(text);
    if (valid != _pinValid) {
        _pinValid = valid;
        emit validityChanged();
    }
}

void LoginComponent::resetValidity() {
    // Only emptiness is tested here, not the patterns. Both callers run it with empty inputs, so
    // both flags become false and the button is disabled.
    _phoneNumberValid = !_phoneNumber.isEmpty();
    _pinValid = !_pin.isEmpty();
    emit validityChanged();
}

void LoginComponent::showDbError() {
    if (_handle && _handle->dbError())
        setErrorMsgTxt(DB_ERROR_TEXT);
}

void LoginComponent::startShowing() {
    // A slide-out cut short by the next opening never cleared the last showing's input, and
    // its message is about an attempt that is over. A failed database stays reported.
    clearFields();
    // The old message is removed before showDbError(), which would otherwise have its text wiped
    // again.
    setErrorMsgTxt(QString());
    showDbError();
}

void LoginComponent::clearFields() {
    // The members are cleared directly, not through the setters, so that validityChanged is sent
    // once, after both inputs are empty.
    if (!_phoneNumber.isEmpty()) {
        _phoneNumber.clear();
        emit phoneNumberChanged();
    }
    if (!_pin.isEmpty()) {
        _pin.clear();
        emit pinChanged();
    }
    resetValidity();
}

void LoginComponent::setState(const QString& state) {
    if (state == _state)
        return;
    _state = state;
    emit currentStateChanged();
}

void LoginComponent::pinEnterPressed() {
    sendRequest();
}

void LoginComponent::sendRequest() {
    // Two flows at once would race each other through the same tables: neither a second
    // sign-in nor one during the visitor's catalogue download (the Enter key still reaches
    // the PIN input under the loading overlay).
    if (!sendRequestBtnEnabled() || connecting() || (_handle && _handle->catalogueDownloading()))
        return;
    // Set before the flow starts, so that a further call is stopped by the connecting() test above
    // until signInFinished() restores the normal state.
    setState(CONNECTING_STATE);
    setErrorMsgTxt(QString());
    // Remembered so that signInFinished() can tell whether the screen was closed and opened again
    // while the request ran.
    _signInShowing = _handle ? _handle->showing() : 0;
    if (_handle)
        _handle->setSigningIn(true);
    // The flow may call back after these objects are gone. The callbacks therefore hold guarded
    // pointers and do nothing, or return an empty text, once their target has been destroyed.
    QPointer<UiTexts> texts = _texts;
    QPointer<LoginComponent> self = this;
    // The first-time flag is read here, before the flow runs; signInFinished() clears it only
    // after a success, so a failed first attempt leaves it set for the next one.
    InsertNewUser(
        _context, signInCredentials(_phoneNumber, _pin), _app.isTheFirstTimeAppOpened(),
        [texts](const QString& key) { return texts ? texts->text(key) : QString(); },
        [self](bool success, const QString& message) {
            if (self)
                self->signInFinished(success, message);
        },
        {},
        [handle = QPointer<LoginScreenHandle>(_handle)](const ListChanges& changes) {
            if (handle)
                handle->setSignInChanges(changes);
        });
}

void LoginComponent::signInFinished(bool success, const QString& message) {
    // Left meanwhile (back, swipe, logo, a push message): the sign-in still counts, but it
    // neither writes into a later showing nor moves any screen.
    const bool left = _handle && _handle->showing() != _signInShowing;
    if (success) {
        _app.setIsUserLogIn(true);
        if (_app.isTheFirstTimeAppOpened()) {
            // Cleared before the registration is asked for, so that later sign-ins do not ask
            // again.
            _app.setIsTheFirstTimeAppOpened(false);
            if (_registerForPush)
                _registerForPush();
        }
        // After leaving, the inputs may already hold what was typed in a later showing, so they
        // are left alone.
        if (!left)
            clearFields();
    } else if (!left) {
        setErrorMsgTxt(message);
    }
    // Done for success and failure alike, and also after leaving; otherwise the connecting state
    // would block every later attempt.
    setState(NORMAL_STATE);
    if (!_handle)
        return;
    // Reset before either signal goes out, so that slots called directly by them find the sign-in
    // marked as over.
    _handle->setSigningIn(false);
    // A success sends exactly one of the two signals: the discounts are asked for only when the
    // member is still in the same showing. A failure sends neither.
    if (success && left)
        emit _handle->signedInAfterLeavingSignal();
    else if (success)
        emit _handle->showDiscountsSignal();
}

void LoginComponent::setLangTitles() {
    // Without a texts object all titles become empty. The same method runs at construction and on
    // each language change, and one signal announces all five.
    const auto text = [this](const char* key) {
        return _texts ? _texts->text(QLatin1String(key)) : QString();
    };
    _enterPhoneNumberTitle = text("enterPhoneNumberTitle");
    _enterPinTitle = text("enterPinTitle");
    _connectBtnTitle = text("connectBtnTitle");
    _forgottenPin = text("forgottenPin");
    _forMoreInformation = text("forMoreInformation");
    emit textsChanged();
}
