// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

class KivoraHomeView;

// The back arrow of the action bar: shown while an overlay (any the list of screens names:
// a discount's detail, the member card, the settings, the login screen) is on top of a
// history it can go back in; a tap does what the back key does.
class BackArrow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    BackArrow(KivoraHomeView* home, std::function<void()> back, QObject* parent = nullptr);

    bool isVisible() const { return _visible; }
    // The rule: an overlay's name last in a history of more than one entry.
    static bool shownFor(const QStringList& history);

    Q_INVOKABLE void tap();

signals:
    void visibleChanged();

private:
    void update();

    QPointer<KivoraHomeView> _home;
    std::function<void()> _back;
    bool _visible = false;
};
