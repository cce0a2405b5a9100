/*
 * Checks that the settings built into the program agree with the JSON file they were configured
 * from, and that parsing refuses bad input and names the key at fault. The rows of broken values
 * each start from that same file, which has to be acceptable as it stands, and spoil a single key,
 * so a refusal can be put down to it.
 */
#include "DeploymentSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestDeploymentSettings : public QObject {
    Q_OBJECT

    static QJsonObject demo()
    {
        QFile file(QStringLiteral(KIVORA_DEPLOYMENT_FILE));
        // QVERIFY returns without a value and cannot be used in a function that must return one,
        // so an unreadable file ends the run here.
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the settings file");
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private slots:
    void compiledInMatchesTheConfiguredFile()
    {
        const QJsonObject file = demo();
        const DeploymentSettings& settings = DeploymentSettings::compiledIn();
        QCOMPARE(settings.serverEndpoint.toString(), file.value(QStringLiteral("serverEndpoint")).toString());
        QCOMPARE(settings.databasePassword, file.value(QStringLiteral("databasePassword")).toString());
        // Checked first: a failed QCOMPARE leaves the test, so at(2) below is not reached on a
        // shorter list.
        QCOMPARE(settings.keyTokens.size(), 3);
        QCOMPARE(settings.keyTokens.at(2), file.value(QStringLiteral("keyTokens")).toArray().at(2).toString());
        QCOMPARE(settings.smsShortNumber, file.value(QStringLiteral("smsShortNumber")).toString());
    }

    void refusesBrokenValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("missing salt") << QStringLiteral("credentialSalt") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("8-character salt") << QStringLiteral("credentialSalt") << QJsonValue(QStringLiteral("12345678"));
        QTest::newRow("key salt of 7") << QStringLiteral("keySalt") << QJsonValue(QStringLiteral("1234567"));
        // Still three tokens; only the middle one has a length other than three.
        QTest::newRow("token of 4") << QStringLiteral("keyTokens")
                                    << QJsonValue(QJsonArray{QStringLiteral("abc"), QStringLiteral("defg"),
                                                             QStringLiteral("hij")});
        QTest::newRow("password with a tab")
            << QStringLiteral("databasePassword") << QJsonValue(QStringLiteral("abcdefgh\tjklmno"));
        QTest::newRow("image key not hex") << QStringLiteral("imageKey")
                                           << QJsonValue(QStringLiteral("zz2c9a7e1b3d4068a9c1e7f20b6d8e43"));
        QTest::newRow("sender id of 11") << QStringLiteral("pushSenderId") << QJsonValue(QStringLiteral("48291307551"));
        QTest::newRow("endpoint not a URL") << QStringLiteral("serverEndpoint") << QJsonValue(QStringLiteral("here"));
        // A valid JSON number, so this row tests the type and not the content.
        QTest::newRow("number for a text") << QStringLiteral("websiteUrl") << QJsonValue(7);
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
        // With its quotes the key must appear whole, not as part of a longer name.
        QVERIFY2(error.contains(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(error));
    }

    void refusesNonObjects()
    {
        QString error;
        // The first text is valid JSON but an array; the second does not parse at all.
        QVERIFY(!DeploymentSettings::fromJson("[1,2]", &error));
        QVERIFY(!DeploymentSettings::fromJson("{", &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDeploymentSettings)
#include "tst_deploymentsettings.moc"
