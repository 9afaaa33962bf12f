/*
 * Offers one plugin object on D-Bus to the client that owns it. Most methods only convert their
 * arguments and pass them, with the plugin method to run, to call(). The reference count is kept
 * here instead: AddRef and Release change it, and the Release that reaches zero emits released
 * with the object's path.
 */
#include "shell/plugin_bus_object.h"

#include "shell/qvx_camera_plugin.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace shell {
namespace {

// Codes without a D-Bus counterpart become Failed; the number itself still reaches the client in
// the text that reply sends.
QDBusError::ErrorType ErrorTypeOf(win::HRESULT hr)
{
    switch (hr) {
    case win::E_INVALIDARG:
    case win::E_POINTER:
        return QDBusError::InvalidArgs;
    case win::E_ACCESSDENIED:
        return QDBusError::AccessDenied;
    case win::E_OUTOFMEMORY:
        return QDBusError::NoMemory;
    default:
        return QDBusError::Failed;
    }
}

}  // namespace

PluginBusObject::PluginBusObject(QString path, QString owner, std::unique_ptr<CQVXCameraPlugin> plugin)
    : m_path(std::move(path)), m_owner(std::move(owner)), m_plugin(std::move(plugin))
{
}

// Defined here, where the plugin's header is included, because unique_ptr needs the complete type
// to delete it.
PluginBusObject::~PluginBusObject() = default;

bool PluginBusObject::callerIsOwner()
{
    // message() is meaningful only during a D-Bus call, so that test comes first; a direct call
    // from within the program passes. For an incoming call service() is the sender's unique name,
    // such as ":1.42", so m_owner must hold that form.
    if (!calledFromDBus() || message().service() == m_owner) return true;
    // Once an error reply is sent, Qt ignores the method's return value.
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("this object belongs to another client"));
    return false;
}

void PluginBusObject::reply(win::HRESULT hr)
{
    if (win::Succeeded(hr) || !calledFromDBus()) return;
    // Padded to eight hex digits: 0x80004005 reads "HRESULT 0x80004005".
    sendErrorReply(ErrorTypeOf(hr), QStringLiteral("HRESULT 0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0')));
}

uint PluginBusObject::AddRef()
{
    // Zero is final: after the last Release the object cannot be revived.
    if (!callerIsOwner() || m_references == 0) return 0;
    return ++m_references;
}

uint PluginBusObject::Release()
{
    if (!callerIsOwner() || m_references == 0) return 0;
    // Emitted at most once, since a count of zero turns later calls away. The count is read again
    // afterwards, so a receiver must put off deleting this object.
    if (--m_references == 0) emit released(m_path);
    return m_references;
}

void PluginBusObject::SetHostParam(int hostValue) { call(&CQVXCameraPlugin::SetHostParam, hostValue); }
void PluginBusObject::DestroyView() { call(&CQVXCameraPlugin::DestroyView); }
// Window handles cross the bus as 64-bit numbers and become WId here.
void PluginBusObject::CreateView(qulonglong parentWindow) { call(&CQVXCameraPlugin::CreateView, WId(parentWindow)); }
void PluginBusObject::CreateViewEx(qulonglong parentWindow, int value1, int value2, int value3, int value4)
{
    call(&CQVXCameraPlugin::CreateViewEx, WId(parentWindow), value1, value2, value3, value4);
}
void PluginBusObject::HideView() { call(&CQVXCameraPlugin::HideView); }
void PluginBusObject::ResizeView(int x, int y, int width, int height)
{
    call(&CQVXCameraPlugin::ResizeView, x, y, width, height);
}
void PluginBusObject::ShowHelp(qulonglong parentWindow) { call(&CQVXCameraPlugin::ShowHelp, WId(parentWindow)); }
void PluginBusObject::CloseHelp() { call(&CQVXCameraPlugin::CloseHelp); }
void PluginBusObject::SearchHelp(const QString& text) { call(&CQVXCameraPlugin::SearchHelp, text); }
void PluginBusObject::HelpBack() { call(&CQVXCameraPlugin::HelpBack); }
void PluginBusObject::HelpForward() { call(&CQVXCameraPlugin::HelpForward); }
void PluginBusObject::ResizeHelp(int x, int y, int width, int height)
{
    call(&CQVXCameraPlugin::ResizeHelp, x, y, width, height);
}
void PluginBusObject::Reserved15(int value) { call(&CQVXCameraPlugin::Reserved15, value); }
void PluginBusObject::Reserved16() { call(&CQVXCameraPlugin::Reserved16); }
void PluginBusObject::Reserved17(int value) { call(&CQVXCameraPlugin::Reserved17, value); }
void PluginBusObject::Reserved18(int value1, int value2, int value3, int value4)
{
    call(&CQVXCameraPlugin::Reserved18, value1, value2, value3, value4);
}
void PluginBusObject::DeactivateView(int value) { call(&CQVXCameraPlugin::DeactivateView, value); }
void PluginBusObject::SetHomeBackground(const QString& path, int value)
{
    call(&CQVXCameraPlugin::SetHomeBackground, path, value);
}

QByteArray PluginBusObject::RenderViewToBytes(short create, int width, int height)
{
    // The plugin fills the array through the pointer; if it stores nothing, the client gets an
    // empty one.
    QByteArray jpeg;
    call(&CQVXCameraPlugin::RenderViewToBytes, &jpeg, std::int16_t(create), width, height);
    return jpeg;
}

qulonglong PluginBusObject::GetViewWindow()
{
    // Starts at 0 so that the result is defined even when no handle is stored; the version below
    // does the same.
    WId window = 0;
    call(&CQVXCameraPlugin::GetViewWindow, &window);
    return window;
}

ushort PluginBusObject::GetInterfaceVersion()
{
    std::uint16_t version = 0;
    call(&CQVXCameraPlugin::GetInterfaceVersion, &version);
    return version;
}

}  // namespace shell
