// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllDiscounts.h"

#include "AppContext.h"
#include "DensityValue.h"
#include "DiscountScreenContext.h"
#include "ScreenHandle.h"

#include <QPointer>

// Joins the mass discount list to its search and sort panel. Rows read go to the panel as its
// source, and the panel's shown indexes come back through setShownOrder to order the current rows.
// Both screen and handle may be null, which leaves out their wiring.
AllDiscounts::AllDiscounts(DiscountScreenContext* screen, KivoraAppState& app, UiTexts* texts,
                           ScreenHandle* handle, DeviceSizes* sizes,
                           const std::shared_ptr<DiscountsReadAhead>& ahead, QObject* parent)
    : DiscountsListModel(screen, app, DiscountTable::Mass, handle, sizes, parent)
    , _panel(new SearchSortModule(texts, sizes, screen ? screen->context().paths.applicationDir : QString(),
                                  this)) {
    if (screen) {
        _panel->setDensityClass(screen->densityClass());
        connect(screen, &DiscountScreenContext::densityClassChanged, _panel,
                [this, screen] { _panel->setDensityClass(screen->densityClass()); });
    }
    connect(_panel, &SearchSortModule::listSourceChanged, this,
            [this] { setShownOrder(current(), _panel->shownIndexes()); });
    // The handle may outlive the panel; the step then answers false.
    if (handle)
        handle->setCloseTransient(
            [panel = QPointer<SearchSortModule>(_panel)] { return panel && panel->closeOptions(); });
    // Last, so that rows arriving during this call find the panel connected.
    readFrom(ahead);
}

void AllDiscounts::rowsRead(const SharedRows& rows) {
    _panel->createListSourceBackUp(std::make_shared<const SearchSortRules::SharedRows<DiscountRows>>(rows));
}

int AllDiscounts::searchPanelHeightFor(int /*densityClass: sizes are dp*/) {
    return 48;
}

int AllDiscounts::searchPanelTopFor(int /*densityClass: sizes are dp*/) {
    return 33 + 10;
}

int AllDiscounts::searchPanelHeight() const {
    // Without a screen 160 stands in for the density; the height is the same for any value.
    return searchPanelHeightFor(screen() ? screen()->densityClass() : 160);
}

int AllDiscounts::searchPanelTop() const {
    return searchPanelTopFor(screen() ? screen()->densityClass() : 160);
}

int AllDiscounts::listTop() const {
    // 43 for the panel's top, 48 for its height and a gap of 10 put the list at 101 dp.
    return searchPanelTop() + searchPanelHeight() + 10;
}
