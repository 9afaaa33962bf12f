#include "library/import/background_search.h"

#include "library/collections/table_group.h"
#include "library/import/import_log.h"
#include "library/import/video_helper_binding.h"
#include "library/storage/database_service.h"
#include "shell/common/suite_folders.h"

#include <QElapsedTimer>

#include <array>

BackgroundSearch::BackgroundSearch(QObject*) {}

BackgroundSearch::~BackgroundSearch()
{
    Stop();
}

bool BackgroundSearch::Start()
{
    m_stop = false;
    start(QThread::IdlePriority);
    return true;
}

bool BackgroundSearch::Stop()
{
    m_stop = true;
    m_search.stop();
    wait();
    return true;
}

void BackgroundSearch::run()
{
    QElapsedTimer elapsed;
    elapsed.start();
    const videohelper::Reference plugin;  // kept loaded across the videos of the run
    DatabaseService* service = getDatabaseService();
    if (service) {
        // Both sides: the tables exist (a first run creates them) and this thread holds their connections.
        service->Initialize(true);
        service->Initialize(false);
        // The rows are made from the files and can be made again: a commit need not wait for the disk.
        const std::array<SQLiteDatabase*, 4> written = {service->getImageThumbnailSmallDB(), service->getVideoInfoDB(),
                                                        service->getOnlineImageInfoDB(),
                                                        service->getOnlineImageThumbnailSmallDB()};
        collections::SetSynchronous(written, collections::kSynchronousNormal);
        for (const QString& folder : {GetMyPicturesFolder(), GetMyVideosFolder(), GetMyMusicFolder()}) {
            if (m_stop) break;
            // A folder that cannot be resolved is skipped: an empty path would list the working folder.
            if (!folder.isEmpty()) m_search.start(folder, false);
        }
        service->UnInitialize();
        service->UnInitialize();
    }
    qCDebug(lcImport, "Background search elapsed: %d ms", int(elapsed.elapsed()));
}
