// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpDate.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Reads the text of an HTTP date into a UTC QDateTime by trying three anchored patterns in turn.
// The first that matches names the groups to pass to utc(), which looks the month up with
// monthOf() and checks the ranges. The patterns test the shape only, and the weekday is not
// compared with the date. Text that fits no pattern, or that names an impossible day or time, ends
// as an invalid QDateTime.
int monthOf(QStringView name) {
    static const QStringList months = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    for (int i = 0; i < months.size(); ++i) {
        if (name.compare(months.at(i), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    // Zero is not a month to QDate, so an unknown name such as "Foo" makes the date in utc()
    // invalid without a check of its own.
    return 0;
}

QDateTime utc(int year, QStringView month, int day, int hour, int minute, int second) {
    const QDate date(year, monthOf(month), day);
    const QTime time(hour, minute, second);
    // The patterns let any two digits through, so 31 Feb or 25:00:00 is caught here. A leap second
    // written as 60 is turned down too, since QTime ends at 59.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace

namespace HttpDate {

QDateTime parse(const QByteArray& value) {
    static const QRegularExpression preferred(
        QStringLiteral("^[A-Za-z]{3}, (\\d{2}) ([A-Za-z]{3}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QRegularExpression rfc850(
        QStringLiteral("^[A-Za-z]{6,9}, (\\d{2})-([A-Za-z]{3})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QRegularExpression asctime(
        QStringLiteral("^[A-Za-z]{3} ([A-Za-z]{3}) ([ \\d]\\d) (\\d{2}):(\\d{2}):(\\d{2}) (\\d{4})$"));
    // Measured before trimming, so surrounding blanks count towards the 64 bytes.
    if (value.size() > 64)
        return {};
    const QString text = QString::fromLatin1(value).trimmed();
    // The trim takes off the blank that pads a one-digit day in the asctime form: " 6" gives 6.
    const auto number = [](const QRegularExpressionMatch& match, int group) {
        return match.capturedView(group).trimmed().toInt();
    };
    if (const auto match = preferred.match(text); match.hasMatch())
        return utc(number(match, 3), match.capturedView(2), number(match, 1), number(match, 4), number(match, 5),
                   number(match, 6));
    if (const auto match = rfc850.match(text); match.hasMatch()) {
        // A two-digit year more than 50 years ahead is read as the most recent past one.
        const int thisYear = QDate::currentDate().year();
        // The integer division keeps the century. If this year is 2025, 94 becomes 2094, which is
        // past 2075 and drops to 1994, while 30 stays 2030.
        int year = thisYear / 100 * 100 + number(match, 3);
        if (year > thisYear + 50)
            year -= 100;
        return utc(year, match.capturedView(2), number(match, 1), number(match, 4), number(match, 5),
                   number(match, 6));
    }
    if (const auto match = asctime.match(text); match.hasMatch())
        return utc(number(match, 6), match.capturedView(1), number(match, 2), number(match, 3), number(match, 4),
                   number(match, 5));
    return {};
}

} // namespace HttpDate
