/*
 * Moves the whole test program into a network namespace of its own and makes loopback there usable
 * for multicast. The work is done once, by the initialiser of g_failure, and every later query
 * reads its stored result. Configuring loopback is tried only after the move succeeded, since it
 * would otherwise change the machine's own interface. Each step reports success as an empty string
 * and a failure as text naming the step and the system error.
 */
#include "tests/library/import/upnp/private_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace upnptest {
namespace {

// Reads errno, so it must come directly after the failed call.
std::string Errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Writes the text in one call, as the kernel takes an id map in a single write; a short write
// counts as failure.
bool WriteFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// A new network namespace: directly as root, else inside a new user namespace that maps us to root.
std::string Unshare()
{
    if (::unshare(CLONE_NEWNET) == 0) return {};
    // Read before the move: in a new user namespace without maps, our ids would no longer read as
    // the outside ones the maps need.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return Errno("unshare");
    // Without root's rights outside, the kernel accepts a gid_map only after setgroups is denied.
    WriteFile("/proc/self/setgroups", "deny");
    if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return Errno("user namespace maps");
    return {};
}

// Loopback up with multicast, and the multicast range routed to it.
std::string RaiseLoopback()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Errno("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string failure;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) failure = Errno("SIOCGIFFLAGS");
    // Added to the flags just read, so the others stay as they were.
    request.ifr_flags |= IFF_UP | IFF_MULTICAST;
    if (failure.empty() && ::ioctl(fd, SIOCSIFFLAGS, &request) != 0) failure = Errno("SIOCSIFFLAGS");
    rtentry route{};
    auto* destination = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
    destination->sin_family = mask->sin_family = AF_INET;
    destination->sin_addr.s_addr = htonl(0xE0000000u);
    mask->sin_addr.s_addr = htonl(0xF0000000u);
    route.rt_flags = RTF_UP;
    char device[] = "lo";
    route.rt_dev = device;
    // A route that is already there is as good as a new one.
    if (failure.empty() && ::ioctl(fd, SIOCADDRT, &route) != 0 && errno != EEXIST) failure = Errno("SIOCADDRT");
    ::close(fd);
    return failure;
}

// Runs while the program loads, before any thread exists (a user namespace needs that).
const std::string g_failure = [] {
    std::string failure = Unshare();
    if (failure.empty()) failure = RaiseLoopback();
    return failure;
}();

}  // namespace

QString PrivateNetworkFailure()
{
    return QString::fromStdString(g_failure);
}

}  // namespace upnptest
