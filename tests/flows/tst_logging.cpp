// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlowFixture.h"
#include "KivoraLog.h"

#include <QJsonArray>

// What the layers log: warnings only by default; with every category on, each command and
// its outcome, each merge's row counts and each failure's cause, and never a credential,
// a digest, a key or a member's personal field.
class TestLogging : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // A function-local static, since the message handler is a plain function pointer that can
    // carry no state; the test and capture() meet through this one list.
    static QStringList& captured() {
        static QStringList lines;
        return lines;
    }
    // Puts the category in front of the message, which gives the form the expectations are written
    // in: category kivora.net with the message "command 1 sent" becomes "kivora.net: command 1
    // sent".
    static void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
        captured().append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
    }

private slots:
    // Runs first, before any rule is set.
    void warningsOnlyByDefault() {
        for (const QLoggingCategory* category :
             {&lcNet(), &lcSync(), &lcDb(), &lcImages(), &lcPush(), &lcUi()}) {
            QVERIFY2(QByteArray(category->categoryName()).startsWith("kivora."), category->categoryName());
            QVERIFY2(category->isWarningEnabled(), category->categoryName());
            QVERIFY2(!category->isInfoEnabled(), category->categoryName());
            QVERIFY2(!category->isDebugEnabled(), category->categoryName());
        }
    }

    void signInsSayWhatHappenedAndNothingSecret() {
        QLoggingCategory::setFilterRules(s("kivora.*=true"));
        captured().clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);

        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        const auto first = f.server.member(0);
        const auto second = f.server.member(1);
        const QString wrongPin = s("97531");
        // The refused PIN is what gives the noSuchUser line; the later sign-in with the network
        // cut gives tryAgainError.
        QVERIFY(!f.signIn(first.phoneNumber, wrongPin, true).success);
        QVERIFY(f.signIn(first, true).success);
        QVERIFY(f.signIn(second, false).success); // a change of account: command 6
        f.cutNetwork();
        QVERIFY(!f.signIn(first, false).success);

        // The old handler goes back and the rules are emptied before the list is read, so lines
        // holds what the flows logged and nothing from the checks below.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        const QStringList lines = captured();
        const QString all = lines.join(QLatin1Char('\n'));

        // contains() on the list compares whole lines, so a changed ending fails too; the joined
        // text serves the failure messages and the substring checks below.
        for (const char* expected :
             {"kivora.net: command 1 sent", "kivora.net: command 1 answered",
              "kivora.sync: sign-in failed: noSuchUser", "kivora.net: command 6 answered",
              "kivora.net: command 6 failed: the server did not answer (ConnectionRefusedError)",
              "kivora.sync: sign-in failed: tryAgainError"})
            QVERIFY2(lines.contains(s(expected)), qPrintable(s(expected) + s("\nin:\n") + all));
        const qsizetype products = f.serverRecords(s("products")).size();
        QVERIFY2(all.contains(QStringLiteral("kivora.sync: products: %1 inserted").arg(products)),
                 qPrintable(all));

        QStringList secrets{first.phoneNumber, first.pin, second.phoneNumber, second.pin, wrongPin};
        // Runs over a copy because the body appends to secrets, which would invalidate the
        // iterators of the list itself.
        for (const QString& credential : QStringList(secrets))
            secrets << f.digest(credential);
        const DeploymentSettings& settings = f.context().settings;
        secrets << settings.credentialSalt << settings.keySalt << settings.databasePassword
                << settings.imageKey << settings.keyTokens;
        // Empty values are left out: any text contains the empty string, so one blank field would
        // fail the last loop.
        for (const QJsonValue& member : f.serverRecords(s("members")))
            for (const char* field : {"first_name", "last_name", "email", "dob", "chip_id"})
                if (const QString value = member[QLatin1String(field)].toString(); !value.isEmpty())
                    secrets << value;
        // Five typed values, five digests and five settings make 15 before a member's fields are
        // added.
        QVERIFY(secrets.size() > 12);
        for (const QString& secret : std::as_const(secrets))
            QVERIFY2(!all.contains(secret), qPrintable(secret + s(" logged in:\n") + all));
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
