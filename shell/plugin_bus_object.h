// The session-bus face of one plug-in object. It belongs to the client that created it: only that client
// may call it, and its reference count is that client's. A failed HRESULT becomes an error reply.
#pragma once

#include "platform/win/types.h"

#include <QDBusContext>
#include <QObject>

#include <memory>

namespace shell {

class CQVXCameraPlugin;

class PluginBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "VezErudoz.IQVXPlugin")
public:
    PluginBusObject(QString path, QString owner, std::unique_ptr<CQVXCameraPlugin> plugin);
    ~PluginBusObject() override;

    const QString& path() const { return m_path; }
    const QString& owner() const { return m_owner; }
    CQVXCameraPlugin* plugin() const { return m_plugin.get(); }

signals:
    // The owner's last reference is gone.
    void released(const QString& path);

public slots:
    uint AddRef();
    uint Release();

    void SetHostParam(int hostValue);
    void DestroyView();
    void CreateView(qulonglong parentWindow);
    void CreateViewEx(qulonglong parentWindow, int value1, int value2, int value3, int value4);
    void HideView();
    void ResizeView(int x, int y, int width, int height);
    void ShowHelp(qulonglong parentWindow);
    void CloseHelp();
    void SearchHelp(const QString& text);
    void HelpBack();
    void HelpForward();
    void ResizeHelp(int x, int y, int width, int height);
    void Reserved15(int value);
    void Reserved16();
    void Reserved17(int value);
    void Reserved18(int value1, int value2, int value3, int value4);
    QByteArray RenderViewToBytes(short create, int width, int height);
    void DeactivateView(int value);
    void SetHomeBackground(const QString& path, int value);
    // 0 when there is no page.
    qulonglong GetViewWindow();
    ushort GetInterfaceVersion();

private:
    // False (with an error reply sent) when the caller is not the owner.
    bool callerIsOwner();
    // Sends the error reply for a failed result.
    void reply(win::HRESULT hr);
    // Runs the operation for the owner and answers with its result.
    template <typename... Params, typename... Args>
    void call(win::HRESULT (CQVXCameraPlugin::*operation)(Params...), Args... args)
    {
        if (callerIsOwner()) reply((m_plugin.get()->*operation)(args...));
    }

    QString m_path;
    QString m_owner;
    uint m_references = 1;
    std::unique_ptr<CQVXCameraPlugin> m_plugin;
};

}  // namespace shell
