// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

class UiTexts;

// The loading overlay: one text, kept in step with the language texts. The screen that uses
// it decides when it shows.
class CustomPreloader : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CustomPreloaderModel)
    QML_UNCREATABLE("Owned by the screen that shows it")
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY loadingTextChanged)

public:
    explicit CustomPreloader(UiTexts* texts, QObject* parent = nullptr);

    QString loadingText() const { return _loadingText; }
    void setLangTitles();

signals:
    void loadingTextChanged();

private:
    QPointer<UiTexts> _texts;
    QString _loadingText;
};
