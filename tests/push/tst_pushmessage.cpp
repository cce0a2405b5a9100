// SPDX-License-Identifier: GPL-3.0-or-later
// The push message parser and the platform name sent with a registration.

#include "PushMessage.h"
#include "PushNotifications.h"

#include <QTest>

using Detail = QVariantMap;

// Two table-driven tests check plain text functions, with no server, database or window involved.
// Each _data method fills a table whose column names and types must match the QFETCH calls in the
// test of the same name, and Qt Test runs that test once for each row. The splitString rows come
// in two groups: texts that parse, with the components and detail map they give, and then texts
// that are rejected as a whole.
class TestPushMessage : public QObject {
    Q_OBJECT

private slots:
    void splitString_data();
    void splitString();
    void osName_data();
    void osName();
};

void TestPushMessage::splitString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QStringList>("components");
    QTest::addColumn<Detail>("detail");

    const QString db = QStringLiteral("discounts_db");
    const QString id = QStringLiteral("discount_id");
    const QString item = QStringLiteral("merchant_item_id");
    const QString mass = QStringLiteral("mass_discounts");
    const QString personal = QStringLiteral("personal_discounts");
    const QString detail = QStringLiteral("DETAIL");

    QTest::newRow("personal discount detail")
        << QStringLiteral("a:personal_discounts;DETAIL,b:120;55") << true << QStringList{personal, detail}
        << Detail{{db, personal}, {id, QStringLiteral("120")}, {item, QStringLiteral("55")}};
    QTest::newRow("mass list only") << QStringLiteral("a:mass_discounts") << true << QStringList{mass}
                                    << Detail{};
    QTest::newRow("detail without a second piece") << QStringLiteral("a:mass_discounts;DETAIL") << true
                                                   << QStringList{mass, detail} << Detail{{db, mass}};
    QTest::newRow("what stands before the first colon is not examined")
        << QStringLiteral("anything at all:mass_discounts") << true << QStringList{mass} << Detail{};
    // The first piece keeps only what stands between its two colons, so x is lost. In b:7;8:9 the
    // 9 is lost in the same way, which leaves 7 and 8.
    QTest::newRow("only the field up to the second colon counts")
        << QStringLiteral("a:personal_discounts;DETAIL:x,b:7;8:9") << true << QStringList{personal, detail}
        << Detail{{db, personal}, {id, QStringLiteral("7")}, {item, QStringLiteral("8")}};
    QTest::newRow("only two parts of the first field")
        << QStringLiteral("a:mass_discounts;DETAIL;extra,b:3;4") << true << QStringList{mass, detail}
        << Detail{{db, mass}, {id, QStringLiteral("3")}, {item, QStringLiteral("4")}};
    QTest::newRow("a later piece overwrites an earlier one")
        << QStringLiteral("a:mass_discounts;DETAIL,b:1;2,c:3;4") << true << QStringList{mass, detail}
        << Detail{{db, mass}, {id, QStringLiteral("3")}, {item, QStringLiteral("4")}};
    // The piece c:3 sets discount_id to 3 and has to remove item 2 as well. If item 2 stayed, the
    // map would pair it with a discount it did not come with.
    QTest::newRow("a later piece without item id drops the earlier item id")
        << QStringLiteral("a:mass_discounts;DETAIL,b:1;2,c:3") << true << QStringList{mass, detail}
        << Detail{{db, mass}, {id, QStringLiteral("3")}};
    QTest::newRow("second piece without a semicolon")
        << QStringLiteral("a:personal_discounts;DETAIL,b:120") << true << QStringList{personal, detail}
        << Detail{{db, personal}, {id, QStringLiteral("120")}};
    // A field that is present but empty still counts: it gives one empty component and an empty
    // discount_id. There is no discounts_db entry, because the first piece has no DETAIL part.
    QTest::newRow("empty fields stay empty texts")
        << QStringLiteral("a:,b:") << true << QStringList{QString()} << Detail{{id, QString()}};
    QTest::newRow("Cyrillic text passes through")
        << QStringLiteral("а:масови;DETAIL,б:12;34") << true << QStringList{QStringLiteral("масови"), detail}
        << Detail{{db, QStringLiteral("масови")}, {id, QStringLiteral("12")}, {item, QStringLiteral("34")}};

    // One piece without a colon makes the whole text unusable, even after a good first piece. A
    // trailing comma fails for the same reason, as it leaves an empty last piece.
    QTest::newRow("first piece without colon")
        << QStringLiteral("mass_discounts") << false << QStringList{} << Detail{};
    QTest::newRow("a later piece without colon")
        << QStringLiteral("a:personal_discounts;DETAIL,120;55") << false << QStringList{} << Detail{};
    QTest::newRow("trailing comma") << QStringLiteral("a:mass_discounts,") << false << QStringList{}
                                    << Detail{};
    QTest::newRow("empty text") << QString() << false << QStringList{} << Detail{};
}

void TestPushMessage::splitString() {
    QFETCH(QString, text);
    QFETCH(bool, usable);
    QFETCH(QStringList, components);
    QFETCH(Detail, detail);

    // The leading :: is needed: inside this class the bare name finds the test slot, which takes
    // no argument, and hides the parser.
    const std::optional<PushMessage> parsed = ::splitString(text);
    QCOMPARE(parsed.has_value(), usable);
    // A rejected text leaves the optional empty, and reading through it below would be undefined
    // behaviour. The return ends the current row only.
    if (!usable)
        return;
    QCOMPARE(parsed->components, components);
    QCOMPARE(parsed->detail, detail);
    // Ids made of digits must remain texts. Checking the type says so directly, whatever QVariant
    // does when it compares values of different types.
    for (const QVariant& value : parsed->detail)
        QCOMPARE(value.typeId(), QMetaType::QString);
}

void TestPushMessage::osName_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("os");
    QTest::newRow("android") << QStringLiteral("AND 13") << QStringLiteral("Android");
    QTest::newRow("ios") << QStringLiteral("IOS 17.2") << QStringLiteral("iOS");
    QTest::newRow("linux") << QStringLiteral("linux 6.1.0") << QString();
    // The prefix must stand at the very start. A search anywhere in the text would take this row
    // for Android.
    QTest::newRow("android only at the start") << QStringLiteral("XAND") << QString();
    QTest::newRow("empty") << QString() << QString();
}

// The function is called on the class, so the test needs no PushNotifications object and none of
// the objects its constructor asks for.
void TestPushMessage::osName() {
    QFETCH(QString, platform);
    QFETCH(QString, os);
    QCOMPARE(PushNotifications::osName(platform), os);
}

QTEST_GUILESS_MAIN(TestPushMessage)
#include "tst_pushmessage.moc"
