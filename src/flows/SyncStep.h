// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KivoraLog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

// Runs one table synchroniser and gives what it reported. Synchronisers complete before
// their construction returns, so a chain of them reads as a sequence of steps, each
// started only after the previous one has reported.
template <typename Synchroniser, typename... Args> bool syncStep(Args&&... args) {
    bool reported = false;
    [[maybe_unused]] const Synchroniser step(std::forward<Args>(args)...,
                                             [&reported](bool ok) { reported = ok; });
    if (!reported) {
        const std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(Synchroniser).name(), nullptr, nullptr, nullptr), &std::free);
        qCWarning(lcSync, "%s failed", name ? name.get() : typeid(Synchroniser).name());
    }
    return reported;
}
