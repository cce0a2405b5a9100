// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpDate.h"

#include <QTest>
#include <QTimeZone>

// The three forms of an HTTP Date header, and what is no date.
class TestHttpDate : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<qint64>("seconds"); // -1: no date
        const qint64 sample = 784111777;     // 1994-11-06 08:49:37 UTC
        QTest::newRow("preferred") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << sample;
        QTest::newRow("obsolete RFC 850") << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << sample;
        QTest::newRow("asctime") << QByteArray("Sun Nov  6 08:49:37 1994") << sample;
        QTest::newRow("spaces around") << QByteArray("  Sun, 06 Nov 1994 08:49:37 GMT ") << sample;
        // One second before 1 March 2024 00:00:00 UTC, which is 1709251200.
        QTest::newRow("leap day") << QByteArray("Thu, 29 Feb 2024 23:59:59 GMT") << qint64(1709251199);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
        QTest::newRow("no such day") << QByteArray("Thu, 30 Feb 2024 10:00:00 GMT") << qint64(-1);
        QTest::newRow("no such month") << QByteArray("Sun, 06 Foo 1994 08:49:37 GMT") << qint64(-1);
        QTest::newRow("hour 24") << QByteArray("Sun, 06 Nov 1994 24:00:00 GMT") << qint64(-1);
        QTest::newRow("other zone") << QByteArray("Sun, 06 Nov 1994 08:49:37 +0200") << qint64(-1);
        QTest::newRow("Unix seconds") << QByteArray("784111777") << qint64(-1);
        // The length is passed because the text would otherwise end at the NUL: 25 characters
        // before it, the NUL itself and 4 after it make 30.
        QTest::newRow("NUL inside") << QByteArray("Sun, 06 Nov 1994 08:49:37\0 GMT", 30) << qint64(-1);
        QTest::newRow("very long") << QByteArray(10000, 'a') << qint64(-1);
    }
    void parse() {
        QFETCH(QByteArray, header);
        QFETCH(qint64, seconds);
        const QDateTime parsed = HttpDate::parse(header);
        if (seconds < 0) {
            QVERIFY(!parsed.isValid());
            // An invalid date has no seconds or zone to compare.
            return;
        }
        QVERIFY(parsed.isValid());
        QCOMPARE(parsed.toSecsSinceEpoch(), seconds);
        // Seconds since the epoch are the same in every zone, so a result in local time would pass
        // the line above and is caught only here.
        QCOMPARE(parsed.timeZone(), QTimeZone::utc());
    }
};

QTEST_APPLESS_MAIN(TestHttpDate)
#include "tst_httpdate.moc"
