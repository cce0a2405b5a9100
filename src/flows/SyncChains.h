// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerReplies.h"

#include <QVariant>

#include <functional>

class SyncTransaction;

// The chains of table synchronisers behind the three synchronisations, each on one
// transaction that the caller commits when the chain ran through. Each step starts only
// when the one before merged its section; the first that does not ends the chain with false.
namespace SyncChains {

// Each chain takes the sections out of its data set as it goes: a data set moved in is freed
// section by section.
//
// Asked after each step that merged (numbered from 1) whether to go on; false stops the
// chain there, with nothing committed, as a process killed at that moment would. Tests use it;
// it runs where the chain runs (for the flows, on the context's SyncWorker).
using StepGate = std::function<bool(int step)>;

// The sign-in (commands 1 and 6): for command 6 first the installation's number and, when
// another member signs in, the end of the previous member's personal data; then the member,
// discount types, merchants, stores, products, purchases, mass and personal discounts. A
// reply that leaves no member stored is no sign-in.
bool signIn(SyncTransaction& sync, SignInReply reply, int command, const QVariant& storedPhoneNumber,
            const StepGate& gate = {});

// The update (command 4): the member's row from user_details, whatever that gives, then
// discount types, stores and merchants when the reply carries them, products, purchases,
// mass and personal discounts.
bool update(SyncTransaction& sync, DataSet data, const StepGate& gate = {});

// The visitor's download (command 5): discount types, merchants, stores, products, mass discounts.
bool publicPart(SyncTransaction& sync, DataSet data, const StepGate& gate = {});

} // namespace SyncChains
