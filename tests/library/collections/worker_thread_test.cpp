// A worker thread stores photos into a collection that lives on the GUI thread while a view there
// follows it: every signal arrives queued, in order, with items that stay valid, and nothing blocks.
#include "tests/library/collections/collections_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace collectionstest;

namespace {

// Follows a photo collection from the GUI thread. Each slot reaches the collection before it reads
// the item it was handed: Qt's event queue orders the worker's writes before the slot, but the thread
// sanitizer cannot see into Qt, while it sees the collection's lock.
class FollowingView : public QObject {
public:
    explicit FollowingView(QVXPhotoFiles& files) : m_files(files)
    {
        connect(&files, &QVXPhotoFiles::photoFileAdded, this, &FollowingView::added);
        connect(&files, &QVXPhotoFiles::photoFileUpdated, this, &FollowingView::updated);
        connect(&files, &QVXPhotoFiles::sgnSelPhotoFile, this, &FollowingView::selected);
    }

    void added(int index, QVXPhotoFile* item)
    {
        EXPECT_EQ(QThread::currentThread(), thread());
        EXPECT_EQ(m_files.getPhotoFile(index), item);
        addedPaths.append(item->getFullPath());
    }
    void updated(int index, QVXPhotoFile* item)
    {
        EXPECT_EQ(m_files.getPhotoFile(index), item);
        ++updates;
    }
    void selected(QVXPhotoFile* item, bool on)
    {
        EXPECT_TRUE(on);
        EXPECT_GE(m_files.photoFilesCount(), 1);
        selectedPaths.append(item->getFullPath());
    }

    QStringList addedPaths;
    QStringList selectedPaths;
    int updates = 0;

private:
    QVXPhotoFiles& m_files;
};

bool WaitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

class WorkerThreadTest : public CollectionsTest {};

TEST_F(WorkerThreadTest, StoresFromAWorkerReachAViewOnTheGuiThread)
{
    constexpr int kPhotos = 120;
    QVXPhotoFiles files;
    FollowingView view(files);
    QStringList paths;
    for (int n = 0; n < kPhotos; ++n) paths.append(PhotoRecord(n).fullPath);

    std::atomic<bool> storing{true};
    std::thread worker([&] {
        files.threadOpenConnection();
        files.beginTransaction();
        for (int round = 0; round < 2; ++round) {  // the second round finds every photo unchanged
            for (int n = 0; n < kPhotos; ++n) {
                DBImageInfo r = PhotoRecord(n);
                Thumbnails t(r.fullPath);
                files.addPhotoFileToDB(r, t.mini(), t.small(), t.medium(), t.large());
            }
        }
        files.endTransaction();
        files.threadCloseConnection();
        storing = false;
    });
    // The GUI thread reads the collection while the worker writes it.
    int reads = 0;
    while (storing) {
        for (int i = 0; i < files.photoFilesCount(); ++i) reads += files.getPhotoFile(i) != nullptr;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    worker.join();

    EXPECT_TRUE(WaitFor([&] { return view.selectedPaths.size() == 2 * kPhotos; }, 30000));
    EXPECT_EQ(view.addedPaths, paths);
    EXPECT_EQ(view.updates, kPhotos);
    EXPECT_EQ(view.selectedPaths, paths + paths);
    EXPECT_EQ(files.photoFilesCount(), kPhotos);
    EXPECT_GT(reads, 0);
}

}  // namespace
