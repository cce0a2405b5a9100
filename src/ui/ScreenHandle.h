#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QtQmlIntegration/qqmlintegration.h>

#include <chrono>
#include <functional>

// The home view's hold on one of its screens: where it stands (x), how high it is stacked (z),
// whether it shows, and the reload signal the home view dispatches to it. The screen's own
// view model binds to it; the home view alone moves it.
class ScreenHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home view")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int tabNumber READ tabNumber CONSTANT)
    Q_PROPERTY(qreal x READ x NOTIFY xChanged)
    Q_PROPERTY(int z READ z NOTIFY zChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool sliding READ isSliding NOTIFY slidingChanged)

public:
    // tabNumber is 0..2 for a tab component and -1 for an overlay.
    ScreenHandle(const QString& name, int tabNumber, QObject* parent = nullptr);

    QString name() const { return _name; }
    int tabNumber() const { return _tabNumber; }
    bool isTab() const { return _tabNumber >= 0; }
    bool isOverlay() const { return _tabNumber < 0; }

    qreal x() const { return _x; }
    int z() const { return _z; }
    bool isVisible() const { return _visible; }
    bool isSliding() const { return _slide != nullptr; }

    void setX(qreal x);
    void setZ(int z);
    void setVisible(bool visible);

    // A linear slide of x from `from` to `to`. A new slide replaces a running one, whose
    // completion then never runs; `done` runs once the slide has reached `to`.
    void slide(qreal from, qreal to, std::chrono::milliseconds duration, std::function<void()> done = {});
    // Stops a running slide where it stands, without its completion.
    void cancelSlide();
    // The target of the running slide (meaningful only while sliding).
    qreal slideTarget() const { return _target; }
    // Moves the target of the running slide (the right edge moved under it).
    void retargetSlide(qreal to);

signals:
    void xChanged();
    void zChanged();
    void visibleChanged();
    void slidingChanged();
    // Read the content again from the local database.
    void updateDBSignal();

private:
    QString _name;
    int _tabNumber;
    qreal _x = 0;
    int _z = 0;
    bool _visible = false;
    QPointer<QVariantAnimation> _slide;
    qreal _target = 0;
};

// The login screen as the home view sees it.
class LoginScreenHandle : public ScreenHandle {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home view")
    Q_PROPERTY(bool dbError READ dbError WRITE setDbError NOTIFY dbErrorChanged)
    Q_PROPERTY(QString errorMsgTxt READ errorMsgTxt WRITE setErrorMsgTxt NOTIFY errorMsgTxtChanged)

public:
    explicit LoginScreenHandle(QObject* parent = nullptr);

    bool dbError() const { return _dbError; }
    void setDbError(bool value);
    QString errorMsgTxt() const { return _errorMsgTxt; }
    void setErrorMsgTxt(const QString& text);

signals:
    void dbErrorChanged();
    void errorMsgTxtChanged();
    // From the login screen: a login has succeeded.
    void showDiscountsSignal();
    // To the login screen: empty the phone number and PIN fields.
    void clearFieldsSignal();

private:
    bool _dbError = false;
    QString _errorMsgTxt;
};

// The settings screen as the home view sees it.
class SettingsScreenHandle : public ScreenHandle {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home view")
    Q_PROPERTY(bool setingsComponentShown READ setingsComponentShown NOTIFY setingsComponentShownChanged)

public:
    explicit SettingsScreenHandle(QObject* parent = nullptr);

    bool setingsComponentShown() const { return _shown; }
    void setSetingsComponentShown(bool shown);

signals:
    void setingsComponentShownChanged();
    // From the settings screen: the user has finished with it (saved or cancelled).
    void hideSettingsComponentSignal();

private:
    bool _shown = false;
};
