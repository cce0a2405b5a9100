// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A crash of the client must not leave its memory on disk: the database key, the member's
// credentials and personal fields live there.
namespace CoreDumps {

// No core file for this process, and no other process of the same user may read its memory
// (ptrace, /proc/PID/mem). True when both took effect.
bool forbid();

} // namespace CoreDumps
