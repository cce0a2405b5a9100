// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProtocolKeys.h"

#include <QTest>

// Expected digests and keys were computed with Python's hashlib, independently of this code.
class TestProtocolKeys : public QObject {
    Q_OBJECT

    const QStringList tokens{QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")};

private slots:
    void credentialDigest_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("digest");
        QTest::newRow("phone") << QStringLiteral("888123456")
                               << QStringLiteral("db6aca71b9b9bc82e0cbc94843a42710089cd5e4");
        // The three letters are six bytes in UTF-8. Hashing them in another encoding would give
        // another digest.
        QTest::newRow("cyrillic, as UTF-8") << QStringLiteral("пин")
                                            << QStringLiteral("3f89608da50113256a1f6ebe1f60e08879f988d4");
    }

    void credentialDigest()
    {
        QFETCH(QString, value);
        QFETCH(QString, digest);
        // The leading :: is needed because this test method has the same name and would hide the
        // free function.
        QCOMPARE(::credentialDigest(value, QStringLiteral("Salt9chrs")), digest);
    }

    void generateKeyFromDraws()
    {
        // a = 12346, b = 6, n = 6176: MD5("6176sAlt06") with the tokens set in.
        const QString key = RequestKey::generateKey(QStringLiteral("sAlt06"), tokens, {0.123456, 0.55, 0.5});
        // 5 + 3 + 5 + 3 + 5 + 3 + 8 = 32: the tokens take the place of nine of the digest's 32
        // digits and do not lengthen the key.
        QCOMPARE(key, QStringLiteral("54f8cAAA8ed0dBBBa0363CCC5116b164"));
        QVERIFY(RequestKey::unlockKey(key, tokens));
    }

    void keysShareOnlyTheTokens()
    {
        const QString first = RequestKey::generateKey(QStringLiteral("sAlt06"), tokens, {0.1, 0.2, 0.3});
        const QString second = RequestKey::generateKey(QStringLiteral("sAlt06"), tokens, {0.7, 0.2, 0.9});
        QCOMPARE(first.size(), 32);
        QCOMPARE(second.mid(5, 3) + second.mid(13, 3) + second.mid(21, 3), QStringLiteral("AAABBBCCC"));
        // Compares only stretches outside the tokens, the first five characters and the last
        // eight; a difference in either one is enough.
        QVERIFY(first.left(5) != second.left(5) || first.right(8) != second.right(8));
    }

    void splitKey()
    {
        const QStringList pieces = RequestKey::splitKey(QStringLiteral("0123456789abcdefghijklmnopqrstuv"));
        // Every character of the input is different, so a cut shifted by even one place would
        // show.
        QCOMPARE(pieces, (QStringList{QStringLiteral("01234"), QStringLiteral("567"), QStringLiteral("89abc"),
                                      QStringLiteral("def"), QStringLiteral("ghijk"), QStringLiteral("lmn"),
                                      QStringLiteral("opqrstuv")}));
        // Seven characters fill the first piece with five and leave two for the second. A short
        // input gives fewer pieces and no empty ones to fill up the seven.
        QCOMPARE(RequestKey::splitKey(QStringLiteral("0123456")).size(), 2);
    }

    void unlockKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("tokens in place") << QStringLiteral("xxxxxAAAxxxxxBBBxxxxxCCCxxxxxxxx") << true;
        QTest::newRow("other characters free") << QStringLiteral("?!@#$AAA     BBB-----CCC........") << true;
        // The tokens are in place and only the tail is one short, so the length alone refuses this
        // key; the next row is one too long.
        QTest::newRow("31 characters") << QStringLiteral("xxxxxAAAxxxxxBBBxxxxxCCCxxxxxxx") << false;
        QTest::newRow("33 characters") << QStringLiteral("xxxxxAAAxxxxxBBBxxxxxCCCxxxxxxxxx") << false;
        QTest::newRow("two tokens") << QStringLiteral("xxxxxAAAxxxxxBBBxxxxxCCxxxxxxxxx") << false;
        // The first token starts at 4 instead of 5, and an extra x behind it keeps the other two
        // in place and the length at 32.
        QTest::newRow("token moved") << QStringLiteral("xxxxAAAxxxxxxBBBxxxxxCCCxxxxxxxx") << false;
        QTest::newRow("tokens swapped") << QStringLiteral("xxxxxBBBxxxxxAAAxxxxxCCCxxxxxxxx") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void unlockKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        QCOMPARE(RequestKey::unlockKey(key, tokens), accepted);
    }
};

QTEST_GUILESS_MAIN(TestProtocolKeys)
#include "tst_protocolkeys.moc"
