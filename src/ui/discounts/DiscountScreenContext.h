// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

struct AppContext;
class PictureLookups;
#include "ScreenReads.h"
class UiTexts;

// What every discount screen needs from the application: the operations' context (database,
// picture cache, image endpoint) and the density class, fixed at start.
class DiscountScreenContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(int densityClass READ densityClass WRITE setDensityClass NOTIFY densityClassChanged)

public:
    explicit DiscountScreenContext(const AppContext& context, int densityClass = 160,
                                   QObject* parent = nullptr);

    const AppContext& context() const { return _context; }
    int densityClass() const { return _densityClass; }
    void setDensityClass(int densityClass);
    // A built-in picture ("assets/images/...") as a file URL under the application folder.
    QUrl asset(const QString& relativePath) const;
    // The language texts the rows show; may stay unset (then every text is empty).
    void setTexts(UiTexts* texts);
    QString text(const QString& key) const;
    // The picture lookups of the screen's rows, sharing one read connection per pass.
    PictureLookups* pictureLookups() const { return _pictures; }
    // Where the lists' reloads read, on a worker; none: at once.
    ScreenReads* screenReads() const { return _reads; }
    void setScreenReads(ScreenReads* reads) { _reads = reads; }

signals:
    void densityClassChanged();
    void textsChanged();

private:
    const AppContext& _context;
    int _densityClass;
    QPointer<UiTexts> _texts;
    PictureLookups* _pictures;
    QPointer<ScreenReads> _reads;
};
