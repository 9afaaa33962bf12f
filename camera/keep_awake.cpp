/*
 * Keeps two pieces of state in step: a count of open Begins, and an optional cookie that stands
 * for the inhibition the session bus granted. Only the count's moves from 0 to 1 and from 1 to 0
 * lead to a bus call, which blocks for up to two seconds. When the request is refused the cookie
 * stays empty while the count still rises, so the matching last End finds nothing to lift.
 */
#include "camera/keep_awake.h"

#include "camera/camera_log.h"
#include "shell/common/string_table.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include <optional>

namespace {

constexpr int kReasonTextId = 14;
constexpr int kCallTimeoutMs = 2000;

int g_begins = 0;
std::optional<quint32> g_cookie;

QDBusMessage ScreenSaverCall(const char* method)
{
    return QDBusMessage::createMethodCall(QLatin1String(keepawake::kService), QLatin1String(keepawake::kPath),
                                          QLatin1String(keepawake::kInterface), QLatin1String(method));
}

}  // namespace

bool RequestDisplayPower()
{
    if (g_cookie) return false;
    QString reason = GetLocalString(kReasonTextId);
    if (reason.isEmpty()) reason = QStringLiteral("Camera");
    QDBusMessage call = ScreenSaverCall("Inhibit");
    call << QStringLiteral("QZCamera") << reason;
    const QDBusReply<quint32> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        qCDebug(lcCamera) << "the screen saver cannot be held off:" << reply.error().message();
        return false;
    }
    g_cookie = reply.value();
    return true;
}

bool ReleaseDisplayPower()
{
    if (!g_cookie) return false;
    QDBusMessage call = ScreenSaverCall("UnInhibit");
    call << *g_cookie;
    // Dropped before the reply is known: a failed UnInhibit is not repeated, and a later request
    // can take a new inhibition.
    g_cookie.reset();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCDebug(lcCamera) << "the screen saver hold cannot be lifted:" << reply.errorMessage();
        return false;
    }
    return true;
}

void BeginKeepDisplayOn()
{
    if (g_begins++ == 0) RequestDisplayPower();
}

void EndKeepDisplayOn()
{
    // A surplus End is ignored. With a count of -1 the next Begin would not see 0 and would not
    // inhibit.
    if (g_begins == 0) return;
    if (--g_begins == 0) ReleaseDisplayPower();
}

namespace keepawake {

int BeginCount()
{
    return g_begins;
}

bool Inhibited()
{
    return g_cookie.has_value();
}

}  // namespace keepawake
