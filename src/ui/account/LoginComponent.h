// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CustomPreloader.h"
#include "ServerRequests.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

struct AppContext;
class DeviceSizes;
class KivoraAppState;
class LoginScreenHandle;
class UiTexts;

// The sign-in screen: a phone number and a PIN, checked as they are typed; the connect
// button runs the sign-in flow and reports its message. The home view places the screen
// and talks to it through its handle (dbError, errorMsgTxt, clearFieldsSignal,
// showDiscountsSignal); the error text lives on the handle, so either side may write it.
class LoginComponent : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LoginComponentModel)
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QString phoneNumber READ phoneNumber WRITE setPhoneNumber NOTIFY phoneNumberChanged)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY pinChanged)
    Q_PROPERTY(bool phoneNumberValid READ phoneNumberValid NOTIFY validityChanged)
    Q_PROPERTY(bool pinValid READ pinValid NOTIFY validityChanged)
    Q_PROPERTY(bool sendRequestBtnEnabled READ sendRequestBtnEnabled NOTIFY validityChanged)
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY currentStateChanged)
    Q_PROPERTY(QString errorMsgTxt READ errorMsgTxt NOTIFY errorMsgTxtChanged)
    Q_PROPERTY(QString enterPhoneNumberTitle READ enterPhoneNumberTitle NOTIFY textsChanged)
    Q_PROPERTY(QString enterPinTitle READ enterPinTitle NOTIFY textsChanged)
    Q_PROPERTY(QString connectBtnTitle READ connectBtnTitle NOTIFY textsChanged)
    Q_PROPERTY(QString forgottenPin READ forgottenPin NOTIFY textsChanged)
    Q_PROPERTY(QString forMoreInformation READ forMoreInformation NOTIFY textsChanged)
    Q_PROPERTY(int textAreaExtraHeight READ textAreaExtraHeight CONSTANT)
    Q_PROPERTY(int buttonMargin READ buttonMargin NOTIFY buttonMarginChanged)
    Q_PROPERTY(CustomPreloader* preloader READ preloader CONSTANT)

public:
    static const QString NORMAL_STATE;
    static const QString CONNECTING_STATE;
    // Shown when start-up could not open the database; deliberately not a language text.
    static const QString DB_ERROR_TEXT;

    // Asks the push module to register the device (after the first sign-in).
    using RegisterForPush = std::function<void()>;

    LoginComponent(const AppContext& context, KivoraAppState& app, LoginScreenHandle* handle, UiTexts* texts,
                   RegisterForPush registerForPushNotification, DeviceSizes* sizes = nullptr,
                   QObject* parent = nullptr);

    // An optional "+" and 9 to 15 digits, nothing else.
    static bool isValidPhoneNumber(const QString& text);
    // One or more digits, nothing else.
    static bool isValidPin(const QString& text);
    // What the server is asked with: the last 9 characters of the phone number (a "+",
    // country code or trunk prefix fall away) and the PIN as typed.
    static Credentials signInCredentials(const QString& phoneNumber, const QString& pin);
    // Whether a link of the more-information text may be handed to the system: web
    // addresses only, since the text can come from a downloaded language file.
    Q_INVOKABLE static bool isOpenableLink(const QString& link);
    // 25 in portrait; in landscape half the difference of width and height, rounded.
    static int buttonMarginFor(int width, int height);

    QString phoneNumber() const { return _phoneNumber; }
    void setPhoneNumber(const QString& text);
    QString pin() const { return _pin; }
    void setPin(const QString& text);
    bool phoneNumberValid() const { return _phoneNumberValid; }
    bool pinValid() const { return _pinValid; }
    bool sendRequestBtnEnabled() const { return _phoneNumberValid && _pinValid; }
    QString currentState() const { return _state; }
    bool connecting() const { return _state == CONNECTING_STATE; }
    QString errorMsgTxt() const;

    QString enterPhoneNumberTitle() const { return _enterPhoneNumberTitle; }
    QString enterPinTitle() const { return _enterPinTitle; }
    QString connectBtnTitle() const { return _connectBtnTitle; }
    QString forgottenPin() const { return _forgottenPin; }
    QString forMoreInformation() const { return _forMoreInformation; }
    // The two text areas are as high as their lines plus this.
    int textAreaExtraHeight() const { return 20; }
    int buttonMargin() const;
    CustomPreloader* preloader() const { return _preloader; }

    // The connect button. Ignored while the button is disabled or a sign-in runs.
    Q_INVOKABLE void sendRequest();
    // Enter in the PIN input.
    Q_INVOKABLE void pinEnterPressed();
    // Empties both inputs; the error text stays.
    Q_INVOKABLE void clearFields();
    void setLangTitles();

signals:
    void phoneNumberChanged();
    void pinChanged();
    void validityChanged();
    void currentStateChanged();
    void errorMsgTxtChanged();
    void textsChanged();
    void buttonMarginChanged();

private:
    void setState(const QString& state);
    void setErrorMsgTxt(const QString& text);
    void resetValidity();
    void showDbError();
    void startShowing();
    void signInFinished(bool success, const QString& message);

    const AppContext& _context;
    KivoraAppState& _app;
    QPointer<LoginScreenHandle> _handle;
    QPointer<UiTexts> _texts;
    RegisterForPush _registerForPush;
    QPointer<DeviceSizes> _sizes;
    CustomPreloader* _preloader = nullptr;

    QString _phoneNumber;
    QString _pin;
    bool _phoneNumberValid = false;
    bool _pinValid = false;
    QString _state;
    // The handle's showing in which the running sign-in was started.
    quint64 _signInShowing = 0;
    QString _enterPhoneNumberTitle;
    QString _enterPinTitle;
    QString _connectBtnTitle;
    QString _forgottenPin;
    QString _forMoreInformation;
};
