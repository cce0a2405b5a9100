// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProtocolKeys.h"
#include "ReplyRecord.h"
#include "RequestForm.h"

#include <QDate>
#include <QTest>
#include <QUrlQuery>

class TestRequestForm : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    const QString salt = s("pepper+9x");
    const QStringList tokens{s("T1a"), s("T2b"), s("T3c")};

    // The form as a server decodes it: every pair split at '&' and '=', then percent-decoded.
    static QMap<QString, QString> decode(const QByteArray& body) {
        QMap<QString, QString> fields;
        for (const QByteArray& pair : body.split('&')) {
            // Cuts at the first '='. One inside a name or value has to arrive as %3D, or the field
            // would be split in the wrong place.
            const qsizetype equals = pair.indexOf('=');
            // fromPercentEncoding() leaves '+' as it is, so a space has to be sent as %20 to come
            // back as a space.
            fields.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                          QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1))));
        }
        // A name that occurs twice keeps its last value, so the map's size counts distinct names.
        return fields;
    }

private slots:
    void fieldText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("no value") << QVariant() << QString();
        QTest::newRow("null text") << QVariant(QString()) << QString();
        QTest::newRow("text") << QVariant(s("Иван")) << s("Иван");
        QTest::newRow("int") << QVariant(-7) << s("-7");
        QTest::newRow("long long") << QVariant(1700000000123LL) << s("1700000000123");
        // A whole number held as a double must show neither a decimal point nor an exponent.
        QTest::newRow("whole double") << QVariant(1700000000.0) << s("1700000000");
        // Larger than a 64-bit integer can hold, about 9.2e18, so going through qint64 would not
        // give this text.
        QTest::newRow("large double") << QVariant(1.0e20) << s("100000000000000000000");
        QTest::newRow("fraction") << QVariant(12.5) << s("12.5");
        QTest::newRow("small fraction") << QVariant(0.0001) << s("0.0001");
        // QVariant's own text would be "true"; the form carries 1 and 0.
        QTest::newRow("true") << QVariant(true) << s("1");
        QTest::newRow("false") << QVariant(false) << s("0");
        QTest::newRow("date") << QVariant(QDate(1990, 2, 28)) << s("1990-02-28");
    }

    void fieldText() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(RequestForm::fieldText(value), text);
    }

    void encodeDigestsExactlyTheCredentials() {
        // The old PIN is a number and must digest like the text "1111". The hint has the same
        // value as the PIN and a name that begins with it, yet stays readable, so names have to
        // match exactly.
        const QVariantMap record{{s("phone_number"), s("888123456")},
                                 {s("pin"), s("0420")},
                                 {s("old_phone_number"), s("877000111")},
                                 {s("old_pin"), 1111},
                                 {s("pin_hint"), s("0420")},
                                 {s("command"), 6}};
        const QMap<QString, QString> form = decode(RequestForm::encode(record, salt, s("K")));
        QCOMPARE(form.value(s("phone_number")), credentialDigest(s("888123456"), salt));
        QCOMPARE(form.value(s("pin")), credentialDigest(s("0420"), salt));
        QCOMPARE(form.value(s("old_phone_number")), credentialDigest(s("877000111"), salt));
        QCOMPARE(form.value(s("old_pin")), credentialDigest(s("1111"), salt));
        QCOMPARE(form.value(s("pin_hint")), s("0420"));
        QCOMPARE(form.value(s("command")), s("6"));
        // Six fields of the record and the added key.
        QCOMPARE(form.size(), 7);
    }

    void encodeKeepsEveryCharacter_data() {
        QTest::addColumn<QString>("value");
        // Encoded, this is a%2Bb%26c%3Dd%20e%25f.
        QTest::newRow("form delimiters") << s("a+b&c=d e%f");
        QTest::newRow("cyrillic") << s("Ирина Стоянова");
        QTest::newRow("quotes and slashes") << s("'\"/\\?#;");
        QTest::newRow("line break") << s("ред1\r\nред2");
        QTest::newRow("empty") << QString();
    }

    void encodeKeepsEveryCharacter() {
        QFETCH(QString, value);
        // The second field has delimiters in its name, so names must be encoded as well as values.
        const QByteArray body =
            RequestForm::encode({{s("email"), value}, {s("name+&="), value}}, salt, s("K"));
        // None of these may appear unencoded. '&', '=' and '%' are not in the list because the
        // form itself is built with them.
        for (const char c : body)
            QVERIFY2(QByteArrayView("+ \r\n\"'#?;/\\").indexOf(c) < 0, body.constData());
        const QMap<QString, QString> form = decode(body);
        QCOMPARE(form.value(s("email")), value);
        QCOMPARE(form.value(s("name+&=")), value);
    }

    void encodeSetsTheKey() {
        const QMap<QString, QString> form = decode(
            RequestForm::encode({{s("key"), s("caller's")}, {s("email"), QVariant()}}, salt, s("fresh")));
        // The caller's own key gives way to the fresh one, and a field without a value is sent
        // empty rather than dropped.
        QCOMPARE(form, (QMap<QString, QString>{{s("key"), s("fresh")}, {s("email"), QString()}}));
        // Compared as bytes: with no other field there must be no stray '&' before or after the
        // key.
        QCOMPARE(RequestForm::encode({}, salt, s("fresh")), QByteArray("key=fresh"));
    }

    void replyFromBody_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("tokens in place")
            << QByteArray(R"({"key":"00000T1a00000T2b00000T3c00000000","a":1})") << true;
        QTest::newRow("other characters free")
            << QByteArray(
                   R"({"key":"zz  _T1a-----T2b.....T3c\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416"})")
            << true;
        QTest::newRow("31 characters") << QByteArray(R"({"key":"00000T1a00000T2b00000T3c0000000"})") << false;
        QTest::newRow("33 characters")
            << QByteArray(R"({"key":"00000T1a00000T2b00000T3c000000000"})") << false;
        QTest::newRow("two tokens") << QByteArray(R"({"key":"00000T1a00000T2b00000XXX00000000"})") << false;
        QTest::newRow("token moved") << QByteArray(R"({"key":"0000T1a000000T2b00000T3c00000000"})") << false;
        QTest::newRow("key not text") << QByteArray(R"({"key":12345})") << false;
        QTest::newRow("no key") << QByteArray(R"({"error":0})") << false;
        // The object inside would be accepted by itself, but the top level has to be an object.
        QTest::newRow("array") << QByteArray(R"([{"key":"00000T1a00000T2b00000T3c00000000"}])") << false;
        QTest::newRow("text") << QByteArray(R"("00000T1a00000T2b00000T3c00000000")") << false;
        QTest::newRow("not JSON") << QByteArray("<html>502 Bad Gateway</html>") << false;
        // A valid object at the start is not enough; the whole body has to parse.
        QTest::newRow("trailing garbage")
            << QByteArray(R"({"key":"00000T1a00000T2b00000T3c00000000"}x)") << false;
        QTest::newRow("cut short") << QByteArray(R"({"key":"00000T1a00000T2b00000T3c00000000","a":[1,)")
                                   << false;
        QTest::newRow("empty") << QByteArray() << false;
        // An ordinary literal, since a raw one would keep \xff as four characters. Seven zeros and
        // the bad byte fill the last eight places, so only the encoding is wrong.
        QTest::newRow("invalid UTF-8")
            << QByteArray("{\"key\":\"00000T1a00000T2b00000T3c0000000\xff\"}") << false;
    }

    void replyFromBody() {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        const QJsonObject reply = ReplyRecord::fromBody(body, tokens);
        if (accepted) {
            QVERIFY(!reply.contains(s("serverError")));
            QVERIFY(reply.value(s("key")).isString());
        } else {
            // Every refused body gives the same record, whatever the reason, so callers have a
            // single failure to test for.
            QCOMPARE(reply, ReplyRecord::failure());
        }
    }

    void failureRecordHoldsOnlyTheMarker() {
        QCOMPARE(ReplyRecord::failure(), (QJsonObject{{s("serverError"), true}}));
    }
};

QTEST_GUILESS_MAIN(TestRequestForm)
#include "tst_requestform.moc"
