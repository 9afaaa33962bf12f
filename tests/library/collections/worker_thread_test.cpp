// A worker thread stores photos into a collection that lives on the GUI thread while a view there
// follows it: every signal arrives queued, in order, with items that stay valid, and nothing blocks;
// and a worker that renames photos and replaces their thumbnails while the GUI thread sorts and
// draws them changes the held items only on the GUI thread.
#include "library/collections/photo_files_sort.h"
#include "tests/library/collections/collections_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QThread>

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

// The folder scanner's road: a worker hands the collection changed items of its own (new names,
// new paths, new thumbnails) while the GUI thread sorts the view by name, draws every thumbnail
// and reads every name and path.
TEST_F(WorkerThreadTest, AWorkerRenamingPhotosWhileTheGuiSortsAndDrawsThemChangesNothingUnderIt)
{
    constexpr int kPhotos = 60;
    constexpr int kRounds = 300;
    std::vector<DBImageInfo> records;
    for (int n = 0; n < kPhotos; ++n) {
        records.push_back(PhotoRecord(n));
        StorePhoto(records.back());
    }
    QVXPhotoFiles files;
    QVXPhotoFilesSort view;
    QObject::connect(&files, &QVXPhotoFiles::photoFileAdded, &view, &QVXPhotoFilesSort::addPhotoFile);
    QObject::connect(&files, &QVXPhotoFiles::photoFileUpdated, &view, &QVXPhotoFilesSort::updatePhotoFile);
    files.loadImageInfoFromDatabase(nullptr);
    ASSERT_EQ(view.photoFilesCount(), kPhotos);
    // Without a context object the receiver runs on the thread that emits: the change is made and
    // announced on the GUI thread.
    QThread* gui = QThread::currentThread();
    std::atomic<int> offGui{0};
    QObject::connect(&files, &QVXPhotoFiles::photoFileUpdated, [&](int, QVXPhotoFile*) {
        if (QThread::currentThread() != gui) ++offGui;
    });

    // Round r names photo n "Round r photo (kPhotos - n)" under a path of its own: every round
    // replaces every text. The rounds are the scanner's notices; the last one is stored with
    // thumbnails of its own colour.
    const auto renamed = [&](int round, int n) {
        DBImageInfo r = records[n];
        r.name = QStringLiteral("Round %1 photo %2").arg(round).arg(kPhotos - n, 3, 10, QLatin1Char('0'));
        r.fullPath = QStringLiteral("/home/user/Pictures/round %1/IMG_%2.jpg").arg(round).arg(n);
        return r;
    };
    std::atomic<bool> working{true};
    std::thread worker([&] {
        files.threadOpenConnection();
        files.synchronousOff();
        for (int round = 1; round <= kRounds; ++round) {
            // The last round is stored: new thumbnail rows, the new path and every column.
            const bool stored = round == kRounds;
            if (stored) files.beginTransaction();
            for (int n = 0; n < kPhotos; ++n) {
                QVXPhotoFile item;
                item.dbImageInfo = renamed(round, n);
                if (!stored) {
                    EXPECT_TRUE(files.updatePhotoFile(&item));
                    continue;
                }
                Thumbnails thumbnails(item.dbImageInfo.fullPath, qRgb(round % 200, n, 0));
                files.saveThumbnail(thumbnails.mini(), thumbnails.small(), thumbnails.medium(), thumbnails.large());
                EXPECT_TRUE(Exec(infos, QStringLiteral("update ImageInfo set fullPath='%1' where id=%2")
                                            .arg(item.dbImageInfo.fullPath)
                                            .arg(item.dbImageInfo.id)));
                EXPECT_TRUE(files.updatePhotoFileToDB(&item, PhotoUpdate::All));
            }
            if (stored) files.endTransaction();
        }
        files.threadCloseConnection();
        working = false;
    });

    QImage canvas(64, 64, QImage::Format_RGB32);
    int drawn = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
    while (working) {
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        view.sortBy(PhotosSortFileName, order, true);
        QPainter painter(&canvas);
        for (int i = 0; i < view.photoFilesCount(); ++i) {
            QVXPhotoFile* file = view.getQVXPhotoFile(i);
            const QPixmap small = file->getPixmapSmall();
            if (!small.isNull()) {
                painter.drawPixmap(0, 0, small);
                ++drawn;
            }
            EXPECT_FALSE(file->getName().isEmpty());
            EXPECT_FALSE(file->getFullPath().isEmpty());
        }
        painter.end();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    worker.join();

    // Every change reaches the GUI thread's items; the last round stands in memory and in the file.
    const DBImageInfo last = renamed(kRounds, 0);
    EXPECT_TRUE(WaitFor([&] { return files.findPhotoFileByID(records[0].id)->dbImageInfo.name == last.name; }, 10000));
    view.sortBy(PhotosSortFileName, Qt::AscendingOrder, true);
    for (int i = 0; i < kPhotos; ++i) {
        const int n = kPhotos - 1 - i;  // the name order of the last round
        const DBImageInfo expected = renamed(kRounds, n);
        QVXPhotoFile* file = view.getQVXPhotoFile(i);
        EXPECT_EQ(file->getName(), expected.name);
        EXPECT_EQ(file->getFullPath(), expected.fullPath);
        EXPECT_EQ(file->getPixmapSmall().toImage().pixel(0, 0), qRgb(kRounds % 200, n, 0));
    }
    const QVector<QVariantList> stored = Rows(infos, QStringLiteral("select name, fullPath from ImageInfo where id=%1")
                                                         .arg(records[0].id));
    EXPECT_EQ(stored, (QVector<QVariantList>{{last.name, last.fullPath}}));
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(offGui, 0);
}

}  // namespace
