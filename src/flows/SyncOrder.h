// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The order in which the synchronisations of a storage folder were sent. Two may be out at
// once (a push message reruns the update while the start-up one is out); when the reply to
// the later request is merged first, the earlier reply is older than what is stored, and
// merging it would put its older rows back and delete what came in between.
//
// Tickets are taken when a request is sent; merges of one folder never overlap, so the
// check and the mark of one merge are not interleaved with another's.
class SyncOrder {
public:
    using Ticket = quint64;

    static Ticket sent();
    // Whether a synchronisation of storageDir sent after ticket has already been kept.
    static bool overtaken(const QString& storageDir, Ticket ticket);
    // The merge of ticket's reply was kept.
    static void kept(const QString& storageDir, Ticket ticket);
};
