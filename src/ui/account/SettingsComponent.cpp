// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsComponent.h"

#include "AppContext.h"
#include "DateSpinnerModel.h"
#include "ScreenHandle.h"
#include "UiTexts.h"

#include <QRegularExpression>

// Fills the settings form from the member's stored details, checks what is typed and hands the
// result to be saved. A read goes from fillFields through UpdateUserDetails to fill, which also
// keeps the stored e-mail and names that revalidate compares edits with. A save goes from
// updateUserDetails through collectDetails and comes back in saveFinished, which closes the screen
// or shows an error. The saving flag, the closed flag and the showing noted at the press tell
// saveFinished whether the member is still on the same showing.
const QString SettingsComponent::EMAIL_TITLE = QStringLiteral("E-mail");

namespace {

// The title getters look up _titles by these same keys, so a key left out here gives an empty
// title.
const QStringList& titleKeys() {
    static const QStringList keys{QStringLiteral("phoneNumberTitle"), QStringLiteral("pinTitle"),
                                  QStringLiteral("firstNameTitle"),   QStringLiteral("lastNameTitle"),
                                  QStringLiteral("dobTitle"),         QStringLiteral("maleTitle"),
                                  QStringLiteral("femaleTitle"),      QStringLiteral("updateBtnTitle"),
                                  QStringLiteral("cancelBtnTitle")};
    return keys;
}

// An empty input travels as no value.
QVariant textOrNothing(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// The spinner's last year is never below NO_DATE_YEAR, so the "no date" value fits its range even
// if the clock is set to an earlier year.
SettingsComponent::SettingsComponent(const AppContext& context, SettingsScreenHandle* handle, UiTexts* texts,
                                     QObject* parent)
    : QObject(parent)
    , _context(context)
    , _handle(handle)
    , _texts(texts)
    , _dob(new DateSpinnerModel(FIRST_YEAR, std::max(NO_DATE_YEAR, context.now().date().year()), this)) {
    _dob->setDate(QDate(NO_DATE_YEAR, 1, 1));
    _noticeTimer = new QTimer(this);
    // Single shot, and started again by each notice, so a second save within the three seconds
    // gives its notice the full time.
    _noticeTimer->setSingleShot(true);
    _noticeTimer->setInterval(NOTICE_MS);
    connect(_noticeTimer, &QTimer::timeout, this, [this] { setSavedNotice(QString()); });
    if (_handle) {
        connect(_handle, &ScreenHandle::updateDBSignal, this, &SettingsComponent::fillFields);
        connect(_handle, &ScreenHandle::showingStarted, this, &SettingsComponent::startShowing);
    }
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &SettingsComponent::setLangTitles);
    setLangTitles();
    if (_handle)
        _handle->firstRead(this, [this] { fillFields(); });
    else
        fillFields();
}

SettingsComponent::~SettingsComponent() = default;

bool SettingsComponent::isValidName(const QString& text) {
    // The whole text must match, and the first character must be a letter or white space:
    // "Anna-Maria" passes, "-Anna" and "Anna2" do not. The Cyrillic range ends at я, so ё lies
    // outside it.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[a-zA-Z\\x{0410}-\\x{044F}\\s]+[a-zA-Z\\x{0410}-\\x{044F}\\s_-]*")));
    return text.isEmpty() || pattern.match(text).hasMatch();
}

bool SettingsComponent::isValidEmail(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("[a-z0-9._-]+@[a-z0-9.-]+\\.[a-z]{2,4}"),
                                            QRegularExpression::CaseInsensitiveOption);
    return text.isEmpty() || pattern.match(text).hasMatch();
}

void SettingsComponent::fillFields() {
    // Each read makes a new UpdateUserDetails in place of the last one. Since its callback runs
    // during construction, _details doesn't yet point to the new object while fill works.
    QPointer<SettingsComponent> self = this;
    // The reading completes before construction returns.
    _details = std::make_unique<UpdateUserDetails>(_context, [self](const RowList& details) {
        if (self)
            self->fill(details);
    });
}

void SettingsComponent::fill(const RowList& details) {
    // Without a row the inputs keep what they held, including unsaved edits.
    if (!details || details->isEmpty())
        return;
    const Row& member = details->constFirst();
    const auto text = [&member](const char* field) { return member.value(QLatin1String(field)).toString(); };

    // Country code "359" and number "888" show as "+359888".
    _phoneNumber = QLatin1Char('+') + text("country_code") + text("phone_number");
    _pin = text("pin");
    _maskedPin = QString(_pin.size(), QChar(0x2022));
    emit detailsChanged();

    _email = text("email");
    _firstName = text("first_name");
    _lastName = text("last_name");
    // The values and their stored copies are all in place before the first signal, so an input
    // that writes its text back meets an equal value and its setter returns.
    _storedEmail = _email;
    _storedFirstName = _firstName;
    _storedLastName = _lastName;
    emit emailChanged();
    emit firstNameChanged();
    emit lastNameChanged();

    const QString dob = text("dob");
    // The first ten characters are the date part, so "1985-03-07 00:00:00" reads as 7 March 1985.
    QDate date = QDate::fromString(dob.left(10), QStringLiteral("yyyy-MM-dd"));
    // 1900-01-01 stands for "no date"; so does a missing or unreadable one.
    if (!date.isValid() || date == QDate(1900, 1, 1))
        date.setDate(NO_DATE_YEAR, 1, 1);
    _dob->setDate(date);

    // Any number but 0 means male; a missing value reads as 0.
    const bool male = member.value(QStringLiteral("gender")).toInt() != 0;
    if (male != _genderMale) {
        _genderMale = male;
        emit genderChanged();
    }
    // The flags describe what the inputs hold now, not an edit that was dropped.
    revalidate();
}

