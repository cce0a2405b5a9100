// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sqlite3.h>

#include <functional>

// While it lives, connections opened are on the default file system layer with its sleep
// replaced by `waiting`: a connection that waits for another's lock runs it instead of
// sleeping, so a test ends the lock exactly while someone waits for it, and only then. It
// runs on the waiting connection's thread.
class WaitHook {
public:
    explicit WaitHook(std::function<void()> waiting)
        : _base(sqlite3_vfs_find(nullptr))
        , _vfs(*_base) {
        s_waiting = std::move(waiting);
        _vfs.zName = "kivora-test-wait";
        _vfs.xSleep = [](sqlite3_vfs*, int microseconds) {
            if (s_waiting)
                s_waiting();
            return microseconds;
        };
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~WaitHook() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_base, 1);
        s_waiting = nullptr;
    }
    WaitHook(const WaitHook&) = delete;
    WaitHook& operator=(const WaitHook&) = delete;

private:
    static inline std::function<void()> s_waiting;
    sqlite3_vfs* _base;
    sqlite3_vfs _vfs;
};
