// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlNames.h"

#include "UiTexts.h"

// Fills the names from the language texts at construction and again on each langUpdate, then sends
// one changed() for the whole set. The signal follows the last assignment, so a listener never
// reads a mix of two languages.
ControlNames::ControlNames(UiTexts* texts, QObject* parent)
    : QObject(parent)
    , _texts(texts) {
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &ControlNames::setLangTitles);
    setLangTitles();
}

void ControlNames::setLangTitles() {
    // Without the texts the names keep their last values.
    if (!_texts)
        return;
    _logo = _texts->text(QStringLiteral("logoBtnTitle"));
    _settings = _texts->text(QStringLiteral("settingsBtnTitle"));
    _logout = _texts->text(QStringLiteral("logoutBtnTitle"));
    _back = _texts->text(QStringLiteral("backBtnTitle"));
    _memberCard = _texts->text(QStringLiteral("memberCardBtnTitle"));
    _day = _texts->text(QStringLiteral("dobDayTitle"));
    _month = _texts->text(QStringLiteral("dobMonthTitle"));
    _year = _texts->text(QStringLiteral("dobYearTitle"));
    emit changed();
}
