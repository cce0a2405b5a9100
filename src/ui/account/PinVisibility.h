// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

class UiTexts;

// Whether a PIN field shows its digits, at the member's request: hidden at first and
// hidden again whenever its screen starts afresh.
class PinVisibility : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the account screens")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)

public:
    explicit PinVisibility(UiTexts* texts, QObject* parent = nullptr);

    bool shown() const { return _shown; }
    // The toggle's text.
    QString label() const;

    Q_INVOKABLE void toggle();
    void hide();

signals:
    void changed();

private:
    QPointer<UiTexts> _texts;
    bool _shown = false;
};
