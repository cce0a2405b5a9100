// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

// The faults that tests switch on through the control endpoint, one per route at a time.
enum class Route { Api, Image, Ping, Languages };

struct Fault {
    enum class Kind {
        Delay,
        NeverReply,
        WrongKey,
        NotJson,
        JsonArray,
        CloseMidBody,
        ErrorValue,
        Status,
        EmptyBody,
        Date // the normal reply with this Date header (none when empty) instead of the clock's
    };
    Kind kind = Kind::Delay;
    int delayMs = 0;
    QJsonValue error;
    int status = 500;
    QByteArray date;
    int remaining = -1; // requests it still applies to; -1 until reset

    // {"fault": name, "route": ..., "ms": ..., "value": ..., "status": ..., "date": ..., "times": ...}
    static std::optional<std::pair<Route, Fault>> fromJson(const QJsonObject& object, QString* error);
};

class FaultSwitch {
public:
    void set(Route route, const Fault& fault) { _faults[index(route)] = fault; }
    void clear(Route route) { _faults[index(route)].reset(); }
    void reset() { _faults = {}; }
    // The fault for this request on the route, counting it against the fault's uses.
    std::optional<Fault> take(Route route);

private:
    static int index(Route route) { return static_cast<int>(route); }
    std::array<std::optional<Fault>, 4> _faults;
};
