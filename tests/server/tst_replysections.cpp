// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplySections.h"
#include "ServerStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// The sections as the server builds them from its records.
class TestReplySections : public QObject {
    Q_OBJECT

    static QByteArray sample() {
        // The first discount gives its dates as day counts from the day of the reply, the second
        // as fixed texts, so one list covers both ways of writing them.
        const QJsonArray discounts{
            QJsonObject{{QStringLiteral("discount_id"), 1},
                        {QStringLiteral("merchant_item_id"), 7},
                        {QStringLiteral("created_days_ago"), 2},
                        {QStringLiteral("created_time"), QStringLiteral("09:30:00")},
                        {QStringLiteral("end_in_days"), 5},
                        {QStringLiteral("infinite"), 0}},
            QJsonObject{{QStringLiteral("discount_id"), 2},
                        {QStringLiteral("merchant_item_id"), 7},
                        {QStringLiteral("created_at"), QStringLiteral("2023-05-01 08:00:00")},
                        {QStringLiteral("end_date"), QStringLiteral("2023-06-01")},
                        {QStringLiteral("infinite"), 1}}};
        return QJsonDocument(QJsonObject{{QStringLiteral("mass_discounts"), discounts}}).toJson();
    }

private slots:
    // A server left running over days keeps the sample's dates as near as on its first day.
    void sampleDatesFollowTheDayOfTheReply() {
        QTemporaryDir dir;
        ServerStore store;
        QString error;
        QVERIFY2(store.open(dir.path(), sample(), &error), qPrintable(error));
        QDate day(2024, 2, 27);
        // The lambda holds day by reference, so moving day forward changes what the sections take
        // for today without building them again; day must outlive sections.
        const ReplySections sections(store, [&day] { return day; });

        // Asks for the list afresh on each call, so a comparison after the day has moved sees a
        // newly built reply.
        const auto dates = [&sections](int index) {
            const QJsonObject discount = sections.list(Kind::MassDiscounts).at(index).toObject();
            return std::make_pair(discount.value(QStringLiteral("created_at")).toString(),
                                  discount.value(QStringLiteral("end_date")).toString());
        };
        // Two days before 27 February is the 25th, and five days after it is 3 March, since 2024
        // has a 29 February.
        QCOMPARE(dates(0),
                 std::make_pair(QStringLiteral("2024-02-25 09:30:00"), QStringLiteral("2024-03-03")));
        // Three days on is 1 March: two days back is 28 February and five days ahead is 6 March.
        day = day.addDays(3);
        QCOMPARE(dates(0),
                 std::make_pair(QStringLiteral("2024-02-28 09:30:00"), QStringLiteral("2024-03-06")));
        // Dates given as texts stay as they are.
        QCOMPARE(dates(1),
                 std::make_pair(QStringLiteral("2023-05-01 08:00:00"), QStringLiteral("2023-06-01")));
    }
};

QTEST_GUILESS_MAIN(TestReplySections)
#include "tst_replysections.moc"
