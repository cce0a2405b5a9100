// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

class UiTexts;

// The colour theme: light, dark, or the system's (the default). The member's choice is kept
// in the storage folder's settings file; a choice from the command line holds for the run
// and is not kept. `dark` resolves the system's choice from the application palette, as the
// Material style does, and follows the palette when the system changes it.
class ThemeChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(int choice READ choice NOTIFY choiceChanged)
    Q_PROPERTY(int materialTheme READ materialTheme NOTIFY choiceChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString systemName READ systemName NOTIFY textsChanged)
    Q_PROPERTY(QString lightName READ lightName NOTIFY textsChanged)
    Q_PROPERTY(QString darkName READ darkName NOTIFY textsChanged)

public:
    // The values of Material's Theme enumeration.
    enum Choice { Light = 0, Dark = 1, System = 2 };
    Q_ENUM(Choice)

    // settingsFile: the storage folder's settings file (empty: nothing is kept). texts may be
    // null.
    ThemeChoice(const QString& settingsFile, UiTexts* texts, QObject* parent = nullptr);

    int choice() const { return _choice; }
    int materialTheme() const { return _choice; }
    bool dark() const { return _choice == Dark || (_choice == System && _systemDark); }
    // The member chooses in the settings screen: kept for the next start.
    Q_INVOKABLE void choose(int choice);
    // The command line's choice: for this run only.
    void override(Choice choice);

    // "light", "dark" or "system"; nothing for any other text.
    static std::optional<Choice> fromName(const QString& name);

    QString title() const;
    QString systemName() const;
    QString lightName() const;
    QString darkName() const;

signals:
    void choiceChanged();
    void darkChanged();
    void textsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(Choice choice);
    void readSystemPalette();
    QString text(const char* key) const;

    QString _settingsFile;
    UiTexts* _texts;
    Choice _choice = System;
    bool _systemDark = false;
};
