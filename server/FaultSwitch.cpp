// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaultSwitch.h"

namespace {

// Translates a JSON fault description into a route and a fault, and hands the fault out again when
// a request on that route asks for it. The table below ties the names used in JSON to fault kinds,
// and fromJson fills in the parameters with defaults and limits. take then reads the route's slot
// and counts down its remaining uses.
struct Named {
    const char* name;
    Fault::Kind kind;
};

constexpr Named faultNames[] = {
    {"delay", Fault::Kind::Delay},          {"never_reply", Fault::Kind::NeverReply},
    {"wrong_key", Fault::Kind::WrongKey},   {"not_json", Fault::Kind::NotJson},
    {"json_array", Fault::Kind::JsonArray}, {"close_mid_body", Fault::Kind::CloseMidBody},
    {"error", Fault::Kind::ErrorValue},     {"status", Fault::Kind::Status},
    {"empty_body", Fault::Kind::EmptyBody}, {"date", Fault::Kind::Date},
};

std::optional<Route> routeFromName(const QString& name) {
    // An absent route reads as an empty string and so means the API.
    if (name.isEmpty() || name == QLatin1String("api"))
        return Route::Api;
    if (name == QLatin1String("image"))
        return Route::Image;
    if (name == QLatin1String("ping"))
        return Route::Ping;
    if (name == QLatin1String("languages"))
        return Route::Languages;
    return std::nullopt;
}

} // namespace

// Parameters are read whichever fault is named. The error text is written only on failure, and the
// pointer must not be null.
std::optional<std::pair<Route, Fault>> Fault::fromJson(const QJsonObject& object, QString* error) {
    const std::optional<Route> route = routeFromName(object.value(QStringLiteral("route")).toString());
    if (!route) {
        *error = QStringLiteral("unknown route");
        return std::nullopt;
    }
    const QString name = object.value(QStringLiteral("fault")).toString();
    Fault fault;
    bool known = false;
    for (const Named& named : faultNames) {
        if (name == QLatin1String(named.name)) {
            fault.kind = named.kind;
            known = true;
        }
    }
    if (!known) {
        *error = QStringLiteral("unknown fault");
        return std::nullopt;
    }
    fault.delayMs = qBound(0, object.value(QStringLiteral("ms")).toInt(), 600000);
    fault.error = object.value(QStringLiteral("value"));
    // Only an absent "value" becomes 1; an explicit null is kept as the error value.
    if (fault.error.isUndefined())
        fault.error = 1;
    fault.status = qBound(100, object.value(QStringLiteral("status")).toInt(500), 599);
    fault.date = object.value(QStringLiteral("date")).toString().toLatin1().left(200);
    const int times = object.value(QStringLiteral("times")).toInt(0);
    // A missing, zero or negative count becomes -1, which take never counts down.
    fault.remaining = times > 0 ? times : -1;
    return std::make_pair(*route, fault);
}

std::optional<Fault> FaultSwitch::take(Route route) {
    std::optional<Fault>& slot = _faults[index(route)];
    if (!slot)
        return std::nullopt;
    // The copy is made first because reset destroys the slot's fault. With 2 uses, the first call
    // leaves 1, the second empties the slot and still returns the fault, and the third returns
    // nothing.
    const Fault fault = *slot;
    if (slot->remaining > 0 && --slot->remaining == 0)
        slot.reset();
    return fault;
}
