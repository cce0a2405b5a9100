// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiscountsListModel.h"
#include "SearchSortModule.h"

class UiTexts;

// The mass discounts, under the search and sort panel, which decides which of the read
// rows show and in which order.
class AllDiscounts : public DiscountsListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(AllDiscountsModel)
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(SearchSortModule* searchSortModule READ searchSortModule CONSTANT)
    Q_PROPERTY(int searchPanelTop READ searchPanelTop NOTIFY geometryChanged)
    Q_PROPERTY(int searchPanelHeight READ searchPanelHeight NOTIFY geometryChanged)

public:
    // ahead, when given, is the first read (see readFrom); without it the rows are read at once.
    AllDiscounts(DiscountScreenContext* screen, KivoraAppState& app, UiTexts* texts, ScreenHandle* handle,
                 DeviceSizes* sizes, const std::shared_ptr<DiscountsReadAhead>& ahead = {},
                 QObject* parent = nullptr);

    SearchSortModule* searchSortModule() const { return _panel; }
    // The panel stands 10 pixels below the tab bar's gap and 10 above the list; the purchase
    // history places the same panel the same way.
    static int searchPanelTopFor(int densityClass);
    static int searchPanelHeightFor(int densityClass);
    int searchPanelTop() const;
    int searchPanelHeight() const;
    int listTop() const override;

protected:
    void rowsRead(const SharedRows& rows) override;

private:
    SearchSortModule* _panel;
};
