// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <optional>

class QWindow;

// One client per storage folder, so that two processes never share its database: the first
// holds a lock in the folder and answers on the session bus; a later start on the same folder
// asks it to raise its window and ends. A lock left by a killed client is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "bg.example.kivora.Instance")

public:
    explicit SingleInstance(const QString& storageDir, QDBusConnection bus = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);

    // Empty when this process holds the folder and goes on; otherwise the exit code for this
    // process, which has said why on standard error (and raised the running client if it could).
    std::optional<int> claim();
    // The window that a later start raises.
    void setWindow(QWindow* window);
    // The bus name of the client on this storage folder.
    QString serviceName() const { return _service; }

public slots:
    Q_SCRIPTABLE void Raise();

signals:
    void raiseRequested();

private:
    QString _storageDir;
    QDBusConnection _bus;
    QLockFile _lock;
    QString _service;
    QPointer<QWindow> _window;
};
