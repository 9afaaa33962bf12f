// Tests that use the network run inside a private network namespace that the test program makes
// for itself before its first thread starts: only its loopback interface, up, with multicast, so
// that discovery's multicast and every HTTP request stay inside it.
#pragma once

#include <QString>

namespace upnptest {

// Empty when the program runs in its own network namespace; else why it does not.
QString PrivateNetworkFailure();

}  // namespace upnptest

// Skips the test when the program could not make its namespace.
#define REQUIRE_PRIVATE_NETWORK()                                                                    \
    do {                                                                                             \
        if (!upnptest::PrivateNetworkFailure().isEmpty())                                            \
            GTEST_SKIP() << "no private network namespace: " << upnptest::PrivateNetworkFailure().toStdString(); \
    } while (0)
