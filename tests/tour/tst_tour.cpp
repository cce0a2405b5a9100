// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "KivoraHomeView.h"
#include "ReferenceServer.h"
#include "Tour.h"
#include "TourOptions.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(KivoraPlugin)

// The whole tour against a reference server: it signs in through the real flow, walks
// every step, and leaves a picture of each step that was taken and a log of them all.
class TestTour : public QObject {
    Q_OBJECT

private slots:
    void walksTheScriptAgainstAServer() {
        ReferenceServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        ShellFixture shell(server.settings());
        QVERIFY2(shell.start(240, {480, 800}, false), qPrintable(shell.error()));

        QTemporaryDir out;
        TourOptions options;
        options.tourDir = out.path();
        options.phoneNumber = QStringLiteral("+359") + server.member(0).phoneNumber;
        options.pin = server.member(0).pin;
        Tour tour(shell.kivora(), *shell.windowObject(), options, QDir(out.path()));
        QSignalSpy finished(&tour, &Tour::finished);
        tour.start();
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first().first().toInt(), 0);

        const QString log = tour.log();
        QVERIFY2(log.contains(QStringLiteral("signed in")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("browsing as a visitor")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("saved: ")) && !log.contains(QStringLiteral("not saved")),
                 qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("skipped")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("gave up")), qPrintable(log));
        QCOMPARE(shell.homeView()->historyNames(), QStringList{QStringLiteral("AllDiscounts")});
        QCOMPARE(shell.homeView()->currentState(), KivoraHomeView::COMMON_STATE);

        const QStringList controlRoles{QStringLiteral("Button"),       QStringLiteral("PageTab"),
                                       QStringLiteral("EditableText"), QStringLiteral("RadioButton"),
                                       QStringLiteral("CheckBox"),     QStringLiteral("SpinBox")};
        // What a finger presses: a list row is one when it opens something.
        const QStringList touchRoles = controlRoles + QStringList{QStringLiteral("ListItem")};
        QStringList smallTargets;
        const QStringList pictures = QDir(out.path()).entryList({QStringLiteral("*.png")});
        QVERIFY2(pictures.size() >= 14, qPrintable(pictures.join(QLatin1Char(' '))));
        for (const QString& name : pictures) {
            const QImage picture(out.filePath(name));
            QCOMPARE(picture.size(), QSize(480, 800));
            // Beside each picture, what a screen reader finds on it: every control has a name.
            QFile dump(out.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".json")));
            QVERIFY2(dump.open(QIODevice::ReadOnly), qPrintable(dump.fileName()));
            const QJsonArray items =
                QJsonDocument::fromJson(dump.readAll()).object().value(QStringLiteral("items")).toArray();
            // The splash hides everything; every later step shows something to read.
            QVERIFY2(!items.isEmpty() || name.endsWith(QStringLiteral("-splash.png")), qPrintable(name));
            for (const QJsonValue& value : items) {
                const QJsonObject item = value.toObject();
                const QString role = item.value(QStringLiteral("role")).toString();
                // Before start-up the language texts are empty, under the splash.
                if (controlRoles.contains(role) && !name.endsWith(QStringLiteral("-splash.png")))
                    QVERIFY2(!item.value(QStringLiteral("name")).toString().isEmpty(),
                             qPrintable(name + QLatin1Char(' ') + role + QLatin1Char(' ') +
                                        item.value(QStringLiteral("objectName")).toString()));
                const QRect rect(item.value(QStringLiteral("x")).toInt(),
                                 item.value(QStringLiteral("y")).toInt(),
                                 item.value(QStringLiteral("width")).toInt(),
                                 item.value(QStringLiteral("height")).toInt());
                QVERIFY2(QRect(0, 0, 480, 800).contains(rect), qPrintable(name + QLatin1Char(' ') + role));
                // The window is in dp here, so the dump's rectangle is the touch area in dp.
                if (touchRoles.contains(role) && !item.value(QStringLiteral("covered")).toBool() &&
                    !item.value(QStringLiteral("clipped")).toBool() &&
                    (rect.width() < 48 || rect.height() < 48))
                    smallTargets.append(name + QLatin1Char(' ') + role + QLatin1Char(' ') +
                                        item.value(QStringLiteral("objectName")).toString() +
                                        QLatin1Char(' ') + item.value(QStringLiteral("name")).toString() +
                                        QStringLiteral(": ") + QString::number(rect.width()) +
                                        QLatin1Char('x') + QString::number(rect.height()));
            }
        }
        QVERIFY2(smallTargets.isEmpty(), qPrintable(smallTargets.join(QLatin1Char('\n'))));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("tour.log"))));

        // A listing of the storage folder names nothing the member saw: no product id, no list
        // or view, no title (the titles are Cyrillic), only the keyed names of the pictures.
        const QDir storage(shell.db().storageDir());
        QStringList telling;
        int pictureFiles = 0;
        QDirIterator walk(storage.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = storage.relativeFilePath(walk.next());
            if (path.startsWith(QStringLiteral("pictures/")))
                ++pictureFiles;
            for (const QString& part : path.split(QLatin1Char('/'))) {
                bool numeric = false;
                part.toLongLong(&numeric);
                const bool names =
                    part.contains(QStringLiteral("discounts")) || part.contains(QStringLiteral("sales")) ||
                    part.contains(QStringLiteral("detail")) || part.contains(QStringLiteral("_cache"));
                const bool text =
                    std::any_of(part.cbegin(), part.cend(), [](QChar c) { return c.unicode() > 0x7f; });
                if (numeric || names || text)
                    telling.append(path);
            }
        }
        QVERIFY2(pictureFiles > 0, "the tour stored no picture");
        QVERIFY2(telling.isEmpty(), qPrintable(telling.join(QLatin1Char('\n'))));
    }

    // A sign-in the tour was asked for that does not go through ends the tour there, with a
    // non-zero exit code: a PIN the server refuses, or a phone number the form does not take,
    // whose disabled connect button is skipped at once rather than waited on.
    void aFailedSignInEndsTheTour_data() {
        QTest::addColumn<bool>("wrongPin");
        QTest::addColumn<QString>("said");
        QTest::newRow("a PIN the server refuses") << true << QStringLiteral("     sign-in failed: ");
        QTest::newRow("a number the form refuses")
            << false << QStringLiteral("     skipped: sendRequestBtn is disabled");
    }
    void aFailedSignInEndsTheTour() {
        QFETCH(bool, wrongPin);
        QFETCH(QString, said);
        ReferenceServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        ShellFixture shell(server.settings());
        QVERIFY2(shell.start(160, {480, 800}, false), qPrintable(shell.error()));

        QTemporaryDir out;
        TourOptions options;
        options.tourDir = out.path();
        const QString pin = server.member(0).pin;
        options.phoneNumber = wrongPin ? server.member(0).phoneNumber : QStringLiteral("12345");
        options.pin = !wrongPin
                          ? pin
                          : (pin == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000"));
        Tour tour(shell.kivora(), *shell.windowObject(), options, QDir(out.path()));
        QSignalSpy finished(&tour, &Tour::finished);
        tour.start();
        QVERIFY(finished.wait(120000));
        const QString log = tour.log();
        QCOMPARE(finished.first().first().toInt(), 1);
        QVERIFY2(log.contains(said), qPrintable(log));
        QVERIFY2(log.endsWith(QStringLiteral("Tour stopped: the sign-in step did not succeed.\n")),
                 qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("gave up")), qPrintable(log));
        // Nothing after the sign-in was walked: its step is the last one the log names.
        const qsizetype lastStep = log.lastIndexOf(QStringLiteral("\n["));
        QVERIFY2(log.indexOf(QStringLiteral("] sign-in: "), lastStep) == lastStep + 4, qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Tour finished")));
    }
};

QTEST_MAIN(TestTour)
#include "tst_tour.moc"
