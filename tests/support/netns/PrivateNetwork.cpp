// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateNetwork.h"

#include <QByteArray>
#include <QStringBuilder>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// Moves the calling process into a new network namespace. enter() first tries that alone, which
// needs privilege; if refused, it asks for a user namespace as well and maps the caller's ids to 0
// there through writeFile(). Either way loopbackUp() comes last, since lo starts out down in a new
// namespace.
bool writeFile(const char* path, const QByteArray& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

bool loopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The present flags are read first, so that setting the two below leaves the others as they
    // were.
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool PrivateNetwork::enter() {
    if (::unshare(CLONE_NEWNET) == 0)
        return loopbackUp();
    // The ids must be read before unshare: inside the new user namespace they are unmapped until
    // the files below are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    // Without privilege the kernel refuses a gid_map write until setgroups is denied.
    writeFile("/proc/self/setgroups", "deny");
    return writeFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") &&
           writeFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1") && loopbackUp();
}