void SettingsComponent::setEmail(const QString& text) {
    if (text == _email)
        return;
    // Assigned before revalidate, which judges the member and not the argument; the name setters
    // keep the same order.
    _email = text;
    emit emailChanged();
    revalidate();
}

void SettingsComponent::setFirstName(const QString& text) {
    if (text == _firstName)
        return;
    _firstName = text;
    emit firstNameChanged();
    revalidate();
}

void SettingsComponent::setLastName(const QString& text) {
    if (text == _lastName)
        return;
    _lastName = text;
    emit lastNameChanged();
    revalidate();
}

void SettingsComponent::setGenderMale(bool male) {
    if (male == _genderMale)
        return;
    _genderMale = male;
    emit genderChanged();
}

void SettingsComponent::revalidate() {
    // With "n/a" stored, "n/a" stays valid and "n/a1" does not; typing the stored text again makes
    // it valid once more.
    const bool email = _email == _storedEmail || isValidEmail(_email);
    const bool first = _firstName == _storedFirstName || isValidName(_firstName);
    const bool last = _lastName == _storedLastName || isValidName(_lastName);
    // One signal serves the three flags, their error texts and the update button, so it is sent
    // only when a flag really changes.
    if (email == _emailValid && first == _firstNameValid && last == _lastNameValid)
        return;
    _emailValid = email;
    _firstNameValid = first;
    _lastNameValid = last;
    emit validityChanged();
}

QVariantMap SettingsComponent::collectDetails() const {
    // The date is always sent, in the form fill reads; a spinner left on "no date" gives
    // 1910-01-01.
    return {{QStringLiteral("dob"), _dob->date().toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("email"), textOrNothing(_email)},
            {QStringLiteral("first_name"), textOrNothing(_firstName)},
            {QStringLiteral("last_name"), textOrNothing(_lastName)},
            {QStringLiteral("gender"), _genderMale ? 1 : 0}};
}

void SettingsComponent::setSaving(bool saving) {
    if (saving == _saving)
        return;
    _saving = saving;
    emit savingChanged();
}

void SettingsComponent::setSavedNotice(const QString& text) {
    // Comes before the equality check, so the same notice shown again still restarts its time. The
    // timer itself passes an empty text, which must not start it again.
    if (!text.isEmpty())
        _noticeTimer->start();
    if (text == _savedNotice)
        return;
    _savedNotice = text;
    emit savedNoticeChanged();
}

void SettingsComponent::updateUserDetails() {
    if (_saving || !updateBtnEnabled() || !_details)
        return;
    // The saving flag, the closed flag and the showing are set before the call, so an outcome
    // delivered within it already finds them right.
    setSaving(true);
    _closedDuringSave = false;
    _saveShowing = _handle ? _handle->showing() : 0;
    QPointer<SettingsComponent> self = this;
    _details->updateUserData(collectDetails(), [self](UpdateUserDetails::SaveOutcome outcome) {
        if (self)
            self->saveFinished(outcome);
    });
}

void SettingsComponent::saveFinished(UpdateUserDetails::SaveOutcome outcome) {
    // Must come before close() below, which takes a set flag to mean that the member left during
    // the save.
    setSaving(false);
    if (_closedDuringSave || (_handle && _handle->showing() != _saveShowing)) {
        // The member left meanwhile (cancel, back, swipe, logo, a push message): closing again
        // would close whatever is open now, and an error belongs to a showing that is over.
        // A save that went through still shows in the fields.
        if (outcome == UpdateUserDetails::SaveOutcome::Saved)
            fillFields();
        return;
    }
    // Any outcome but NotSaved closes the screen, but only Saved earns the notice.
    if (outcome != UpdateUserDetails::SaveOutcome::NotSaved) {
        if (outcome == UpdateUserDetails::SaveOutcome::Saved)
            setSavedNotice(text(QStringLiteral("savedNotice")));
        close();
        return;
    }
    // After another failed try the label is already there: its text stays and the view is not
    // scrolled again.
    if (_errorLabelShown)
        return;
    _errorLabelShown = true;
    _errorText = _texts ? _texts->text(QStringLiteral("tryAgainError")) : QString();
    emit errorChanged();
    emit scrollToErrorRequested();
}

void SettingsComponent::startShowing() {
    clearError();
    emit scrollToTopRequested();
    // A slide-out cut short by the next opening never reloaded what the last showing edited.
    fillFields();
}

void SettingsComponent::clearError() {
    // Signals only if there was an error to clear, as every close and every new showing passes
    // through here.
    if (_errorLabelShown || !_errorText.isEmpty()) {
        _errorLabelShown = false;
        _errorText.clear();
        emit errorChanged();
    }
}

void SettingsComponent::cancel() {
    close();
}

void SettingsComponent::close() {
    // Closing doesn't stop a running save; the flag keeps saveFinished from closing a second time
    // or raising an error.
    if (_saving)
        _closedDuringSave = true;
    clearError();
    emit scrollToTopRequested();
    if (_handle)
        emit _handle->hideSettingsComponentSignal();
}

void SettingsComponent::setLangTitles() {
    // The titles are copied into _titles first, because textsChanged makes the view read them from
    // there.
    for (const QString& key : titleKeys())
        _titles.insert(key, text(key));
    emit textsChanged();
    // The reasons beside the inputs are language texts too.
    emit validityChanged();
}

QString SettingsComponent::text(const QString& key) const {
    // Without a text source every title and error text is empty.
    return _texts ? _texts->text(key) : QString();
}
