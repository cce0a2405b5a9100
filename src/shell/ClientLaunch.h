// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Kivora.h"
#include "KivoraWindow.h"
#include "ShellOptions.h"

#include <QString>

#include <functional>
#include <memory>

// The client as its programs start it: the compiled-in settings on a storage folder, the
// first list read and the window's files compiled ahead, each on a thread of its own, while
// the client is made; the device the command line emulates; the window loaded, not shown.
class ClientLaunch {
public:
    ClientLaunch(const ShellOptions& options, const QString& storageDir, const DatabaseKeying& keying = {});

    // Finds (and on a first run makes) the working copy's key in the system keyring, then
    // calls done through the event loop: the client is made there, so nothing opens the
    // database before its key is known.
    static void whenKeyed(const QString& storageDir, std::function<void(const DatabaseKeying&)> done);

    // The heap as the client's programs keep it; first thing in main().
    static void tuneHeap();
    // No core file with the client's secrets (unless --allow-core-dumps); before tuneHeap().
    static void protectMemory(int argc, char** argv);

    Kivora& kivora() { return *_kivora; }
    KivoraWindow& window() { return *_window; }
    // Null when the window did not load; errorString() says why.
    QQuickWindow* quickWindow() const { return _window->window(); }
    QString errorString() const { return _window->errorString(); }
    // On a phone's screen the window is shown filling it.
    bool fillsScreen() const { return _fillsScreen; }

private:
    std::unique_ptr<Kivora> _kivora;
    std::unique_ptr<KivoraWindow> _window;
    bool _fillsScreen = false;
};
