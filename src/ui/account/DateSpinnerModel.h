// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The date spinner's three wheels: year, month and day within a fixed range of years. The
// day follows the month: moving from 31 March to February lands on its last day.
class DateSpinnerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by its screen")
    Q_PROPERTY(int year READ year WRITE setYear NOTIFY dateChanged)
    Q_PROPERTY(int month READ month WRITE setMonth NOTIFY dateChanged)
    Q_PROPERTY(int day READ day WRITE setDay NOTIFY dateChanged)
    Q_PROPERTY(int minimumYear READ minimumYear CONSTANT)
    Q_PROPERTY(int maximumYear READ maximumYear CONSTANT)
    Q_PROPERTY(int yearCount READ yearCount CONSTANT)
    Q_PROPERTY(int daysInMonth READ daysInMonth NOTIFY dateChanged)
    // Zero-based positions of the wheels, for views that count from the first entry.
    Q_PROPERTY(int yearIndex READ yearIndex WRITE setYearIndex NOTIFY dateChanged)
    Q_PROPERTY(int monthIndex READ monthIndex WRITE setMonthIndex NOTIFY dateChanged)
    Q_PROPERTY(int dayIndex READ dayIndex WRITE setDayIndex NOTIFY dateChanged)

public:
    DateSpinnerModel(int minimumYear, int maximumYear, QObject* parent = nullptr);

    QDate date() const { return _date; }
    // Clamped into the range of years.
    void setDate(const QDate& date);

    int year() const { return _date.year(); }
    int month() const { return _date.month(); }
    int day() const { return _date.day(); }
    void setYear(int year);
    void setMonth(int month);
    void setDay(int day);
    int minimumYear() const { return _minimumYear; }
    int maximumYear() const { return _maximumYear; }
    int yearCount() const { return _maximumYear - _minimumYear + 1; }
    int daysInMonth() const { return _date.daysInMonth(); }
    int yearIndex() const { return year() - _minimumYear; }
    int monthIndex() const { return month() - 1; }
    int dayIndex() const { return day() - 1; }
    void setYearIndex(int index) { setYear(_minimumYear + index); }
    void setMonthIndex(int index) { setMonth(index + 1); }
    void setDayIndex(int index) { setDay(index + 1); }

signals:
    void dateChanged();

private:
    void set(int year, int month, int day);

    int _minimumYear;
    int _maximumYear;
    QDate _date;
};
