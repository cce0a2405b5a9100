// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemberCard.h"

#include "AppContext.h"
#include "GetMemberCard.h"
#include "ScreenHandle.h"
#include "ScreenReads.h"

#include <cmath>

namespace {
// A stored value as the text printed on a card: numbers without exponent or decimals.
QString asText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // A chip id stored as 1.2345678e7 prints as "12345678". The limit lies below 2^53, up to
        // which a double holds every whole number exactly, and the range test comes before the
        // cast because qint64 cannot take larger values.
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9.0e15)
            return QString::number(qint64(number));
    }
    return value.toString().trimmed();
}
} // namespace

MemberCard::MemberCard(const AppContext& context, ScreenHandle* handle, QObject* parent)
    : QObject(parent)
    , _context(context) {
    if (handle) {
        connect(handle, &ScreenHandle::showingStarted, this, &MemberCard::read);
        connect(handle, &ScreenHandle::updateDBSignal, this, &MemberCard::reload);
        // The handle is given the first read to run; without one the card reads at once.
        handle->firstRead(this, [this] { read(); });
    } else {
        read();
    }
}

QString MemberCard::cardNumber(const QVariant& chipId, const QVariant& phoneNumber) {
    const QString chip = asText(chipId);
    // asText() trims, so a chip id of blanks counts as none and the phone number is used.
    return chip.isEmpty() ? asText(phoneNumber) : chip;
}

void MemberCard::read() {
    // A failed read shows as no member, as an empty table does.
    show(GetMemberCard::read(_context).value_or(MemberCardDetails()));
}

void MemberCard::reload() {
    // With no worker set, or once it has been destroyed, the read runs directly in this call.
    if (!_reads) {
        read();
        return;
    }
    _reads->readMemberCard(this, [this](const std::optional<MemberCardDetails>& member) {
        show(member.value_or(MemberCardDetails()));
    });
}

void MemberCard::show(const MemberCardDetails& member) {
    const QString code = cardNumber(member.chipId, member.phoneNumber);
    // The outer trim removes the joining space when either name is missing.
    const QString name =
        QStringList{asText(member.firstName), asText(member.lastName)}.join(QLatin1Char(' ')).trimmed();
    if (code == _code && name == _name)
        return;
    _code = code;
    _name = name;
    emit changed();
}
