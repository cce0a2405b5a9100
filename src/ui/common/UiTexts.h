// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The language texts as the view models read them: the current map from text key to text,
// and the notice that it changed. The application copies the language object's texts in.
class UiTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")

public:
    using QObject::QObject;

    // The text of a key; empty while the language file has not been applied.
    Q_INVOKABLE QString text(const QString& key) const { return _texts.value(key); }
    void setCurrentLang(const QHash<QString, QString>& texts);

signals:
    void langUpdate();

private:
    QHash<QString, QString> _texts;
};
