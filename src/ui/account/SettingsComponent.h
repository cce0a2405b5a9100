// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DateSpinnerModel.h"
#include "UpdateUserDetails.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>

struct AppContext;
class SettingsScreenHandle;
class UiTexts;

// The member's settings: the phone number and PIN to look at, and e-mail, names, date of
// birth and gender to edit. Reading the stored details and saving them is UpdateUserDetails';
// this screen fills, checks and collects. It reloads on its handle's updateDBSignal and asks
// to be closed with the handle's hideSettingsComponentSignal.
class SettingsComponent : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsComponentModel)
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QString phoneNumber READ phoneNumber NOTIFY detailsChanged)
    Q_PROPERTY(QString maskedPin READ maskedPin NOTIFY detailsChanged)
    Q_PROPERTY(QString pin READ pin NOTIFY detailsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY firstNameChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY lastNameChanged)
    Q_PROPERTY(DateSpinnerModel* dob READ dob CONSTANT)
    Q_PROPERTY(bool genderMale READ genderMale WRITE setGenderMale NOTIFY genderChanged)
    Q_PROPERTY(bool emailValid READ emailValid NOTIFY validityChanged)
    Q_PROPERTY(bool firstNameValid READ firstNameValid NOTIFY validityChanged)
    Q_PROPERTY(bool lastNameValid READ lastNameValid NOTIFY validityChanged)
    Q_PROPERTY(bool updateBtnEnabled READ updateBtnEnabled NOTIFY validityChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY validityChanged)
    Q_PROPERTY(QString firstNameError READ firstNameError NOTIFY validityChanged)
    Q_PROPERTY(QString lastNameError READ lastNameError NOTIFY validityChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString savedNotice READ savedNotice NOTIFY savedNoticeChanged)
    Q_PROPERTY(bool errorLabelShown READ errorLabelShown NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QString phoneNumberTitle READ phoneNumberTitle NOTIFY textsChanged)
    Q_PROPERTY(QString pinTitle READ pinTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emailTitle READ emailTitle CONSTANT)
    Q_PROPERTY(QString firstNameTitle READ firstNameTitle NOTIFY textsChanged)
    Q_PROPERTY(QString lastNameTitle READ lastNameTitle NOTIFY textsChanged)
    Q_PROPERTY(QString dobTitle READ dobTitle NOTIFY textsChanged)
    Q_PROPERTY(QString maleTitle READ maleTitle NOTIFY textsChanged)
    Q_PROPERTY(QString femaleTitle READ femaleTitle NOTIFY textsChanged)
    Q_PROPERTY(QString updateBtnTitle READ updateBtnTitle NOTIFY textsChanged)
    Q_PROPERTY(QString cancelBtnTitle READ cancelBtnTitle NOTIFY textsChanged)

