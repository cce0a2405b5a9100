// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The system keyring (Secret Service on Linux) through QtKeychain. Every call answers once,
// later, through the event loop; nothing waits for the keyring. Never falls back to a file.
namespace SystemKeyring {

enum class Status {
    Ok,          // done; for a read, data holds the entry
    Missing,     // the keyring answered: no such entry
    Unavailable, // no keyring (no session bus, no Secret Service, locked, refused): why says so
};

struct Answer {
    Status status = Status::Unavailable;
    QByteArray data;
    QString why;
};

using Done = std::function<void(const Answer&)>;

void read(const QString& entry, Done done);
void write(const QString& entry, const QByteArray& data, Done done);
void remove(const QString& entry, Done done);

} // namespace SystemKeyring
