#include "platform/suitehost/suite_host_app.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace suitehost {

std::unique_ptr<SuiteHostApp> SuiteHostApp::Create()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return nullptr;
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(kServiceName);
    if (!owner.isValid() || owner.value().isEmpty()) return nullptr;
    return std::unique_ptr<SuiteHostApp>(new SuiteHostApp(owner.value()));
}

void SuiteHostApp::SetHelpNavigation(bool canGoBack, bool canGoForward)
{
    const auto variantBool = [](bool value) { return QVariant::fromValue<short>(value ? -1 : 0); };
    send(QStringLiteral("SetHelpNavigation"), {variantBool(canGoBack), variantBool(canGoForward)});
}

void SuiteHostApp::send(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_owner, kObjectPath, kInterface, method);
    call.setArguments(arguments);
    call.setAutoStartService(false);
    QDBusConnection::sessionBus().send(call);
}

}  // namespace suitehost