public:
    // The spinner offers these years, up to the current one; a stored "no date" (1900-01-01)
    // shows as the first of 1910.
    static constexpr int FIRST_YEAR = 1900;
    static constexpr int NO_DATE_YEAR = 1910;
    static const QString EMAIL_TITLE;

    SettingsComponent(const AppContext& context, SettingsScreenHandle* handle, UiTexts* texts,
                      QObject* parent = nullptr);
    ~SettingsComponent() override;

    // Empty, or letters (Latin, Cyrillic А..я) and white space, then also "_" and "-".
    static bool isValidName(const QString& text);
    // Empty, or holding somewhere a run like name@domain.tld (tld of 2 to 4 letters).
    static bool isValidEmail(const QString& text);

    QString phoneNumber() const { return _phoneNumber; }
    QString maskedPin() const { return _maskedPin; }
    // The stored PIN itself, for when the member asks to see it.
    QString pin() const { return _pin; }
    QString email() const { return _email; }
    void setEmail(const QString& text);
    QString firstName() const { return _firstName; }
    void setFirstName(const QString& text);
    QString lastName() const { return _lastName; }
    void setLastName(const QString& text);
    DateSpinnerModel* dob() const { return _dob; }
    bool genderMale() const { return _genderMale; }
    void setGenderMale(bool male);

    bool emailValid() const { return _emailValid; }
    bool firstNameValid() const { return _firstNameValid; }
    bool lastNameValid() const { return _lastNameValid; }
    bool updateBtnEnabled() const { return _emailValid && _firstNameValid && _lastNameValid; }
    // Why an input blocks the save, shown beside it; empty while it does not.
    QString emailError() const { return _emailValid ? QString() : text(QStringLiteral("invalidEmailError")); }
    QString firstNameError() const {
        return _firstNameValid ? QString() : text(QStringLiteral("invalidNameError"));
    }
    QString lastNameError() const {
        return _lastNameValid ? QString() : text(QStringLiteral("invalidNameError"));
    }
    bool saving() const { return _saving; }
    // A short line confirming the last save, shown for NOTICE_MS after the screen closed.
    QString savedNotice() const { return _savedNotice; }
    static constexpr int NOTICE_MS = 3000;
    bool errorLabelShown() const { return _errorLabelShown; }
    QString errorText() const { return _errorText; }

    QString phoneNumberTitle() const { return _titles.value(QStringLiteral("phoneNumberTitle")); }
    QString pinTitle() const { return _titles.value(QStringLiteral("pinTitle")); }
    QString emailTitle() const { return EMAIL_TITLE; }
    QString firstNameTitle() const { return _titles.value(QStringLiteral("firstNameTitle")); }
    QString lastNameTitle() const { return _titles.value(QStringLiteral("lastNameTitle")); }
    QString dobTitle() const { return _titles.value(QStringLiteral("dobTitle")); }
    QString maleTitle() const { return _titles.value(QStringLiteral("maleTitle")); }
    QString femaleTitle() const { return _titles.value(QStringLiteral("femaleTitle")); }
    QString updateBtnTitle() const { return _titles.value(QStringLiteral("updateBtnTitle")); }
    QString cancelBtnTitle() const { return _titles.value(QStringLiteral("cancelBtnTitle")); }

    // The details as they would be saved now.
    QVariantMap collectDetails() const;

    // The save button; ignored while disabled or while a save runs.
    Q_INVOKABLE void updateUserDetails();
    // The cancel button.
    Q_INVOKABLE void cancel();
    // Reads the stored details again (also on the handle's updateDBSignal).
    void fillFields();
    void setLangTitles();

signals:
    void detailsChanged();
    void emailChanged();
    void firstNameChanged();
    void lastNameChanged();
    void genderChanged();
    void validityChanged();
    void savingChanged();
    void savedNoticeChanged();
    void errorChanged();
    void textsChanged();
    // The view brings the error label into sight, or goes back to the top.
    void scrollToErrorRequested();
    void scrollToTopRequested();

private:
    void fill(const RowList& details);
    void revalidate();
    void saveFinished(UpdateUserDetails::SaveOutcome outcome);
    void close();
    void startShowing();
    void clearError();
    void setSaving(bool saving);
    void setSavedNotice(const QString& text);
    QString text(const QString& key) const;

    const AppContext& _context;
    QPointer<SettingsScreenHandle> _handle;
    QPointer<UiTexts> _texts;
    std::unique_ptr<UpdateUserDetails> _details;
    DateSpinnerModel* _dob = nullptr;

    QString _phoneNumber;
    QString _maskedPin;
    QString _pin;
    QString _email;
    QString _firstName;
    QString _lastName;
    // As last read from the store: what the club holds already never blocks a save.
    QString _storedEmail;
    QString _storedFirstName;
    QString _storedLastName;
    bool _genderMale = false;
    bool _emailValid = true;
    bool _firstNameValid = true;
    bool _lastNameValid = true;
    bool _saving = false;
    bool _closedDuringSave = false;
    // The handle's showing in which the running save was pressed.
    quint64 _saveShowing = 0;
    bool _errorLabelShown = false;
    QString _errorText;
    QString _savedNotice;
    QTimer* _noticeTimer = nullptr;
    QHash<QString, QString> _titles;
};
