// The capture flows of a page over the fake engine: the library's import and the file system's
// answers are the test's own, and every message box the page shows is read and closed.
#pragma once

#include "camera/camera_main_page.h"
#include "camera/message_box.h"
#include "camera/toolbar_widget.h"
#include "platform/win/dib_image.h"
#include "tests/camera/page_fixture.h"
#include "tests/capture/fake_engine_fixture.h"
#include "tests/support/test_pictures.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <memory>
#include <optional>

namespace flowtest {

// What the page handed to the library.
struct ImportLog {
    QStringList photos;
    QList<QStringList> bursts;
    QList<std::pair<QString, camera::VideoRecord>> videos;
};

// Each hand-over is logged and, when the test gives one, passed on to the library's own.
class LoggedPhotoImport : public camera::PhotoLibraryImport {
public:
    explicit LoggedPhotoImport(ImportLog& log, std::unique_ptr<camera::PhotoLibraryImport> next = {})
        : m_log(log), m_next(std::move(next))
    {
    }
    void Stop() override
    {
        if (m_next) m_next->Stop();
    }
    void Start(const QString& path) override
    {
        m_log.photos << path;
        if (m_next) m_next->Start(path);
    }
    void Start2(const QStringList& paths) override
    {
        m_log.bursts << paths;
        if (m_next) m_next->Start2(paths);
    }

private:
    ImportLog& m_log;
    std::unique_ptr<camera::PhotoLibraryImport> m_next;
};

class LoggedVideoImport : public camera::VideoLibraryImport {
public:
    explicit LoggedVideoImport(ImportLog& log, std::unique_ptr<camera::VideoLibraryImport> next = {})
        : m_log(log), m_next(std::move(next))
    {
    }
    void Stop() override
    {
        if (m_next) m_next->Stop();
    }
    void Start(const QString& path, const camera::VideoRecord& record) override
    {
        m_log.videos.append({path, record});
        if (m_next) m_next->Start(path, record);
    }

private:
    ImportLog& m_log;
    std::unique_ptr<camera::VideoLibraryImport> m_next;
};

// The file system and the clock as the test says; the real ones where it says nothing.
class ScriptedFacts : public camera::CaptureFacts {
public:
    std::optional<std::uint64_t> freeBytes;
    std::optional<bool> anySize;
    double fileMb = 0;
    std::optional<std::uint32_t> seconds;

    std::uint64_t FreeBytes(const QString& path) const override
    {
        return freeBytes ? *freeBytes : CaptureFacts::FreeBytes(path);
    }
    bool TakesFilesOfAnySize(const QString& path) const override
    {
        return anySize ? *anySize : CaptureFacts::TakesFilesOfAnySize(path);
    }
    double FileSizeMb(const QString&) const override { return fileMb; }
    std::uint32_t RecordedSeconds(std::uint32_t start, std::uint32_t now) const override
    {
        return seconds ? *seconds : CaptureFacts::RecordedSeconds(start, now);
    }
};

// Reads and closes every message box that shows while it lives.
class MessageCatcher {
public:
    MessageCatcher()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<CMessageBox*>(window);
                if (!box || !box->isVisible()) continue;
                messages << box->form()->txtText()->toPlainText();
                box->form()->pushButton_OK()->click();
            }
        });
        m_timer.start();
    }
    QStringList messages;

private:
    QTimer m_timer;
};

inline constexpr std::uint64_t kMegabyte = 1048576;

class FlowTest : public pagetest::PageTest {
protected:
    QString engineFolder() const override { return capturetest::FakeEngineFolder(); }

    void SetUp() override
    {
        pagetest::PageTest::SetUp();
        fake::Script& script = capturetest::Script();
        script = fake::Script{};
        script.video = {capturetest::Camera(u"Cam A")};
        script.audio = {capturetest::Microphone(u"Mic A")};
        const QByteArray dib = win::ImageToPackedDib(testsupport::Pattern(64, 48));
        script.frame.assign(dib.cbegin(), dib.cend());
    }

    // A started page with the test's import and facts.
    bool startFlowPage(const QString& command = {})
    {
        if (!startPage(command)) return false;
        page->setLibraryImports(std::make_unique<LoggedPhotoImport>(imports),
                                std::make_unique<LoggedVideoImport>(imports));
        auto owned = std::make_unique<ScriptedFacts>();
        facts = owned.get();
        page->setCaptureFacts(std::move(owned));
        return true;
    }

    IToolbar* bar() { return page->toolbar()->form(); }
    QStringList picturesFiles() const { return QDir(home.filePath("Pictures")).entryList(QDir::Files); }
    QStringList videosFiles() const { return QDir(home.filePath("Videos")).entryList(QDir::Files); }

    ImportLog imports;
    ScriptedFacts* facts = nullptr;
};

}  // namespace flowtest
