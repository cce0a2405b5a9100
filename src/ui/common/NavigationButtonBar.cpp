// SPDX-License-Identifier: GPL-3.0-or-later
#include "NavigationButtonBar.h"

#include "DensityValue.h"
#include "UiTexts.h"

// Titles are rebuilt at construction and on each langUpdate, while tap and select move the
// selection behind the same check, so both emit selectedIndexChanged only for a valid index that
// differs from the current one.
NavigationButtonBar::NavigationButtonBar(UiTexts* texts, QObject* parent)
    : QObject(parent)
    , _texts(texts) {
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &NavigationButtonBar::setLangTitles);
    setLangTitles();
}

void NavigationButtonBar::setDensityClass(int densityClass) {
    if (_densityClass == densityClass)
        return;
    _densityClass = densityClass;
    emit densityClassChanged();
}

int NavigationButtonBar::heightFor(int /*densityClass: sizes are dp, the same in every class*/) {
    return 48;
}

void NavigationButtonBar::tap(int index) {
    if (index < 0 || index >= TAB_COUNT || index == _selected)
        return;
    const int old = _selected;
    // Stored before either signal, so a slot on change that reads selectedIndex sees the new tab;
    // from tab 0, tap(2) emits change(0, 2).
    _selected = index;
    emit selectedIndexChanged();
    emit change(old, index);
}

void NavigationButtonBar::select(int index) {
    if (index < 0 || index >= TAB_COUNT || index == _selected)
        return;
    _selected = index;
    emit selectedIndexChanged();
}

void NavigationButtonBar::setLangTitles() {
    // With _texts null, or its object destroyed since, the list still holds three entries, all
    // empty.
    auto text = [this](const char* key) { return _texts ? _texts->text(QLatin1String(key)) : QString(); };
    _items =
        QStringList{text("tabNameMassDiscounts"), text("tabNamePersonalDiscounts"), text("tabNameSales")};
    emit itemsChanged();
}
