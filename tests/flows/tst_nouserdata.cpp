// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlowFixture.h"
#include "NoUserData.h"

// The catalogue for a visitor: the public part only, and false on any refusal.
class TestNoUserData : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Runs one visitor download and gives its outcome; nullopt means it did not report in time or
    // reported more than once, so a comparison with false cannot pass on a lost completion.
    static std::optional<bool> download(FlowFixture& f) {
        int calls = 0;
        bool outcome = false;
        NoUserData(f.context(), [&](bool ok) {
            ++calls;
            outcome = ok;
        });
        if (!waitUntil([&calls] { return calls > 0; }) || calls != 1)
            return std::nullopt;
        return outcome;
    }

private slots:
    void storesThePublicPartOnly() {
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        QCOMPARE(download(f), std::optional<bool>(true));

        QCOMPARE(f.commandsSent(), QList<int>{5});
        // The whole key list is compared, so a phone number, PIN or stamp slipping into a
        // visitor's request would fail here.
        QStringList sent = f.apiRequests().constFirst().keys();
        sent.sort();
        QCOMPARE(sent, (QStringList{s("command"), s("key")}));

        const auto counts = f.tableCounts();
        for (const char* kind : {"discount_types", "merchants", "stores", "products", "mass_discounts"})
            QCOMPARE(counts.value(QLatin1String(kind)), f.serverRecords(QLatin1String(kind)).size());
        for (const char* table : {"users", "history", "personal_discounts"})
            QCOMPARE(counts.value(QLatin1String(table)), 0);
        // QVariantMap keeps its keys in order, so the list is alphabetical; the personal tables
        // have no stamp after this download.
        QCOMPARE(f.stamps().keys(), (QStringList{s("mass_discounts"), s("merchants"), s("stores")}));
    }

    void refusalStoresNothing_data() {
        QTest::addColumn<int>("fault"); // 0 error 0, 1 error null, 2 bad key, 3 no network
        QTest::addColumn<bool>("stored");
        // A 0 in the error field still counts as an error, while null counts as none: being null
        // decides, not being zero.
        QTest::newRow("error 0 is a refusal") << 0 << false;
        QTest::newRow("error null is not") << 1 << true;
        QTest::newRow("bad reply key") << 2 << false;
        QTest::newRow("no network") << 3 << false;
    }
    void refusalStoresNothing() {
        QFETCH(int, fault);
        QFETCH(bool, stored);
        FlowFixture f;
        QVERIFY2(f.server.isRunning(), qPrintable(f.server.errorString()));
        if (fault == 0)
            QVERIFY(f.server.setFault(ReferenceServer::Fault::error(0)));
        if (fault == 1)
            QVERIFY(f.server.setFault(ReferenceServer::Fault::error(QJsonValue::Null)));
        if (fault == 2)
            QVERIFY(f.server.setFault(ReferenceServer::Fault::wrongKey()));
        if (fault == 3)
            f.cutNetwork();
        // stored is both the outcome expected and whether rows are expected; a download that
        // reported false yet left products behind would fail on the next line.
        QCOMPARE(download(f), std::optional<bool>(stored));
        QCOMPARE(f.db.count(s("products")) > 0, stored);
        QCOMPARE(f.db.count(s("discount_types")) > 0, stored);
    }
};

QTEST_GUILESS_MAIN(TestNoUserData)
#include "tst_nouserdata.moc"
