// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UserInput.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class Kivora;
class QQuickItem;
class KivoraWindow;
struct TourOptions;

// The scripted tour: walks through the client as a user would (start, a visitor's look,
// sign in, every tab, a swipe each way, the back key, the logo, each overlay there is, a
// search and every sort order, a saved setting, a push message opened from the background).
// On a storage folder that holds a member already, it starts from that member, or switches
// to the one --phone names through the settings' log-out and the login form.
// After every step it writes a picture of the window, what a screen reader finds on it
// (NN-step.json beside NN-step.png) and a line of the view's state and history into
// tour.log. Each step waits for what it started (slides, the network) to
// settle, up to a generous cap; a step that cannot be taken (its control is not on screen or
// is disabled) is skipped at once. A failed sign-in ends the tour.
class Tour : public QObject {
    Q_OBJECT

public:
    // Who signs in when no --phone and --pin are given: the first member of the reference
    // server's sample club.
    static const QString DEMO_PHONE_NUMBER;
    static const QString DEMO_PIN;

    // Builds the client against the compiled-in settings, on the --storage folder or else
    // on a fresh one (a first launch), and walks the script. Returns the process exit code:
    // 0 when every step settled and every picture was written; 1 otherwise, or when the
    // sign-in it was to make did not succeed.
    static int run(const TourOptions& options);

    Tour(Kivora& kivora, KivoraWindow& window, const TourOptions& options, const QDir& dir,
         QObject* parent = nullptr);

    void start();
    // The log so far.
    QString log() const { return _logText; }

signals:
    void finished(int exitCode);

private:
    struct Step {
        QString name;
        QString description;
        // Does what the user does; returns why the step cannot be taken, or nothing.
        std::function<QString()> action;
        // What else must hold before the picture is taken.
        std::function<bool()> until = [] { return true; };
        std::chrono::milliseconds cap{10000};
        // A line on how it went, once it has settled; nothing to say by default.
        std::function<QString()> outcome = [] { return QString(); };
        // Whether the step belongs to this run's way in (see Account); always by default.
        std::function<bool()> taken = [] { return true; };
        // Once settled: whether it did not do what it was for.
        std::function<bool()> failed = [] { return false; };
        // The steps after it need it (the sign-in asked for): skipped, unsettled or failed, it
        // ends the tour with a non-zero exit code.
        bool essential = false;
    };

    // How the tour gets to a signed-in member, decided once start-up has settled.
    enum class Account {
        FirstLaunch, // nobody stored: a visitor's look, then the login form (command 1)
        Switch,      // another member stored: the settings' log-out, then the login form (command 6)
        Stored,      // the member asked for (or any, without --phone) stored: the start-up update
    };

    QList<Step> script();
    void appendVisitorSteps(QList<Step>& steps);
    void appendSearchAndSortSteps(QList<Step>& steps);
    void appendMemberCardSteps(QList<Step>& steps);
    void appendOpenedOverlaySteps(QList<Step>& steps);
    void appendSettingsSaveSteps(QList<Step>& steps);
    void appendSwitchSteps(QList<Step>& steps);
    void appendPushSteps(QList<Step>& steps);
    void appendAwaitedPushSteps(QList<Step>& steps);
    QString chooseAccount();
    void runStep();
    void poll();
    void finishStep(bool settledInTime);
    void stop();
    bool settled() const;
    static bool picturesLoading(const QQuickItem* item);
    QString stateLine() const;
    QString signIn();
    QString tap(const QString& objectName, const QString& within = {});
    QString swipe(int direction);
    void write(const QString& line);

    Kivora& _kivora;
    KivoraWindow& _window;
    UserInput _input;
    QString _phoneNumber;
    QString _pin;
    bool _phoneGiven;
    std::optional<int> _awaitPushSeconds;
    QDir _dir;
    QFile _logFile;
    QString _logText;
    Account _account = Account::FirstLaunch;
    int _pushDispatched = 0;
    QStringList _lastPushComponents;
    QList<Step> _steps;
    int _current = -1;
    int _pictures = 0;
    std::chrono::steady_clock::time_point _stepStarted;
    QTimer _poll;
    bool _closeRequested = false;
    bool _failed = false;
};
