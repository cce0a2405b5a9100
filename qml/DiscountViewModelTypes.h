#pragma once

// The discount screens' view models, registered for QML. The application owns them all
// except the row's, which each list delegate makes for itself. Names that a view file of
// the same name would clash with carry "Model".

#include "AllDiscounts.h"
#include "DetailedDiscount.h"
#include "DiscountScreenContext.h"
#include "DiscountScreens.h"
#include "DiscountsListModel.h"
#include "DiscountsRenderer.h"
#include "ListOptionsModel.h"
#include "MerchantStores.h"
#include "SMSDiscounts.h"
#include "SearchSortModule.h"

#include <QtQml/qqml.h>

struct DiscountScreensForeign {
    Q_GADGET
    QML_FOREIGN(DiscountScreens)
    QML_NAMED_ELEMENT(DiscountScreens)
    QML_UNCREATABLE("Owned by the application")
};

struct DiscountScreenContextForeign {
    Q_GADGET
    QML_FOREIGN(DiscountScreenContext)
    QML_NAMED_ELEMENT(DiscountScreenContext)
    QML_UNCREATABLE("Owned by the application")
};

struct DiscountsListModelForeign {
    Q_GADGET
    QML_FOREIGN(DiscountsListModel)
    QML_NAMED_ELEMENT(DiscountsListModel)
    QML_UNCREATABLE("Owned by the application")
};

struct AllDiscountsModelForeign {
    Q_GADGET
    QML_FOREIGN(AllDiscounts)
    QML_NAMED_ELEMENT(AllDiscountsModel)
    QML_UNCREATABLE("Owned by the application")
};

struct SMSDiscountsModelForeign {
    Q_GADGET
    QML_FOREIGN(SMSDiscounts)
    QML_NAMED_ELEMENT(SMSDiscountsModel)
    QML_UNCREATABLE("Owned by the application")
};

struct DetailedDiscountModelForeign {
    Q_GADGET
    QML_FOREIGN(DetailedDiscount)
    QML_NAMED_ELEMENT(DetailedDiscountModel)
    QML_UNCREATABLE("Owned by the application")
};

// Made by each row delegate.
struct DiscountsRendererModelForeign {
    Q_GADGET
    QML_FOREIGN(DiscountsRenderer)
    QML_NAMED_ELEMENT(DiscountsRendererModel)
};

struct SearchSortModuleForeign {
    Q_GADGET
    QML_FOREIGN(SearchSortModule)
    QML_NAMED_ELEMENT(SearchSortModule)
    QML_UNCREATABLE("Owned by its host list")
};

struct ListOptionsModelForeign {
    Q_GADGET
    QML_FOREIGN(ListOptionsModel)
    QML_NAMED_ELEMENT(ListOptionsModel)
    QML_UNCREATABLE("Owned by the search and sort panel")
};

struct MerchantStoresForeign {
    Q_GADGET
    QML_FOREIGN(MerchantStores)
    QML_NAMED_ELEMENT(MerchantStores)
    QML_UNCREATABLE("Owned by the discount detail")
};
