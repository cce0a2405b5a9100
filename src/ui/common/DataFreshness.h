// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

struct AppContext;
class UiTexts;

// When each list's data last came from the server, from the table stamps, and whether the
// start-up update failed so that the lists show the stored copy. One line per list:
// "Обновено: 2026-12-23 20:15"; after a failed update the notice that the stored copy shows,
// then that line. Empty for a list whose table was never stamped (unless the update failed).
class DataFreshness : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QString allDiscounts READ allDiscounts NOTIFY changed)
    Q_PROPERTY(QString smsDiscounts READ smsDiscounts NOTIFY changed)
    Q_PROPERTY(QString salesHistory READ salesHistory NOTIFY changed)
    Q_PROPERTY(bool stale READ stale NOTIFY changed)

public:
    enum class FirstRead { Now, Later };
    // Reads the stamps at once, or (Later) leaves the lines empty until the first read().
    DataFreshness(const AppContext& context, UiTexts* texts, FirstRead first = FirstRead::Now,
                  QObject* parent = nullptr);

    QString allDiscounts() const { return line(_mass); }
    QString smsDiscounts() const { return line(_personal); }
    QString salesHistory() const { return line(_history); }
    // The last start-up update failed: what shows is the stored copy.
    bool stale() const { return _stale; }

    // The outcome of a start-up update (also one that a push message ran).
    void updateEnded(bool ok);
    // Reads the stamps again (on every reload of the lists).
    void read();

    // The line for a stamp (Unix seconds), in local time.
    static QString line(const QString& refreshedTitle, const QString& staleTitle, bool stale,
                        std::optional<qint64> stamp);

signals:
    void changed();

private:
    QString line(std::optional<qint64> stamp) const;

    const AppContext& _context;
    QPointer<UiTexts> _texts;
    std::optional<qint64> _mass;
    std::optional<qint64> _personal;
    std::optional<qint64> _history;
    bool _stale = false;
};
