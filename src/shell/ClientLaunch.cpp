// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientLaunch.h"

#include "CoreDumps.h"
#include "DeviceProfile.h"
#include "InstallationKey.h"
#include "PlatformStorage.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QThreadPool>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

ClientLaunch::ClientLaunch(const ShellOptions& options, const QString& storageDir,
                           const DatabaseKeying& keying) {
    KivoraSetup setup;
    setup.settings = DeploymentSettings::compiledIn();
    setup.paths = platformStoragePaths(storageDir);
    setup.keying = keying;
    // First: the stored list is read and the window's files compile, each on a thread of its
    // own, while the client is made and the window loads.
    setup.firstListAhead = Kivora::readFirstListAhead(setup);
    std::unique_ptr<QQmlApplicationEngine> engine = KivoraWindow::prepareEngine();
    // The system's fonts are listed on a thread of the pool (the font database is made for
    // any thread): the first text the window lays out does not wait for it.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    const DeviceProfile profile = DeviceProfile::choose(options, QGuiApplication::primaryScreen());
    setup.densityClass = profile.densityClass();
    _fillsScreen = profile.fillsScreen;
    setup.theme = ThemeChoice::fromName(options.theme);
    setup.readHiddenListsOnFirstUse = true;

    _kivora = std::make_unique<Kivora>(setup);
    _window = std::make_unique<KivoraWindow>(*_kivora, profile.windowSize, std::move(engine));
}

void ClientLaunch::whenKeyed(const QString& storageDir, std::function<void(const DatabaseKeying&)> done) {
    InstallationKey::resolve(platformStoragePaths(storageDir), DeploymentSettings::compiledIn(),
                             std::move(done));
}

void ClientLaunch::tuneHeap() {
#ifdef __GLIBC__
    // glibc gives every thread that allocates a heap of its own, and keeps what was freed in
    // it: a merge's reply parsed on the worker, a body received on the network thread would
    // each leave their peak behind. One heap for the interface thread, one shared by the rest.
    mallopt(M_ARENA_MAX, 2);
    // Large blocks (reply bodies, parsed sections, row vectors) each in pages of their own,
    // given back when freed, instead of the threshold rising to the largest one freed so far.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void ClientLaunch::protectMemory(int argc, char** argv) {
    if (!ShellOptions::allowsCoreDumps(argc, argv) && !CoreDumps::forbid())
        std::fputs("kivora: core dumps could not be turned off\n", stderr);
}
