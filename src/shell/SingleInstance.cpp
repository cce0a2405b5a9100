// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "KivoraLog.h"

#include <QCryptographicHash>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QWindow>

namespace {

const QString interfaceName = QStringLiteral("bg.example.kivora.Instance");

// A bus name of its own for each storage folder: clients on other folders run side by side.
QString serviceFor(const QString& storageDir) {
    // The canonical path gives one name to a folder reached through a link or a relative path. It
    // is empty when the folder does not exist, and then the path is hashed as given.
    const QString canonical = QFileInfo(storageDir).canonicalFilePath();
    const QByteArray digest = QCryptographicHash::hash(
        (canonical.isEmpty() ? storageDir : canonical).toUtf8(), QCryptographicHash::Sha256);
    // Sixteen hex digits keep the name short and free of characters a bus name cannot hold, such
    // as slashes.
    return QStringLiteral(KIVORA_APP_ID ".Storage_") + QString::fromLatin1(digest.toHex().left(16));
}

} // namespace

// Nothing is locked or registered until claim(). The lock goes when this object is destroyed, so
// it must live as long as the folder is in use.
SingleInstance::SingleInstance(const QString& storageDir, QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , _storageDir(storageDir)
    , _bus(std::move(bus))
    , _lock(QDir(storageDir).filePath(QStringLiteral("kivora.lock")))
    , _service(serviceFor(storageDir)) {
    // Only a lock whose process is gone is stale, however old it is.
    _lock.setStaleLockTime(0);
}

std::optional<int> SingleInstance::claim() {
    QTextStream err(stderr);
    if (_lock.tryLock(0)) {
        if (_bus.isConnected()) {
            // The object comes before the name, so a later start that finds the name also finds
            // Raise(). A failure is only logged, because the lock alone guards the folder.
            if (!_bus.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportScriptableSlots) ||
                !_bus.registerService(_service))
                qCWarning(lcUi, "a later start cannot raise this window: the bus name is taken");
        }
        return std::nullopt;
    }
    if (_lock.error() != QLockFile::LockFailedError) {
        err << "kivora: cannot lock the storage folder " << _storageDir << Qt::endl;
        return 1;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(_service, QStringLiteral("/"), interfaceName, QStringLiteral("Raise"));
    // Waits at most five seconds. Without a bus the empty message is no reply, so the exit code is
    // 1.
    const QDBusMessage answer =
        _bus.isConnected() ? _bus.call(call, QDBus::BlockWithGui, 5000) : QDBusMessage();
    if (answer.type() == QDBusMessage::ReplyMessage) {
        err << "kivora: already running on " << _storageDir << "; its window is raised" << Qt::endl;
        return 0;
    }
    err << "kivora: already running on " << _storageDir << Qt::endl;
    return 1;
}

void SingleInstance::setWindow(QWindow* window) {
    _window = window;
}

void SingleInstance::Raise() {
    emit raiseRequested();
    if (!_window)
        return;
    // Clears only the minimised state, so a maximised window stays maximised.
    _window->setWindowStates(_window->windowStates() & ~Qt::WindowMinimized);
    _window->show();
    _window->raise();
    _window->requestActivate();
}
