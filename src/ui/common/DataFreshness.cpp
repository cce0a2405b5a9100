// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataFreshness.h"

#include "GetDBTblLastUpdate.h"
#include "UiTexts.h"

namespace {
// Reads the update stamps of three tables and composes a display line from each on request.
// Nothing composed is stored, so a language change only has to send changed(). The stamps and the
// stale flag change independently, through read() and updateEnded().
std::optional<qint64> stampOf(const QVariantMap& fields, const char* table) {
    const QVariant value = fields.value(QLatin1String(table) + QStringLiteral("_last_update"));
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    // A missing field, a value that is no number, zero and negatives all mean "never stamped".
    if (!ok || seconds <= 0)
        return std::nullopt;
    return seconds;
}
} // namespace

DataFreshness::DataFreshness(const AppContext& context, UiTexts* texts, FirstRead first, QObject* parent)
    : QObject(parent)
    , _context(context)
    , _texts(texts) {
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &DataFreshness::changed);
    if (first == FirstRead::Now)
        read();
}

void DataFreshness::updateEnded(bool ok) {
    // The flag is the opposite of ok, so equality here means that the outcome repeats the last
    // one.
    if (_stale == !ok)
        return;
    _stale = !ok;
    emit changed();
}

void DataFreshness::read() {
    QVariantMap fields;
    // The callback has to run before the call returns: it writes to a local variable that the next
    // lines read.
    GetDBTblLastUpdate(_context, [&fields](const QVariantMap& found) { fields = found; });
    const auto mass = stampOf(fields, "mass_discounts");
    const auto personal = stampOf(fields, "personal_discounts");
    const auto history = stampOf(fields, "history");
    if (mass == _mass && personal == _personal && history == _history)
        return;
    _mass = mass;
    _personal = personal;
    _history = history;
    emit changed();
}

QString DataFreshness::line(const QString& refreshedTitle, const QString& staleTitle, bool stale,
                            std::optional<qint64> stamp) {
    QString refreshed;
    if (stamp)
        refreshed =
            refreshedTitle + QLatin1Char(' ') +
            QDateTime::fromSecsSinceEpoch(*stamp).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!stale)
        return refreshed;
    // A failed update without a stamp gives the notice alone, with no trailing space.
    return refreshed.isEmpty() ? staleTitle : staleTitle + QLatin1Char(' ') + refreshed;
}

QString DataFreshness::line(std::optional<qint64> stamp) const {
    const auto text = [this](const char* key) {
        return _texts ? _texts->text(QLatin1String(key)) : QString();
    };
    return line(text("refreshedTitle"), text("storedCopyTitle"), _stale, stamp);
}
