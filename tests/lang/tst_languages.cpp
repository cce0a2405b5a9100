// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppContext.h"
#include "Languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Puts langBody between the tags of an xml root element as it stands, without escaping, so a
// caller can pass broken markup on purpose.
QByteArray languageFile(const QByteArray& langBody) {
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml>") + langBody +
           QByteArrayLiteral("</xml>\n");
}

// Answers every request with one fixed reply, or never when the reply is empty.
class TinyHttpServer : public QTcpServer {
public:
    explicit TinyHttpServer(QByteArray reply)
        : _reply(std::move(reply)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the loop
            // takes them until none is left.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    // A request may arrive in pieces; the reply waits for the blank line that ends
                    // the headers.
                    if (!_reply.isEmpty() && request.contains("\r\n\r\n"))
                        socket->write(_reply);
                });
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++disconnects; });
            }
        });
        // No port is given, so the system picks a free one; callers read serverPort() afterwards
        // to build their URL.
        listen(QHostAddress::LocalHost);
    }
    // Raw bytes of all connections together, in order of arrival.
    QByteArray request;
    // Nothing in the handlers closes a connection, so while the server lives a count here means
    // that the client's side ended it.
    int disconnects = 0;

private:
    QByteArray _reply;
};

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _appDir;
    // Outlives the Languages objects the tests create, so a request that ends with one of them was
    // not ended by the manager's destruction.
    QNetworkAccessManager _network;
    AppContext _context;

    // Truncating lets a test replace the lang_bg.xml left by an earlier one. The QFile closes when
    // it goes out of scope, so the content is on disk by the time the caller constructs Languages.
    void writeLanguage(const QString& name, const QByteArray& content) {
        QDir(_appDir.path()).mkpath(QStringLiteral("languages"));
        QFile file(_appDir.path() + QStringLiteral("/languages/") + name + QStringLiteral(".xml"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private slots:
    void initTestCase() {
        QVERIFY(_appDir.isValid());
        _context.network = &_network;
        _context.paths.applicationDir = _appDir.path();
        // The & in the query is there to show whether the address is escaped when it is put into
        // rich text.
        _context.settings.websiteUrl = QUrl(QStringLiteral("https://club.test/join?a=1&b=2"));
        _context.settings.smsShortNumber = QStringLiteral("+4711");
        // Only a placeholder address: tests that expect an HTTP request replace it in their copy
        // with the port of their own TinyHttpServer.
        _context.settings.serverEndpoint = QUrl(QStringLiteral("http://127.0.0.1/club/api.php"));
    }

    void startsEmptyThenAppliesTheShippedFile() {
        AppContext context = _context;
        context.paths.applicationDir = QCoreApplication::applicationDirPath(); // where the build puts it
        Languages lang(context);
        QSignalSpy spy(&lang, &Languages::langUpdate);

        // The constructor has already given its first notice, before the spy could be attached. It
        // is therefore seen in langUpdateCount() and not in the spy, and the single signal counted
        // further down belongs to the loaded file.
        QCOMPARE(lang.langUpdateCount(), 1);
        // The map holds its full set of 31 keys even before a file is read; the texts are empty,
        // not absent.
        QCOMPARE(lang.currentLang().keys().size(), 31);
        for (const QString& key : Languages::keys())
            QVERIFY2(lang.text(key).isEmpty(), qPrintable(key));

        QVERIFY(spy.wait());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(lang.currentLang().keys().size(), 31);
        QCOMPARE(lang.text(QStringLiteral("tabNameMassDiscounts")), QStringLiteral("ВСИЧКИ"));
        QCOMPARE(lang.text(QStringLiteral("tabNamePersonalDiscounts")), QStringLiteral("ИНДИВИДУАЛНИ"));
        QCOMPARE(lang.text(QStringLiteral("tabNameSales")), QStringLiteral("ИСТОРИЯ"));
        QCOMPARE(lang.text(QStringLiteral("connecting")), QStringLiteral("Зареждане..."));
        // Goes through the full key list, so a key added to Languages without a text in the
        // shipped file fails here with its name.
        for (const QString& key : Languages::keys()) {
            QVERIFY2(!lang.text(key).isEmpty(), qPrintable(key));
            QVERIFY2(!lang.text(key).contains(QLatin1Char('{')), qPrintable(key));
        }
        for (const QString& key : Languages::clientKeys())
            QVERIFY2(!lang.clientTexts().value(key).toString().isEmpty(), qPrintable(key));

        // The deployment's values stand in the two texts that name them, escaped for rich text.
        const QString info = lang.text(QStringLiteral("forMoreInformation"));
        // The & of websiteUrl must appear as &amp; both in the href attribute and in the visible
        // link text.
        QVERIFY(info.contains(QStringLiteral("href=\"https://club.test/join?a=1&amp;b=2\"")));
        QVERIFY(info.contains(QStringLiteral("target=\"_blank\"")));
        QVERIFY(info.endsWith(QStringLiteral(">https://club.test/join?a=1&amp;b=2</a>")));
        QVERIFY(lang.text(QStringLiteral("forgottenPin")).contains(QStringLiteral("+4711")));
        QVERIFY(lang.text(QStringLiteral("forgottenPin")).contains(QStringLiteral("pin")));

        // Reads the map by property name through the meta-object system instead of the C++ getter.
        // An unknown property would give an invalid QVariant, hence an empty string, and fail the
        // comparison.
        QCOMPARE(lang.property("currentLang").toMap().value(QStringLiteral("orderBy")).toString(),
                 QStringLiteral("Подреди по:"));
    }

    // The two text columns are the values expected after the update. Rows with applied set to
    // false leave them empty, because appliesAFile then expects the old texts instead.
    void appliesAFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("connecting");
        QTest::addColumn<QString>("tabNameSales");

        const QByteArray sales = QByteArrayLiteral("<tabNameSales><![CDATA[S]]></tabNameSales>");
        // A file from the application folder replaces the whole set: connecting is missing here
        // and becomes empty. A server copy is treated differently, see
        // serverCopyWithoutAKeyKeepsTheShippedText.
        QTest::newRow("lacks a key: it becomes empty")
            << languageFile("<lang>" + sales + "</lang>") << true << QString() << QStringLiteral("S");
        QTest::newRow("second lang element ignored")
            << languageFile("<lang>" + sales + "</lang><lang><connecting>C</connecting></lang>") << true
            << QString() << QStringLiteral("S");
        QTest::newRow("first element of a key counts")
            << languageFile("<lang><connecting>first</connecting><connecting>second</connecting></lang>")
            << true << QStringLiteral("first") << QString();
        // Only direct children of lang count, so both "no" texts are passed over. Inside a
        // matching element the child tags are dropped and their text is kept: "yes &amp;
        // <b>bold</b>" becomes "yes & bold".
        QTest::newRow("unknown and nested elements skipped")
            << languageFile(
                   "<other><connecting>no</connecting></other><lang><x><connecting>no</connecting></x>"
                   "<connecting>yes &amp; <b>bold</b></connecting></lang>")
            << true << QStringLiteral("yes & bold") << QString();
        QTest::newRow("no lang element: every text empty")
            << languageFile("<language><connecting>C</connecting></language>") << true << QString()
            << QString();
        // Inside CDATA the tags and the bare & are plain characters, so they reach the text
        // unchanged, unlike the <b> in the nested row.
        QTest::newRow("CDATA keeps markup")
            << languageFile("<lang><connecting><![CDATA[<i>a</i> & b]]></connecting></lang>") << true
            << QStringLiteral("<i>a</i> & b") << QString();

        QTest::newRow("malformed") << languageFile("<lang><connecting>C</lang>") << false << QString()
                                   << QString();
        // The lang element is complete and readable before the stray <extra> breaks the document.
        // Texts may therefore be taken over only once the whole file has parsed.
        QTest::newRow("fault after the texts")
            << QByteArray(languageFile("<lang><connecting>C</connecting></lang>") + "<extra>") << false
            << QString() << QString();
        QTest::newRow("empty file") << QByteArray() << false << QString() << QString();
        QTest::newRow("not XML") << QByteArrayLiteral("{\"connecting\": \"C\"}") << false << QString()
                                 << QString();
        // Each entity repeats the one before it ten times: a is 10 characters, b 100, c 1,000, and
        // f reaches 1,000,000 from a file of a few hundred bytes. The file must be refused as a
        // whole.
        QTest::newRow("entity bomb") << QByteArrayLiteral(
                                            "<?xml version=\"1.0\"?><!DOCTYPE xml [<!ENTITY a \"aaaaaaaaaa\">"
                                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
                                            "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                            "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e "
                                            "\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                                            "<!ENTITY f "
                                            "\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]><xml><lang><connecting>&f;<"
                                            "/connecting></lang></xml>")
                                     << false << QString() << QString();
        // The x characters alone use up MAX_FILE_SIZE and the tags around them push the file over
        // it. The XML is well formed, so size is the only ground for refusing it.
        QTest::newRow("larger than any language file")
            << languageFile("<lang><connecting>" + QByteArray(Languages::MAX_FILE_SIZE, 'x') +
                            "</connecting></lang>")
            << false << QString() << QString();
    }

    // Each case starts from the shipped texts; a file that is not applied leaves them as
    // they were and fires nothing beyond the immediate notice.
    void appliesAFile() {
        QFETCH(QByteArray, content);
        QFETCH(bool, applied);
        QFETCH(QString, connecting);
        QFETCH(QString, tabNameSales);

        // Known starting texts, different from those in the rows, so that a kept text can be told
        // from a newly applied one.
        writeLanguage(QStringLiteral("lang_bg"), languageFile("<lang><connecting>old C</connecting>"
                                                              "<tabNameSales>old S</tabNameSales></lang>"));
        writeLanguage(QStringLiteral("case"), content);
        auto lang = std::make_unique<Languages>(_context);
        // The constructor's own load of lang_bg must finish first; otherwise its signal would be
        // counted as part of the update.
        QTRY_VERIFY(!lang->loading());
        QCOMPARE(lang->text(QStringLiteral("connecting")), QStringLiteral("old C"));
        QSignalSpy spy(lang.get(), &Languages::langUpdate);

        // With true as second argument the file comes from the application's languages folder, not
        // from the server.
        lang->updateLanguage(QStringLiteral("case"), true);
        QCOMPARE(spy.count(), 1); // at once, before the file has arrived
        QTRY_VERIFY(!lang->loading());
        // The notice given at once makes one signal and an applied file adds a second, so a
        // refused file stays at one.
        QCOMPARE(spy.count(), applied ? 2 : 1);
        QCOMPARE(lang->currentLang().size(), 31);
        QCOMPARE(lang->text(QStringLiteral("connecting")), applied ? connecting : QStringLiteral("old C"));
        QCOMPARE(lang->text(QStringLiteral("tabNameSales")),
                 applied ? tabNameSales : QStringLiteral("old S"));
    }

    void missingFilesLeaveTheTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("no such file") << QStringLiteral("lang_xx");
        // This name leads back to the existing lang_bg.xml, so the load fails only if names
        // containing a path are refused. The text would be "C" either way; the signal count of 1
        // is what shows that nothing was loaded.
        QTest::newRow("path in the name") << QStringLiteral("../languages/lang_bg");
        QTest::newRow("empty name") << QString();
    }

    void missingFilesLeaveTheTexts() {
        QFETCH(QString, name);
        writeLanguage(QStringLiteral("lang_bg"), languageFile("<lang><connecting>C</connecting></lang>"));
        auto lang = std::make_unique<Languages>(_context);
        QTRY_VERIFY(!lang->loading());
        QSignalSpy spy(lang.get(), &Languages::langUpdate);
        lang->updateLanguage(name, true);
        QTRY_VERIFY(!lang->loading());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(lang->text(QStringLiteral("connecting")), QStringLiteral("C"));
    }

    // Both rows must end alike: a folder that exists but holds no languages, and an empty path in
    // place of the folder.
    void missingShippedFileLeavesEveryTextEmpty_data() {
        QTest::addColumn<bool>("folderSet");
        QTest::newRow("folder without the file") << true;
        QTest::newRow("no application folder") << false;
    }

    void missingShippedFileLeavesEveryTextEmpty() {
        QFETCH(bool, folderSet);
        QTemporaryDir empty;
        AppContext context = _context;
        context.paths.applicationDir = folderSet ? empty.path() : QString();
        Languages lang(context);
        QSignalSpy spy(&lang, &Languages::langUpdate);
        QTRY_VERIFY(!lang.loading());
        // The spy was attached after the constructor's notice, so a failed first load shows as 0
        // here and as an unchanged count of 1 below.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(lang.langUpdateCount(), 1);
        QCOMPARE(lang.currentLang().size(), 31);
        for (const QString& key : Languages::keys())
            QVERIFY(lang.text(key).isEmpty());
    }

    void serverCopyIsPostedToTheLanguagesFolder() {
        const QByteArray body = languageFile("<lang><connecting>from server</connecting></lang>");
        // Content-Length counts the bytes of the body and tells the client where the reply ends,
        // since the server leaves the connection open.
        TinyHttpServer server(
            QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: ") +
            QByteArray::number(body.size()) + QByteArrayLiteral("\r\nConnection: close\r\n\r\n") + body);
        AppContext context = _context;
        context.settings.serverEndpoint =
            QUrl(QStringLiteral("http://127.0.0.1:%1/club/api.php").arg(server.serverPort()));
        Languages lang(context);
        QTRY_VERIFY(!lang.loading());
        QSignalSpy spy(&lang, &Languages::langUpdate);

        // Without the second argument the server is asked. The immediate notice fires inside this
        // call, so the wait that follows ends with the signal for the applied reply, which makes
        // two.
        lang.updateLanguage(QStringLiteral("lang_en"));
        QVERIFY(spy.wait());
        QCOMPARE(spy.count(), 2);
        QVERIFY(server.request.startsWith("POST /club/languages/lang_en.xml HTTP/1.1\r\n"));
        QCOMPARE(lang.text(QStringLiteral("connecting")), QStringLiteral("from server"));
    }

    // A server's copy that lacks a key keeps the shipped text for it; one that has the key,
    // even empty, sets it. The client's own texts follow the same rule.
    void serverCopyWithoutAKeyKeepsTheShippedText() {
        writeLanguage(QStringLiteral("lang_bg"),
                      languageFile("<lang><connecting>C</connecting><connectBtnTitle>B</connectBtnTitle>"
                                   "<tabNameSales>S</tabNameSales><noSearchResults>N</noSearchResults>"
                                   "<backBtnTitle>Back</backBtnTitle></lang>"));
        // The body covers three cases: connecting has a new text, tabNameSales is present but
        // empty, and connectBtnTitle is missing.
        const QByteArray body = languageFile("<lang><connecting>from server</connecting><tabNameSales/>"
                                             "<backBtnTitle>Server back</backBtnTitle></lang>");
        TinyHttpServer server(
            QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: ") +
            QByteArray::number(body.size()) + QByteArrayLiteral("\r\nConnection: close\r\n\r\n") + body);
        AppContext context = _context;
        context.settings.serverEndpoint =
            QUrl(QStringLiteral("http://127.0.0.1:%1/club/api.php").arg(server.serverPort()));
        Languages lang(context);
        QTRY_VERIFY(!lang.loading());
        QCOMPARE(lang.clientTexts().value(QStringLiteral("noSearchResults")).toString(), QStringLiteral("N"));
        QSignalSpy spy(&lang, &Languages::langUpdate);

        lang.updateLanguage(QStringLiteral("lang_en"));
        QVERIFY(spy.wait());
        QCOMPARE(lang.currentLang().size(), 31);
        QCOMPARE(lang.text(QStringLiteral("connecting")), QStringLiteral("from server"));
        QCOMPARE(lang.text(QStringLiteral("connectBtnTitle")), QStringLiteral("B"));
        QCOMPARE(lang.text(QStringLiteral("tabNameSales")), QString());
        // Missing from both the shipped file and the server's copy, so there is no text to fall
        // back on.
        QCOMPARE(lang.text(QStringLiteral("orderBy")), QString());
        QCOMPARE(lang.clientTexts().value(QStringLiteral("noSearchResults")).toString(), QStringLiteral("N"));
        QCOMPARE(lang.clientTexts().value(QStringLiteral("backBtnTitle")).toString(),
                 QStringLiteral("Server back"));
    }

    void unansweredLoadIsCancelledAfterTheLimit() {
        // An empty reply makes the server accept the request and never answer.
        TinyHttpServer silent{QByteArray()};
        writeLanguage(QStringLiteral("lang_bg"), languageFile("<lang><connecting>C</connecting></lang>"));
        AppContext context = _context;
        // Short enough to keep the test quick; QTRY_COMPARE below polls for much longer than these
        // 200 ms.
        context.timeouts.languageLoad = std::chrono::milliseconds(200);
        context.settings.serverEndpoint =
            QUrl(QStringLiteral("http://127.0.0.1:%1/club/api.php").arg(silent.serverPort()));
        Languages lang(context);
        QTRY_VERIFY(!lang.loading());
        QSignalSpy spy(&lang, &Languages::langUpdate);

        lang.updateLanguage(QStringLiteral("lang_en"));
        QVERIFY(lang.loading());
        QTRY_COMPARE(silent.disconnects, 1); // the client gave up and closed the connection
        QVERIFY(!lang.loading());
        // Only the immediate notice was fired: giving up is not announced as an update, and the
        // shipped text stays.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(lang.text(QStringLiteral("connecting")), QStringLiteral("C"));
    }

    void destroyedWhileLoading() {
        TinyHttpServer silent{QByteArray()};
        AppContext context = _context;
        context.settings.serverEndpoint =
            QUrl(QStringLiteral("http://127.0.0.1:%1/club/api.php").arg(silent.serverPort()));
        {
            Languages lang(context);
            lang.updateLanguage(QStringLiteral("lang_en"));
            // The request must have reached the server before the block ends. Otherwise Languages
            // could be destroyed with no connection open, and there would be no disconnect to
            // observe.
            QTRY_VERIFY(!silent.request.isEmpty());
        }
        // Destroying Languages has to end its request, although the network manager lives on.
        QTRY_COMPARE(silent.disconnects, 1);
    }
};

// Supplies a QCoreApplication, whose event loop the sockets, timers and waits need, without
// requiring a display. The .moc include has to stay because the Q_OBJECT class is defined in this
// .cpp.
QTEST_GUILESS_MAIN(TestLanguages)
#include "tst_languages.moc"
