// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

class UiTexts;

// The tab bar: three tab names, exactly one selected. Only a tap by the user on another tab
// raises `change`; a selection made from code raises nothing.
class NavigationButtonBar : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(NavigationButtonBarModel)
    QML_UNCREATABLE("Owned by the home view")
    Q_PROPERTY(QStringList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(int densityClass READ densityClass WRITE setDensityClass NOTIFY densityClassChanged)
    Q_PROPERTY(int barHeight READ barHeight NOTIFY densityClassChanged)

public:
    static constexpr int TAB_COUNT = 3;

    explicit NavigationButtonBar(UiTexts* texts, QObject* parent = nullptr);

    QStringList items() const { return _items; }
    int selectedIndex() const { return _selected; }
    int densityClass() const { return _densityClass; }
    void setDensityClass(int densityClass);
    int barHeight() const { return heightFor(_densityClass); }
    static int heightFor(int densityClass);

    // The user taps a tab.
    Q_INVOKABLE void tap(int index);
    // Selection from code: no change event.
    void select(int index);
    // Rebuilds the items from the current language texts.
    void setLangTitles();

signals:
    void itemsChanged();
    void selectedIndexChanged();
    void densityClassChanged();
    void change(int oldIndex, int newIndex);

private:
    QPointer<UiTexts> _texts;
    QStringList _items;
    int _selected = 0;
    int _densityClass = 160;
};
