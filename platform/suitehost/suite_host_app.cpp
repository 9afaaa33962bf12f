/*
 * Relays calls to the host suite's object over the D-Bus session bus. Create asks the bus who owns
 * the service name and keeps that owner in m_owner, to which every later call is addressed.
 * GetOptions waits for an answer; the other calls go through send, which queues the message and
 * returns at once.
 */
#include "platform/suitehost/suite_host_app.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace suitehost {

std::unique_ptr<SuiteHostApp> SuiteHostApp::Create()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // interface() must not be null, because the next line asks the bus through it.
    if (!bus.isConnected() || !bus.interface()) return nullptr;
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(kServiceName);
    if (!owner.isValid() || owner.value().isEmpty()) return nullptr;
    return std::unique_ptr<SuiteHostApp>(new SuiteHostApp(owner.value()));
}

void SuiteHostApp::SetHelpNavigation(bool canGoBack, bool canGoForward)
{
    // A short goes out as a D-Bus 16-bit integer, where a plain bool would go as a D-Bus boolean.
    const auto variantBool = [](bool value) { return QVariant::fromValue<short>(value ? -1 : 0); };
    send(QStringLiteral("SetHelpNavigation"), {variantBool(canGoBack), variantBool(canGoForward)});
}

bool SuiteHostApp::GetOptions(qint32* options)
{
    constexpr int kAnswerTimeoutMs = 2000;
    QDBusMessage call = QDBusMessage::createMethodCall(m_owner, kObjectPath, kInterface, QStringLiteral("GetOptions"));
    call.setAutoStartService(false);
    // Blocks the calling thread for up to two seconds. An error, a timeout or an answer of another
    // type makes the reply invalid.
    const QDBusReply<qint32> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kAnswerTimeoutMs);
    if (!reply.isValid()) return false;
    if (options) *options = reply.value();
    return true;
}

void SuiteHostApp::SetOptions(qint32 options)
{
    send(QStringLiteral("SetOptions"), {options});
}

void SuiteHostApp::ReportPageInitialized(qint32 hostValue, qint32 page)
{
    send(QStringLiteral("ReportPageInitialized"), {hostValue, page});
}

void SuiteHostApp::ReportPageHidden(qint32 hostValue, qint32 page)
{
    send(QStringLiteral("ReportPageHidden"), {hostValue, page});
}

void SuiteHostApp::RunModuleCommand(const QString& moduleId, const QString& command)
{
    send(QStringLiteral("RunModuleCommand"), {moduleId, command});
}

void SuiteHostApp::SetModal(qint32 state)
{
    send(QStringLiteral("SetModal"), {state});
}

void SuiteHostApp::send(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_owner, kObjectPath, kInterface, method);
    call.setArguments(arguments);
    call.setAutoStartService(false);
    QDBusConnection::sessionBus().send(call);
}

}  // namespace suitehost
