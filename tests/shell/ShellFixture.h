// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Kivora.h"
#include "KivoraWindow.h"
#include "TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQuickItem>
#include <QTest>

#include <memory>

// The client as the executable builds it, on a test database: an application folder with
// the shipped database (test password), the built language file and pictures; its own
// storage folder; short slides. Change db() before start().
class ShellFixture {
public:
    explicit ShellFixture(const DeploymentSettings& settings = TestDatabase::testSettings())
        : _db(settings) {
        copyFolder(QStringLiteral("languages"));
        copyFolder(QStringLiteral("assets/images"));
    }

    TestDatabase& db() { return _db; }
    // As the client's executable sets it up; off unless a test turns it on before start().
    bool readHiddenListsOnFirstUse = false;
    bool prepareEngine = false;
    bool readFirstListAhead = false;

    // Builds the application object and the window and shows it; start-up runs when run
    // is true, as after the splash's first frame. False when the window did not load.
    bool start(int densityClass = 160, QSize size = {480, 800}, bool run = true) {
        KivoraSetup setup;
        setup.settings = _db.context().settings;
        setup.paths = _db.context().paths;
        setup.timeouts.slideShort = std::chrono::milliseconds(20);
        setup.timeouts.slideLong = std::chrono::milliseconds(40);
        setup.timeouts.serverReply = std::chrono::milliseconds(3000);
        setup.densityClass = densityClass;
        setup.readHiddenListsOnFirstUse = readHiddenListsOnFirstUse;
        if (readFirstListAhead)
            setup.firstListAhead = Kivora::readFirstListAhead(setup);
        std::unique_ptr<QQmlApplicationEngine> engine =
            prepareEngine ? KivoraWindow::prepareEngine() : nullptr;
        _kivora = std::make_unique<Kivora>(setup);
        _window = std::make_unique<KivoraWindow>(*_kivora, size, std::move(engine));
        if (!_window->window())
            return false;
        _window->window()->show();
        if (run)
            _kivora->start();
        return true;
    }
    QString error() const { return _window ? _window->errorString() : QString(); }

    Kivora& kivora() { return *_kivora; }
    KivoraHomeView* homeView() { return _kivora->homeView(); }
    QQuickWindow* window() { return _window->window(); }
    KivoraWindow* windowObject() { return _window.get(); }

    // The item of that object name anywhere in the window's visual tree.
    QQuickItem* item(const QString& objectName) const {
        return find(_window->window()->contentItem(), objectName);
    }
    QPoint centreOf(const QString& objectName) const {
        const QQuickItem* it = item(objectName);
        return it ? it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint() : QPoint();
    }

    // Start-up has settled: the decision reported and nothing slides.
    bool settled() const {
        return _kivora->started() && !_kivora->busy() && !_kivora->homeView()->isSliding() &&
               !_kivora->lang()->loading();
    }

private:
    static QQuickItem* find(QQuickItem* root, const QString& objectName) {
        if (root->objectName() == objectName)
            return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = find(child, objectName))
                return found;
        return nullptr;
    }

    void copyFolder(const QString& relative) {
        const QDir from(QStringLiteral(KIVORA_BIN_DIR "/") + relative);
        const QDir to(_db.applicationDir() + QLatin1Char('/') + relative);
        QDir().mkpath(to.path());
        for (const QString& name : from.entryList(QDir::Files))
            QFile::copy(from.filePath(name), to.filePath(name));
    }

    TestDatabase _db;
    std::unique_ptr<Kivora> _kivora;
    std::unique_ptr<KivoraWindow> _window;
};
