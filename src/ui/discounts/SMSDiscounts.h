// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiscountsListModel.h"

class UiTexts;

// The signed-in member's personal discounts, with a message instead when there is nothing
// to show or no member is stored.
class SMSDiscounts : public DiscountsListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(SMSDiscountsModel)
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QString no_discountsText READ noDiscountsText NOTIFY noDiscountsTextChanged)
    Q_PROPERTY(
        int messageTextHeight READ messageTextHeight WRITE setMessageTextHeight NOTIFY messageAreaChanged)
    Q_PROPERTY(int messageAreaHeight READ messageAreaHeight NOTIFY messageAreaChanged)

public:
    SMSDiscounts(DiscountScreenContext* screen, KivoraAppState& app, UiTexts* texts, ScreenHandle* handle,
                 DeviceSizes* sizes, QObject* parent = nullptr);

    QString noDiscountsText() const { return _noDiscountsText; }
    // The height the shown message takes when laid out; the area is 150 pixels taller.
    int messageTextHeight() const { return _messageTextHeight; }
    void setMessageTextHeight(int height);
    int messageAreaHeight() const;
    int listTop() const override;

    // Chooses the message from the rows and the login flag.
    void updateMessage();

signals:
    void noDiscountsTextChanged();
    void messageAreaChanged();

protected:
    void rowsRead(const SharedRows& rows) override;

private:
    QPointer<UiTexts> _texts;
    QString _noDiscountsText;
    int _messageTextHeight = 0;
};
