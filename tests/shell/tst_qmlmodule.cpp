// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// Compiles the QML files found in the module's resources one at a time, then starts the whole
// window for each density class and fails on messages above info level. The handler installed in
// initTestCase feeds g_warnings, and init empties that list before each data row, so a row sees
// its own messages alone. The file rows are gathered at run time, so a new QML file is tested
// without a change here.
Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
    // Passing the message on keeps the normal test output, which installing a handler would
    // otherwise replace.
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

class TestQmlModule : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { g_previous = qInstallMessageHandler(collectWarnings); }
    void init() { g_warnings.clear(); }

    void everyFileCompiles_data() {
        QTest::addColumn<QUrl>("file");
        QDirIterator files(QStringLiteral(":/qt/qml/Kivora"), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int count = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            // The iterator's paths start with a colon, so ":/qt/qml/Kivora/A.qml" becomes the URL
            // "qrc:/qt/qml/Kivora/A.qml".
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << QUrl(QStringLiteral("qrc") + path);
            ++count;
        }
        // An empty folder would give no rows, and no file would be checked.
        QVERIFY2(count > 0, "the module's files are not in the resources");
    }

    void everyFileCompiles() {
        QFETCH(QUrl, file);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QFile source(QLatin1Char(':') + file.path());
        QVERIFY(source.open(QIODevice::ReadOnly));
        if (!source.readAll().contains("pragma Singleton")) {
            QQmlComponent component(&engine, file);
            QVERIFY2(component.isReady(), qPrintable(component.errorString()));
            return;
        }
        // A singleton is reached through its name, not loaded as a component.
        const QString module = QFileInfo(file.path())
                                   .path()
                                   .mid(QStringLiteral("/qt/qml/").size())
                                   .replace(QLatin1Char('/'), QLatin1Char('.'));
        // For a file under /qt/qml/Kivora/Common/ the import reads "Kivora.Common", so the
        // singleton is found through its module.
        QQmlComponent user(&engine);
        user.setData("import QtQuick\nimport " + module.toUtf8() +
                         "\nQtObject { property var it: " + QFileInfo(file.path()).baseName().toUtf8() + " }",
                     QUrl(QStringLiteral("qrc:/qt/qml/Kivora/SingletonUser.qml")));
        QVERIFY2(user.isReady(), qPrintable(user.errorString()));
        const std::unique_ptr<QObject> object(user.create());
        QVERIFY(object);
        // The binding makes the engine create the singleton; a null here means that it compiled
        // but could not be created.
        QVERIFY(object->property("it").value<QObject*>());
    }

    // The window creates every other file; not one binding may fail while it starts up,
    // shows the login screen and sizes itself for each density class.
    void theWindowLoadsWithoutWarnings_data() {
        QTest::addColumn<int>("densityClass");
        QTest::newRow("160") << 160;
        QTest::newRow("240") << 240;
        QTest::newRow("320") << 320;
    }

    void theWindowLoadsWithoutWarnings() {
        QFETCH(int, densityClass);
        ShellFixture shell;
        QVERIFY2(shell.start(densityClass), qPrintable(shell.error()));
        // Bindings are still evaluated while the window starts up, so the warnings are read after
        // it has settled.
        QTRY_VERIFY(shell.settled());
        QVERIFY(shell.item(QStringLiteral("loginComponentPlace")));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestQmlModule)
#include "tst_qmlmodule.moc"
