// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AllDiscounts.h"
#include "DetailedDiscount.h"
#include "DiscountScreenContext.h"
#include "SMSDiscounts.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

struct AppContext;
class DeviceSizes;
class KivoraAppState;
class KivoraHomeView;
class UiTexts;

// The discount screens' view models, made once and wired to the home view: the lists
// reload on their handles' updateDBSignal, everything follows the view's density class
// and the window's size, the detail answers the application's detail signals.
//
//     DiscountScreens discounts(context, appState, &texts, &deviceSizes, &homeView);
//     // QML: discounts.allDiscounts, discounts.smsDiscounts, discounts.detailedDiscount
class DiscountScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(DiscountScreenContext* screen READ screen CONSTANT)
    Q_PROPERTY(AllDiscounts* allDiscounts READ allDiscounts CONSTANT)
    Q_PROPERTY(SMSDiscounts* smsDiscounts READ smsDiscounts CONSTANT)
    Q_PROPERTY(DetailedDiscount* detailedDiscount READ detailedDiscount CONSTANT)

public:
    // home may be null (no reloads, density 160 unless set on screen()). allAhead, when
    // given, is the mass list's first read (AllDiscounts).
    DiscountScreens(const AppContext& context, KivoraAppState& app, UiTexts* texts, DeviceSizes* sizes,
                    KivoraHomeView* home, const std::shared_ptr<DiscountsReadAhead>& allAhead = {},
                    QObject* parent = nullptr);

    DiscountScreenContext* screen() const { return _screen; }
    AllDiscounts* allDiscounts() const { return _all; }
    SMSDiscounts* smsDiscounts() const { return _sms; }
    DetailedDiscount* detailedDiscount() const { return _detail; }

private:
    DiscountScreenContext* _screen;
    AllDiscounts* _all;
    SMSDiscounts* _sms;
    DetailedDiscount* _detail;
};
