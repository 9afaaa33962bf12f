// The desktop's screen saver on the test's session bus (org.freedesktop.ScreenSaver), counting the
// holds it grants and lifts. Holds are answered with the cookies 101, 102, ...
#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace testsupport {

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    FakeScreenSaver();
    ~FakeScreenSaver() override;
    bool registered = false;
    int inhibits = 0;
    QList<uint> lifted;

public slots:
    uint Inhibit(const QString& application, const QString& reason);
    void UnInhibit(uint cookie);
};

}  // namespace testsupport
