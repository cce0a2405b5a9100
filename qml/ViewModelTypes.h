/*
 * Makes the application's shared objects known to the QML type system through structs that hold
 * nothing but registration macros. Each struct points at a class from the included headers and
 * gives it a QML name and a refusal message for attempts to create it. An uncreatable type can
 * still be named in a view as a property type, and its enums stay readable, which is what typed
 * bindings to these objects need.
 */
#pragma once

// The C++ objects the views bind to, registered for QML. The application owns every one
// of them; QML receives them as properties and never creates them. Names that a view file
// of the same name would clash with carry "Model".

#include "BackArrow.h"
#include "ControlNames.h"
#include "CustomPreloader.h"
#include "DataFreshness.h"
#include "DeviceSizes.h"
#include "DisplayScale.h"
#include "Kivora.h"
#include "KivoraAppState.h"
#include "KivoraHomeView.h"
#include "NavigationButtonBar.h"
#include "ScreenHandle.h"
#include "ThemeChoice.h"
#include "UiTexts.h"

#include <QtQml/qqml.h>

// runClient makes this object on its stack before the window, so it is destroyed after the window
// that uses it. Being uncreatable here keeps a view from declaring a second client.
struct KivoraForeign {
    Q_GADGET
    QML_FOREIGN(Kivora)
    QML_NAMED_ELEMENT(Kivora)
    QML_UNCREATABLE("Owned by the application")
};

struct KivoraAppStateForeign {
    Q_GADGET
    QML_FOREIGN(KivoraAppState)
    QML_NAMED_ELEMENT(KivoraAppState)
    QML_UNCREATABLE("Owned by the application")
};

struct KivoraHomeViewForeign {
    Q_GADGET
    QML_FOREIGN(KivoraHomeView)
    QML_NAMED_ELEMENT(KivoraHomeView)
    QML_UNCREATABLE("Owned by the application")
};

struct UiTextsForeign {
    Q_GADGET
    QML_FOREIGN(UiTexts)
    QML_NAMED_ELEMENT(UiTexts)
    QML_UNCREATABLE("Owned by the application")
};

struct DeviceSizesForeign {
    Q_GADGET
    QML_FOREIGN(DeviceSizes)
    QML_NAMED_ELEMENT(DeviceSizes)
    QML_UNCREATABLE("Owned by the application")
};

struct ScreenHandleForeign {
    Q_GADGET
    QML_FOREIGN(ScreenHandle)
    QML_NAMED_ELEMENT(ScreenHandle)
    QML_UNCREATABLE("Owned by the application")
};

// No included header is named after this class or SettingsScreenHandle; both declarations arrive
// through the other includes, so check them before removing one.
struct LoginScreenHandleForeign {
    Q_GADGET
    QML_FOREIGN(LoginScreenHandle)
    QML_NAMED_ELEMENT(LoginScreenHandle)
    QML_UNCREATABLE("Owned by the application")
};

struct SettingsScreenHandleForeign {
    Q_GADGET
    QML_FOREIGN(SettingsScreenHandle)
    QML_NAMED_ELEMENT(SettingsScreenHandle)
    QML_UNCREATABLE("Owned by the application")
};

// The QML name differs from the C++ class name: views must write NavigationButtonBarModel, while
// C++ code keeps NavigationButtonBar.
struct NavigationButtonBarModelForeign {
    Q_GADGET
    QML_FOREIGN(NavigationButtonBar)
    QML_NAMED_ELEMENT(NavigationButtonBarModel)
    QML_UNCREATABLE("Owned by the application")
};

struct CustomPreloaderModelForeign {
    Q_GADGET
    QML_FOREIGN(CustomPreloader)
    QML_NAMED_ELEMENT(CustomPreloaderModel)
    QML_UNCREATABLE("Owned by the application")
};

struct DisplayScaleForeign {
    Q_GADGET
    QML_FOREIGN(DisplayScale)
    QML_NAMED_ELEMENT(DisplayScale)
    QML_UNCREATABLE("Owned by the application")
};

struct ControlNamesForeign {
    Q_GADGET
    QML_FOREIGN(ControlNames)
    QML_NAMED_ELEMENT(ControlNames)
    QML_UNCREATABLE("Owned by the application")
};

struct BackArrowForeign {
    Q_GADGET
    QML_FOREIGN(BackArrow)
    QML_NAMED_ELEMENT(BackArrow)
    QML_UNCREATABLE("Owned by the application")
};

struct DataFreshnessForeign {
    Q_GADGET
    QML_FOREIGN(DataFreshness)
    QML_NAMED_ELEMENT(DataFreshness)
    QML_UNCREATABLE("Owned by the application")
};

struct ThemeChoiceForeign {
    Q_GADGET
    QML_FOREIGN(ThemeChoice)
    QML_NAMED_ELEMENT(ThemeChoice)
    QML_UNCREATABLE("Owned by the application")
};
