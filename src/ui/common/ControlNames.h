// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

class UiTexts;

// The names that a screen reader gives the picture buttons of the action bar and the
// overlays and the date spinner's wheels, from the language texts and kept in step with them.
class ControlNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    Q_PROPERTY(QString settings READ settings NOTIFY changed)
    Q_PROPERTY(QString logout READ logout NOTIFY changed)
    Q_PROPERTY(QString back READ back NOTIFY changed)
    Q_PROPERTY(QString memberCard READ memberCard NOTIFY changed)
    Q_PROPERTY(QString day READ day NOTIFY changed)
    Q_PROPERTY(QString month READ month NOTIFY changed)
    Q_PROPERTY(QString year READ year NOTIFY changed)

public:
    explicit ControlNames(UiTexts* texts, QObject* parent = nullptr);

    QString logo() const { return _logo; }
    QString settings() const { return _settings; }
    QString logout() const { return _logout; }
    QString back() const { return _back; }
    QString memberCard() const { return _memberCard; }
    // The date spinner's three wheels.
    QString day() const { return _day; }
    QString month() const { return _month; }
    QString year() const { return _year; }
    void setLangTitles();

signals:
    void changed();

private:
    QPointer<UiTexts> _texts;
    QString _logo;
    QString _settings;
    QString _logout;
    QString _back;
    QString _memberCard;
    QString _day;
    QString _month;
    QString _year;
};
