/*
 * Two fixed names tie this object to the session bus, and calls arriving there are only tallied,
 * so a test can compare grants with lifts.
 */
#include "tests/support/fake_screen_saver.h"

#include <QDBusConnection>

namespace testsupport {

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
}  // namespace

FakeScreenSaver::FakeScreenSaver()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is exported before the name is claimed, so a client that sees the name finds it.
    registered = bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) && bus.registerService(kService);
}

FakeScreenSaver::~FakeScreenSaver()
{
    QDBusConnection::sessionBus().unregisterService(kService);
    QDBusConnection::sessionBus().unregisterObject(kPath);
}

uint FakeScreenSaver::Inhibit(const QString&, const QString&)
{
    return 100 + uint(++inhibits);
}

void FakeScreenSaver::UnInhibit(uint cookie)
{
    lifted << cookie;
}

}  // namespace testsupport
