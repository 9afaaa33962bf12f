// The host suite's application object, reached over the session bus. It exists only while a host suite
// is on the bus; the camera program works without it.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QVariantList>

#include <memory>

namespace suitehost {

inline const QLatin1String kServiceName("Lumenhall.SuiteHostApp");
inline const QLatin1String kObjectPath("/SuiteHostApp");
inline const QLatin1String kInterface("Lumenhall.ISuiteHostApp");
// The host's class id, for the record: {F47B88A1-1DEE-43e1-97DA-D528D5A6E1E7}.

class SuiteHostApp {
public:
    // The host's object when a host suite owns its name on the session bus; null otherwise.
    static std::unique_ptr<SuiteHostApp> Create();

    // Tells the host whether the help can go back and forward (VARIANT_BOOL: -1 true, 0 false).
    // Sent without waiting for an answer; the result is not used.
    void SetHelpNavigation(bool canGoBack, bool canGoForward);

    // What the camera page tells and asks the host; results of the reports are not used.
    // The host's option bits; false (and `options` untouched) when the host does not answer.
    bool GetOptions(qint32* options);
    void SetOptions(qint32 options);
    // The page has created its windows, or has been hidden; `page` is the page's kind (7: camera).
    void ReportPageInitialized(qint32 hostValue, qint32 page);
    void ReportPageHidden(qint32 hostValue, qint32 page);
    // Opens a module of the suite with a command ("/ViewPhotoRoll").
    void RunModuleCommand(const QString& moduleId, const QString& command);
    // -1 while the page runs something modal, 0 when it has ended.
    void SetModal(qint32 state);

private:
    explicit SuiteHostApp(QString owner) : m_owner(std::move(owner)) {}
    void send(const QString& method, const QVariantList& arguments);

    // The unique bus name of the host that was found, so that calls keep reaching the same host.
    QString m_owner;
};

}  // namespace suitehost
