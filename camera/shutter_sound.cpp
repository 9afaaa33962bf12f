#include "camera/shutter_sound.h"

#include "camera/camera_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <canberra.h>

namespace {

// One sound context for the program's life: playing goes on after the call returns.
class SoundContext {
public:
    SoundContext()
    {
        if (ca_context_create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            return;
        }
        // Only the sound server: a direct device would fight the server for the hardware.
        ca_context_set_driver(m_context, "pulse");
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "QZCamera", nullptr);
    }
    ~SoundContext()
    {
        if (m_context) ca_context_destroy(m_context);
    }
    SoundContext(const SoundContext&) = delete;
    SoundContext& operator=(const SoundContext&) = delete;

    ca_context* get() const { return m_context; }

private:
    ca_context* m_context = nullptr;
};

}  // namespace

bool PlayShutterSound()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TakePhoto.wav"));
    if (!QFileInfo(path).isFile()) return false;
    static SoundContext context;
    if (!context.get()) return false;
    const QByteArray file = QFile::encodeName(path);
    const int result = ca_context_play(context.get(), 0, CA_PROP_MEDIA_FILENAME, file.constData(),
                                       CA_PROP_EVENT_DESCRIPTION, "Photo taken", nullptr);
    if (result != CA_SUCCESS) qCDebug(lcCamera) << "no shutter sound:" << ca_strerror(result);
    return result == CA_SUCCESS;
}
