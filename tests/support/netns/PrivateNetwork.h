// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts this process in a network of its own, with only its loopback interface up: as root
// a new network namespace, otherwise a user namespace with one. Programs it starts from now
// on share it, so they may listen on any loopback port without meeting the machine's.
// Call it before any thread exists: a process with threads cannot enter a user namespace.
namespace PrivateNetwork {
bool enter();
}
