// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeploymentSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Checks that the settings compiled into the program agree with the configured JSON file, and that
// the parser accepts and refuses the right values. The parser tests start from that file's object,
// change one or two keys and hand the result to fromJson, so the rest of the object stays as
// configured. A refusal must return nothing and name the key in its error text. The file must
// therefore be valid itself, or the acceptance cases fail.
class TestDeploymentSettings : public QObject {
    Q_OBJECT

    static QJsonObject demo()
    {
        // The path is a string literal defined by the build; qFatal ends the whole run if the file
        // can't be opened, because no test here means anything without it.
        QFile file(QStringLiteral(KIVORA_DEPLOYMENT_FILE));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the settings file");
        // Text that doesn't parse gives an empty object here, which then shows as failed
        // comparisons.
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private slots:
    void compiledInMatchesTheConfiguredFile()
    {
        const QJsonObject file = demo();
        const DeploymentSettings& settings = DeploymentSettings::compiledIn();
        QCOMPARE(settings.serverEndpoint.toString(), file.value(QStringLiteral("serverEndpoint")).toString());
        QCOMPARE(settings.databasePassword, file.value(QStringLiteral("databasePassword")).toString());
        // The size is checked first, because at(2) below needs three elements.
        QCOMPARE(settings.keyTokens.size(), 3);
        QCOMPARE(settings.keyTokens.at(2), file.value(QStringLiteral("keyTokens")).toArray().at(2).toString());
        QCOMPARE(settings.smsShortNumber, file.value(QStringLiteral("smsShortNumber")).toString());
    }

    void refusesBrokenValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        // Undefined marks a key to be removed, as JSON has no such value to write.
        QTest::newRow("missing salt") << QStringLiteral("credentialSalt") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("8-character salt") << QStringLiteral("credentialSalt") << QJsonValue(QStringLiteral("12345678"));
        QTest::newRow("key salt of 7") << QStringLiteral("keySalt") << QJsonValue(QStringLiteral("1234567"));
        // The tokens have 3, 4 and 3 characters; the middle one is the broken one.
        QTest::newRow("token of 4") << QStringLiteral("keyTokens")
                                    << QJsonValue(QJsonArray{QStringLiteral("abc"), QStringLiteral("defg"),
                                                             QStringLiteral("hij")});
        QTest::newRow("password with a tab")
            << QStringLiteral("databasePassword") << QJsonValue(QStringLiteral("abcdefgh\tjklmno"));
        // The length is 32 characters, but the leading zz are not hex digits.
        QTest::newRow("image key not hex") << QStringLiteral("imageKey")
                                           << QJsonValue(QStringLiteral("zz2c9a7e1b3d4068a9c1e7f20b6d8e43"));
        QTest::newRow("sender id of 11") << QStringLiteral("pushSenderId") << QJsonValue(QStringLiteral("48291307551"));
        // QUrl alone would take this as a relative address; an endpoint needs more than that.
        QTest::newRow("endpoint not a URL") << QStringLiteral("serverEndpoint") << QJsonValue(QStringLiteral("here"));
        QTest::newRow("number for a text") << QStringLiteral("websiteUrl") << QJsonValue(7);
        QTest::newRow("http on another host")
            << QStringLiteral("serverEndpoint")
            << QJsonValue(QStringLiteral("http://kivora.example.bg/api.php"));
        // The host merely begins like a loopback address and is an ordinary domain name, so
        // comparing prefixes would wrongly accept it.
        QTest::newRow("http pictures on a host named like loopback")
            << QStringLiteral("imageEndpoint") << QJsonValue(QStringLiteral("http://127.0.0.1.example.bg/i"));
        // A private network address is still another machine, so plain http is refused there too.
        QTest::newRow("http probe on the local network")
            << QStringLiteral("reachabilityUrl") << QJsonValue(QStringLiteral("http://192.168.1.2/ping"));
        // A single pin is refused, although leaving the key out altogether is accepted further
        // down.
        QTest::newRow("one pin") << QStringLiteral("tlsPins")
                                 << QJsonValue(QJsonArray{
                                        QStringLiteral("MTTOLfKWUdkx5fkhcmL4KPo6KqZiEC6B77hE/PJsQmc=")});
        // There are two entries here, so the count is not the reason: the second is valid base64
        // but decodes to 5 bytes.
        QTest::newRow("pin not base64 of 32 bytes")
            << QStringLiteral("tlsPins")
            << QJsonValue(QJsonArray{QStringLiteral("MTTOLfKWUdkx5fkhcmL4KPo6KqZiEC6B77hE/PJsQmc="),
                                     QStringLiteral("c2hvcnQ=")});
        QTest::newRow("pins not a list") << QStringLiteral("tlsPins") << QJsonValue(QStringLiteral("x"));
    }

    void refusesBrokenValues()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject object = demo();
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        QString error;
        QVERIFY(!DeploymentSettings::fromJson(QJsonDocument(object).toJson(), &error));
        // The key must appear in quotes, which shows that the refusal came from the changed value
        // and not from some other setting.
        QVERIFY2(error.contains(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(error));
    }

    // In the clear only on this machine; pins are optional.
    void acceptsLoopbackHttpAndNoPins_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("127.0.0.1") << QStringLiteral("http://127.0.0.1:8642/api.php");
        QTest::newRow("127.8.9.10") << QStringLiteral("http://127.8.9.10/api.php");
        // An IPv6 host stands in brackets in a URL, apart from the port.
        QTest::newRow("::1") << QStringLiteral("http://[::1]:80/api.php");
        QTest::newRow("localhost") << QStringLiteral("http://localhost/api.php");
        QTest::newRow("https elsewhere") << QStringLiteral("https://kivora.example.bg/api.php");
    }

    void acceptsLoopbackHttpAndNoPins() {
        QFETCH(QString, endpoint);
        QJsonObject object = demo();
        object.insert(QStringLiteral("serverEndpoint"), endpoint);
        // Removed, not set to an empty list: a missing key must load as no pins.
        object.remove(QStringLiteral("tlsPins"));
        QString error;
        const auto settings = DeploymentSettings::fromJson(QJsonDocument(object).toJson(), &error);
        QVERIFY2(settings, qPrintable(error));
        QVERIFY(settings->tlsPins.isEmpty());
    }

    void pinsAreTheKeysDigests() {
        const DeploymentSettings& settings = DeploymentSettings::compiledIn();
        const QJsonArray pins = demo().value(QStringLiteral("tlsPins")).toArray();
        QCOMPARE(settings.tlsPins.size(), pins.size());
        for (qsizetype i = 0; i < pins.size(); ++i) {
            QCOMPARE(settings.tlsPins.at(i).size(), 32);
            // Encoding the stored 32 bytes again must give the configured text at the same index,
            // so the order is kept as well.
            QCOMPARE(settings.tlsPins.at(i).toBase64(), pins.at(i).toString().toLatin1());
        }
    }

    void refusesNonObjects()
    {
        QString error;
        // Valid JSON, but an array at the top; the next input is cut off and doesn't parse at all.
        QVERIFY(!DeploymentSettings::fromJson("[1,2]", &error));
        QVERIFY(!DeploymentSettings::fromJson("{", &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDeploymentSettings)
#include "tst_deploymentsettings.moc"
