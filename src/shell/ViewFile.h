// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QQmlComponent>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>

// A screen's QML file, compiled once the screen is first wanted: in the background while the
// screen is not on view, at once when it shows (a compile under way is then finished at
// once). Its loader builds the view only from a compiled file, so a build that turns
// synchronous never compiles again (a Loader compiling when it does loses the view's
// initial properties), and the window's load waits for no screen that is not on view.
class ViewFile : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool wanted READ wanted WRITE setWanted NOTIFY wantedChanged)
    Q_PROPERTY(bool background READ background WRITE setBackground NOTIFY backgroundChanged)
    // Compiled, or failed: the loader may build (and report the failure).
    Q_PROPERTY(bool compiled READ compiled NOTIFY compiledChanged)

public:
    explicit ViewFile(QObject* parent = nullptr);
    ~ViewFile() override;

    QUrl source() const { return _source; }
    void setSource(const QUrl& source);
    bool wanted() const { return _wanted; }
    void setWanted(bool wanted);
    bool background() const { return _background; }
    void setBackground(bool background);
    bool compiled() const { return _compiled; }

signals:
    void sourceChanged();
    void wantedChanged();
    void backgroundChanged();
    void compiledChanged();

private:
    void compile();
    void settle();

    QUrl _source;
    bool _wanted = false;
    bool _background = true;
    bool _compiled = false;
    std::unique_ptr<QQmlComponent> _component;
};
