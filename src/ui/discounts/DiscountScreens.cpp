// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscountScreens.h"

#include "AllDiscounts.h"
#include "DetailedDiscount.h"
#include "DeviceSizes.h"
#include "DiscountScreenContext.h"
#include "KivoraHomeView.h"
#include "SMSDiscounts.h"

// Builds the view models of the discount screens around one shared DiscountScreenContext and wires
// them to the home view. The context comes first because both lists and the detail take it in
// their constructors.
DiscountScreens::DiscountScreens(const AppContext& context, KivoraAppState& app, UiTexts* texts,
                                 DeviceSizes* sizes, KivoraHomeView* home,
                                 const std::shared_ptr<DiscountsReadAhead>& allAhead, QObject* parent)
    : QObject(parent)
    , _screen(new DiscountScreenContext(context, home ? home->densityClass() : 160, this)) {
    if (home) {
        connect(home, &KivoraHomeView::densityClassChanged, _screen,
                [this, home] { _screen->setDensityClass(home->densityClass()); });
    }
    // The texts are in place before the lists, as the mass list may already read its rows while it
    // is being built.
    _screen->setTexts(texts);
    _all =
        new AllDiscounts(_screen, app, texts, home ? home->allDiscounts() : nullptr, sizes, allAhead, this);
    _sms = new SMSDiscounts(_screen, app, texts, home ? home->smsDiscounts() : nullptr, sizes, this);
    _detail = new DetailedDiscount(_screen, app, sizes, this);
    _detail->stores()->setTexts(texts);
}
