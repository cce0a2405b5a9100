// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseKey.h"

#include <QTest>

// Expected values were computed independently with Python's hashlib:
//   s = (p * (32 // len(p) + 1))[:32].encode("utf-8")
//   h = hashlib.sha256(len(s).to_bytes(2, "big") + s).hexdigest()
//   key = h[17:49]; raw = hashlib.sha256(bytes.fromhex(key)).hexdigest()
class TestDatabaseKey : public QObject {
    Q_OBJECT

private slots:
    // Both expected values are hex text: key has 32 digits for 16 bytes, raw has 64 for a SHA-256
    // digest.
    void derivesTheKey_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("32 characters: taken as it is")
            << QStringLiteral("abcdefghijklmnopqrstuvwxyz012345")
            << QByteArray("5d0b16ac9f78fe2b060e54fbe54f35be")
            << QByteArray("d12dcb6778ce06d0427fc672fb806d1269be5223075601cfcdb088849b3d7452");
        // The first 32 characters equal the password above, so both results must be the same.
        QTest::newRow("40 characters: the first 32 count")
            << QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD")
            << QByteArray("5d0b16ac9f78fe2b060e54fbe54f35be")
            << QByteArray("d12dcb6778ce06d0427fc672fb806d1269be5223075601cfcdb088849b3d7452");
        // 3 * 10 + 2 = 32: the repeated text ends in "01".
        QTest::newRow("10 characters: three times and two more")
            << QStringLiteral("0123456789") << QByteArray("1f26e8a99b978bf40ed2a943b4ef812a")
            << QByteArray("ae3cd89639b9f1b980961ecb8d87ca760ad2f64ab2d4988b35c885262f98be6e");
        // 2 * 15 + 2 = 32: two whole copies, then "te".
        QTest::newRow("15 characters")
            << QStringLiteral("test-Pass_0987!") << QByteArray("ee4baa3d3c912f270d6bbecdd5680342")
            << QByteArray("9f3d0eec380b681b516c705bc2e327248c7729cb95d223147ef4184fb2bb3b7e");
        QTest::newRow("1 character")
            << QStringLiteral("x") << QByteArray("52e55cd24da8468575d067332c421b2a")
            << QByteArray("d8c5a75b9aafb746decbdc26cf61d1fa10bfa1b7edad703c090ad5fec03f38bd");
        // The 11 characters repeat to 32: 29 Cyrillic letters of two bytes and 3 hyphens of one,
        // so the length prefix is 61, not 32.
        QTest::newRow("Cyrillic: UTF-8 bytes, length in bytes")
            << QStringLiteral("Пароль-ключ") << QByteArray("5599f20661768d664b5da85188b5d279")
            << QByteArray("e7e8508da49447976470b34c2a2bfc487089e5c46b772506af88a5adb513ae2a");
    }

    void derivesTheKey() {
        QFETCH(QString, password);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, raw);
        const QByteArray derived = DatabaseKey::derive(password);
        QCOMPARE(derived.size(), 16);
        QCOMPARE(derived.toHex(), key);
        // The second hash is taken over the 16 derived bytes, not over their hex text.
        QCOMPARE(DatabaseKey::rawKeyHex(derived), raw);
    }

    // An empty password has nothing to repeat up to 32 characters, so the result is empty instead
    // of a key that looks usable; rawKeyHex passes that emptiness on instead of hashing zero
    // bytes.
    void emptyPasswordGivesNoKey() {
        QVERIFY(DatabaseKey::derive(QString()).isEmpty());
        QVERIFY(DatabaseKey::rawKeyHex(QByteArray()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseKey)
#include "tst_databasekey.moc"
