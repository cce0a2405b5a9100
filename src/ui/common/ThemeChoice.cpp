// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThemeChoice.h"

#include "OwnerOnly.h"
#include "UiTexts.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>

namespace {
const QString THEME_KEY = QStringLiteral("theme");
} // namespace

ThemeChoice::ThemeChoice(const QString& settingsFile, UiTexts* texts, QObject* parent)
    : QObject(parent)
    , _settingsFile(settingsFile)
    , _texts(texts) {
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &ThemeChoice::textsChanged);
    if (!_settingsFile.isEmpty()) {
        const QSettings settings(_settingsFile, QSettings::IniFormat);
        // A file edited by hand, or from another version, may hold anything: keep the default.
        if (const auto kept = fromName(settings.value(THEME_KEY).toString()))
            _choice = *kept;
    }
    // Without a window system (a client without a window) the system's theme is light.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        readSystemPalette();
        // A palette change is sent to the application object.
        QCoreApplication::instance()->installEventFilter(this);
    }
}

bool ThemeChoice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        readSystemPalette();
    return false;
}

void ThemeChoice::readSystemPalette() {
    // Material's test: light text on the window means a dark system theme.
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    const bool systemDark = text.red() > 128 && text.green() > 128 && text.blue() > 128;
    if (systemDark == _systemDark)
        return;
    const bool wasDark = dark();
    _systemDark = systemDark;
    if (dark() != wasDark)
        emit darkChanged();
}

std::optional<ThemeChoice::Choice> ThemeChoice::fromName(const QString& name) {
    if (name == QLatin1String("light"))
        return Light;
    if (name == QLatin1String("dark"))
        return Dark;
    if (name == QLatin1String("system"))
        return System;
    return std::nullopt;
}

void ThemeChoice::choose(int choice) {
    if (choice != Light && choice != Dark && choice != System)
        return;
    set(Choice(choice));
    if (_settingsFile.isEmpty())
        return;
    QSettings settings(_settingsFile, QSettings::IniFormat);
    static const char* const names[] = {"light", "dark", "system"};
    settings.setValue(THEME_KEY, QLatin1String(names[choice]));
    settings.sync();
    // Like everything in the storage folder: for the owner only.
    OwnerOnly::restrictFound(QFileInfo(_settingsFile));
}

void ThemeChoice::override(Choice choice) {
    set(choice);
}

void ThemeChoice::set(Choice choice) {
    if (choice == _choice)
        return;
    const bool wasDark = dark();
    _choice = choice;
    emit choiceChanged();
    if (dark() != wasDark)
        emit darkChanged();
}

QString ThemeChoice::text(const char* key) const {
    return _texts ? _texts->text(QLatin1String(key)) : QString();
}

QString ThemeChoice::title() const {
    return text("themeTitle");
}

QString ThemeChoice::systemName() const {
    return text("themeSystemTitle");
}

QString ThemeChoice::lightName() const {
    return text("themeLightTitle");
}

QString ThemeChoice::darkName() const {
    return text("themeDarkTitle");
}
