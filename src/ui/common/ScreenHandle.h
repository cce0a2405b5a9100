// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QtQmlIntegration/qqmlintegration.h>

#include "ListChanges.h"
#include "ScreenList.h"

#include <chrono>
#include <functional>
#include <optional>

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
    Q_PROPERTY(bool showing READ isShowing NOTIFY showingChanged)
    Q_PROPERTY(bool onTop READ isOnTop NOTIFY onTopChanged)
    Q_PROPERTY(bool viewWanted READ isViewWanted NOTIFY viewWantedChanged)
    Q_PROPERTY(bool viewBuilt READ isViewBuilt WRITE setViewBuilt NOTIFY viewBuiltChanged)
    // From the screen's entry in the list: its view's file and place, and how it is built.
    Q_PROPERTY(QString file READ file CONSTANT)
    Q_PROPERTY(QString placeName READ placeName CONSTANT)
    Q_PROPERTY(bool incubated READ incubated CONSTANT)

public:
    // tabNumber is 0..2 for a tab component and -1 for an overlay.
    ScreenHandle(const QString& name, int tabNumber, QObject* parent = nullptr);

    QString name() const { return _name; }
    int tabNumber() const { return _tabNumber; }
    bool isTab() const { return _tabNumber >= 0; }
    bool isOverlay() const { return _tabNumber < 0; }

    // The screen's entry in the list of screens; none for a handle made on its own (a test's).
    const ScreenEntry* entry() const { return _entry; }
    void setEntry(const ScreenEntry* entry) { _entry = entry; }
    QString file() const { return _entry ? _entry->file : QString(); }
    QString placeName() const { return _entry ? _entry->placeName : QString(); }
    bool incubated() const { return !_entry || _entry->incubated; }

    qreal x() const { return _x; }
    int z() const { return _z; }
    bool isVisible() const { return _visible; }
    bool isSliding() const { return _slide != nullptr; }

    // A showing of an overlay lasts from the moment its entry enters the history to the moment
    // it leaves it, by whatever means. Each showing has its own number, so that an operation
    // a screen started can tell, when it ends, whether its showing is still on: if not, it
    // completes without moving screens. 0 while not showing.
    bool isShowing() const { return _showing != 0; }
    quint64 showing() const { return _showing; }
    // Called by the home view alone.
    void setShowing(bool showing);

    // Closes what stands open on this screen for the moment (a drop-down), answering whether
    // anything was. The back key runs it before it navigates, and the home view runs it when
    // the screen stops being the one on top: nothing of the kind outlives its screen.
    void setCloseTransient(std::function<bool()> step) { _closeTransient = std::move(step); }
    bool closeTransient() const { return _closeTransient && _closeTransient(); }

    // The screen the user sees on top (no overlay covers it): only its controls take the
    // keyboard focus and input. Set by the home view.
    bool isOnTop() const { return _onTop; }
    void setOnTop(bool onTop);

    void setX(qreal x);
    void setZ(int z);
    // Showing the screen wants its view, at once.
    void setVisible(bool visible);

    // The screen's view (its items) is built on first use: from the moment the screen first
    // shows, or earlier when the window builds the views ahead (wantView). Once wanted it is
    // never dropped, so it keeps what it shows (the scroll position, a typed text).
    bool isViewWanted() const { return _viewWanted; }
    void wantView();
    // Set by the view's loader: the view exists (or could not be made).
    bool isViewBuilt() const { return _viewBuilt; }
    void setViewBuilt(bool built);

    // The screen's view model reads its content first when the view is first wanted, not when
    // it is made: set by the application for the screens not on view at start, whose reads
    // would otherwise come before the first frame. Off: the first read runs at once.
    void setFirstReadWhenWanted(bool deferred) { _firstReadWhenWanted = deferred; }
    // The view model's first read, at once or deferred as above; a reload (updateDBSignal)
    // before the view is wanted takes its place.
    void firstRead(QObject* model, std::function<void()> read);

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
    void onTopChanged();
    void slidingChanged();
    void showingChanged();
    void viewWantedChanged();
    void viewBuiltChanged();
    // A new showing begins: the screen starts clean.
    void showingStarted();
    // Read the content again from the local database.
    void updateDBSignal();

private:
    QString _name;
    int _tabNumber;
    const ScreenEntry* _entry = nullptr;
    qreal _x = 0;
    int _z = 0;
    bool _visible = false;
    bool _onTop = false;
    bool _viewWanted = false;
    bool _viewBuilt = false;
    bool _firstReadWhenWanted = false;
    QPointer<QVariantAnimation> _slide;
    qreal _target = 0;
    quint64 _showing = 0;
    quint64 _showings = 0;
    std::function<bool()> _closeTransient;
};

// The login screen as the home view sees it.
class LoginScreenHandle : public ScreenHandle {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the home view")
    Q_PROPERTY(bool dbError READ dbError WRITE setDbError NOTIFY dbErrorChanged)
    Q_PROPERTY(QString errorMsgTxt READ errorMsgTxt WRITE setErrorMsgTxt NOTIFY errorMsgTxtChanged)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged)

public:
    explicit LoginScreenHandle(QObject* parent = nullptr);

    // A sign-in runs: the login screen is not skipped meanwhile, since the catalogue
    // download would race it through the same tables.
    bool signingIn() const { return _signingIn; }
    void setSigningIn(bool value);
    // The visitor's catalogue download runs: no sign-in starts meanwhile, for the same reason.
    bool catalogueDownloading() const { return _catalogueDownloading; }
    void setCatalogueDownloading(bool value) { _catalogueDownloading = value; }

    // Which lists the sign-in that just succeeded gave rows to show, told by the login screen
    // before it reports; the home view takes it and reads only those again.
    void setSignInChanges(const ListChanges& changes) { _signInChanges = changes; }
    std::optional<ListChanges> takeSignInChanges() { return std::exchange(_signInChanges, std::nullopt); }

    bool dbError() const { return _dbError; }
    void setDbError(bool value);
    QString errorMsgTxt() const { return _errorMsgTxt; }
    void setErrorMsgTxt(const QString& text);

signals:
    void dbErrorChanged();
    void errorMsgTxtChanged();
    void signingInChanged();
    // From the login screen: a login has succeeded.
    void showDiscountsSignal();
    // From the login screen: a login has succeeded after its showing ended; the data is
    // new, but no screen moves.
    void signedInAfterLeavingSignal();
    // To the login screen: empty the phone number and PIN fields.
    void clearFieldsSignal();

private:
    bool _dbError = false;
    bool _signingIn = false;
    bool _catalogueDownloading = false;
    QString _errorMsgTxt;
    std::optional<ListChanges> _signInChanges;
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
