/*
 * Each struct carries only registration macros for a class declared in one of the included
 * headers. QML_FOREIGN names that class, QML_NAMED_ELEMENT gives the name the views must use, and
 * QML_UNCREATABLE holds the message QML reports when a view tries to instantiate the type.
 */
#pragma once

// The account screens' view models, registered for QML. The application owns them (through
// AccountScreens); QML only creates the row model, one per visible purchase row.

#include "AccountScreens.h"
#include "DateSpinnerModel.h"
#include "LoginComponent.h"
#include "MemberCard.h"
#include "SalesHistory.h"
#include "SalesRenderer.h"
#include "SettingsComponent.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

struct PinVisibilityForeign {
    Q_GADGET
    QML_FOREIGN(PinVisibility)
    QML_NAMED_ELEMENT(PinVisibility)
    QML_UNCREATABLE("Owned by the account screens")
};

struct AccountScreensForeign {
    Q_GADGET
    QML_FOREIGN(AccountScreens)
    QML_NAMED_ELEMENT(AccountScreens)
    QML_UNCREATABLE("Owned by the application")
};

// QML knows LoginComponent only as LoginComponentModel, so a view that names the type must use the
// longer name.
struct LoginComponentModelForeign {
    Q_GADGET
    QML_FOREIGN(LoginComponent)
    QML_NAMED_ELEMENT(LoginComponentModel)
    QML_UNCREATABLE("Owned by the application")
};

struct SettingsComponentModelForeign {
    Q_GADGET
    QML_FOREIGN(SettingsComponent)
    QML_NAMED_ELEMENT(SettingsComponentModel)
    QML_UNCREATABLE("Owned by the application")
};

struct DateSpinnerModelForeign {
    Q_GADGET
    QML_FOREIGN(DateSpinnerModel)
    QML_NAMED_ELEMENT(DateSpinnerModel)
    QML_UNCREATABLE("Owned by its screen")
};

struct SalesHistoryModelForeign {
    Q_GADGET
    QML_FOREIGN(SalesHistory)
    QML_NAMED_ELEMENT(SalesHistoryModel)
    QML_UNCREATABLE("Owned by the application")
};

// With no QML_UNCREATABLE here, a view can declare a SalesRendererModel itself. The class
// therefore has to stay default constructible.
struct SalesRendererModelForeign {
    Q_GADGET
    QML_FOREIGN(SalesRenderer)
    QML_NAMED_ELEMENT(SalesRendererModel)
};

struct MemberCardModelForeign {
    Q_GADGET
    QML_FOREIGN(MemberCard)
    QML_NAMED_ELEMENT(MemberCardModel)
    QML_UNCREATABLE("Owned by the application")
};
