// SPDX-License-Identifier: GPL-3.0-or-later
#include "SMSDiscounts.h"

#include "DensityValue.h"
#include "DiscountScreenContext.h"
#include "KivoraAppState.h"
#include "ScreenHandle.h"
#include "UiTexts.h"

// Shows the personal discounts together with a message for when the user is signed out or the list
// is empty. Sign-in state, rows and language each lead to updateMessage(), which works the text
// out anew and signals only if it differs.
SMSDiscounts::SMSDiscounts(DiscountScreenContext* screen, KivoraAppState& app, UiTexts* texts,
                           ScreenHandle* handle, DeviceSizes* sizes, QObject* parent)
    : DiscountsListModel(screen, app, DiscountTable::Personal, handle, sizes, parent)
    , _texts(texts) {
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &SMSDiscounts::updateMessage);
    // The rows stay the same when a member signs in or out; the message does not.
    connect(&app, &KivoraAppState::isUserLogInChanged, this, &SMSDiscounts::updateMessage);
    // The base is built by now, so a virtual rowsRead() call reaches the override below; from the
    // base constructor it would not.
    if (handle)
        handle->firstRead(this, [this] { read(); });
    else
        read();
    updateMessage(); // also when the first read answered nothing
}

void SMSDiscounts::rowsRead(const SharedRows& rows) {
    setShownRows(rows);
    updateMessage();
}

void SMSDiscounts::updateMessage() {
    QString key;
    // Being signed out takes precedence, so that message appears even when there are rows.
    if (!app().isUserLogIn())
        key = QStringLiteral("noUserPersonalDiscount");
    else if (currentRows().empty())
        key = QStringLiteral("noPersonalDiscounts");
    const QString text = key.isEmpty() || !_texts ? QString() : _texts->text(key);
    if (text == _noDiscountsText)
        return;
    _noDiscountsText = text;
    emit noDiscountsTextChanged();
    // The area's height depends on whether the text is empty, so it is announced with the text.
    emit messageAreaChanged();
}

void SMSDiscounts::setMessageTextHeight(int height) {
    if (_messageTextHeight == height)
        return;
    _messageTextHeight = height;
    emit messageAreaChanged();
}

// A text 40 high gives an area of 190; without a text the area takes no room.
int SMSDiscounts::messageAreaHeight() const {
    return _noDiscountsText.isEmpty() ? 0 : _messageTextHeight + 150;
}

int SMSDiscounts::listTop() const {
    return 33;
}
