// A camera page as the program makes it, in a temporary home: the capture layer loads the real engine
// (its synthetic camera) or the tests' fake engine, "Camera.conf" beside this test program starts
// empty, and the first-run question is answered unless a test asks for it.
#pragma once

#include "camera/camera_main_page.h"
#include "camera/page_messages.h"
#include "capture/camera_conf.h"
#include "capture/device_config.h"
#include "capture/outside_libraries.h"
#include "shell/common/string_table.h"
#include "tests/support/temp_home.h"

#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QLoggingCategory>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <memory>

namespace pagetest {

inline constexpr Qt::WindowFlags kStandAloneFlags = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                                    Qt::WindowCloseButtonHint;

// The engine the capture layer loads: the staged real one, or the fake one.
inline QString RealEngineFolder()
{
    return testsupport::StagePath(QStringLiteral("lib"));
}

// Whether the picture shows more than black: the synthetic camera's test pattern is colourful.
inline bool ShowsPicture(QWidget* frame)
{
    const QImage picture = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int coloured = 0;
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); x += 8)
            if (qGray(picture.pixel(x, y)) > 40) ++coloured;
    return coloured > 20;
}

// Collects the debug messages of the page and the engine while it lives.
class LogCatcher {
public:
    LogCatcher()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qz.QZCamera.page.debug=true\nqz.shutterbox.debug=true"));
        Lines().clear();
        m_previous = qInstallMessageHandler(&Collect);
    }
    ~LogCatcher()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // How many messages contain `text`.
    static int count(const QString& text)
    {
        return int(std::count_if(Lines().cbegin(), Lines().cend(), [&](const QString& line) { return line.contains(text); }));
    }

private:
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& message) { Lines() << message; }

    QtMessageHandler m_previous;
};

class PageTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        capture::SetOutsideLibraryFolder(engineFolder());
        getCameraConf()->clear();
        answerFirstRun(true);
        LoadStringTable(QStringLiteral("Camera.xml"));  // the program's texts, once for the process
    }
    void TearDown() override
    {
        page.reset();
        getCameraConf()->clear();
        getCameraConf()->sync();
        capture::SetOutsideLibraryFolder({});
    }
    virtual QString engineFolder() const { return RealEngineFolder(); }

    static void answerFirstRun(bool answered)
    {
        const std::int32_t firstRun = answered ? 0 : 1;
        CDeviceConfigInfoMgr().SetFirstRun(&firstRun);
    }
    static void setConf(const CameraConfKey& key, unsigned value)
    {
        getCameraConf()->setValue(QLatin1String(key.name), value);
    }

    // Makes, shows and starts a stand-alone page; false when it did not start in time.
    bool startPage(const QString& command = {})
    {
        page = std::make_unique<CQvxCameraMainPage>(0, nullptr, Qt::WindowFlags(), command);
        page->setCommandLine(command);
        page->setWindowFlags(kStandAloneFlags);
        page->setPluginMode(false);
        page->show();
        QCoreApplication::postEvent(page.get(), new QEvent(pagemessage::Type(pagemessage::kStart)));
        return QTest::qWaitFor([&] { return page->startCount() == 1; }, 10000);
    }
    bool waitForPicture(QWidget* frame, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return ShowsPicture(frame); }, timeoutMs);
    }

    std::unique_ptr<CQvxCameraMainPage> page;
};

}  // namespace pagetest
