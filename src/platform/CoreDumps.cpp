// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreDumps.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/resource.h>

namespace CoreDumps {

bool forbid() {
    const rlimit none{0, 0};
    bool ok = setrlimit(RLIMIT_CORE, &none) == 0;
#ifdef __linux__
    // A core_pattern that pipes to a collector ignores the size limit; this it does not.
    ok = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ok;
#endif
    return ok;
}

} // namespace CoreDumps
