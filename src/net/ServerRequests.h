// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// What each of the server's commands is asked with. The channel adds `command` and `key`;
// credentials are given as typed or stored and digested there.

// A member's phone number and PIN.
struct Credentials {
    QString phoneNumber;
    QString pin;
};

// Command 1: the first sign-in on this installation.
struct SignInRequest {
    Credentials member;
};

// Command 2: the member's personal details as edited. An empty e-mail or name travels as no value.
struct UserDetailsRequest {
    QString dob; // "yyyy-MM-dd"
    QString email;
    QString firstName;
    QString lastName;
    int gender = 0; // 1 male, 0 female
    Credentials member;
};

// Command 3: the push service's registration of this device.
struct PushRegistrationRequest {
    QString registrationId;
    QString os; // "Android" or "iOS"; empty: the field is left out
    Credentials member;
};

// A row of db_tbl_update: when a synchroniser last changed the table.
struct TableStamp {
    QString table;       // empty: the row is not sent
    QVariant lastUpdate; // Unix seconds as the row holds them; sent as their text
};

// Command 4: a stored member's refresh, with one `<table>_last_update` field per stamp.
struct UpdateRequest {
    Credentials member;
    QList<TableStamp> stamps;
};

// Command 5 carries nothing of its own.

// Command 6: a sign-in while another (or the same) member is stored.
struct ChangeAccountRequest {
    Credentials member;
    Credentials previous;             // the stored member, the account being left
    QVariant massDiscountsLastUpdate; // sent only when known (not null)
};
