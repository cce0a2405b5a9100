// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateSpinnerModel.h"

#include <algorithm>

// Holds one valid date that every setter rebuilds through set(), which signals only a real change.
// A maximum year below the minimum is raised to it, and the date starts on 1 January of the
// minimum year.
DateSpinnerModel::DateSpinnerModel(int minimumYear, int maximumYear, QObject* parent)
    : QObject(parent)
    , _minimumYear(minimumYear)
    , _maximumYear(std::max(minimumYear, maximumYear))
    , _date(minimumYear, 1, 1) {}

void DateSpinnerModel::set(int year, int month, int day) {
    year = std::clamp(year, _minimumYear, _maximumYear);
    month = std::clamp(month, 1, 12);
    // Clamped last, since the limit depends on the year and month already settled: 31 becomes 28
    // in February 2023.
    day = std::clamp(day, 1, QDate(year, month, 1).daysInMonth());
    const QDate date(year, month, day);
    if (date == _date)
        return;
    _date = date;
    emit dateChanged();
}

void DateSpinnerModel::setDate(const QDate& date) {
    if (date.isValid())
        set(date.year(), date.month(), date.day());
}

void DateSpinnerModel::setYear(int year) {
    set(year, month(), day());
}

void DateSpinnerModel::setMonth(int month) {
    set(year(), month, day());
}

void DateSpinnerModel::setDay(int day) {
    set(year(), month(), day);
}
