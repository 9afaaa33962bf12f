// The sorted, selectable view of video files; a playlist keeps one as its ordered clips. Its items
// carry the owner's row identifier and a number in the owner's order (custom ID, from 1), and a
// mask decides which videos it takes.
#pragma once

#include "library/collections/sorted_view_base.h"
#include "library/collections/video_file.h"
#include "library/collections/view_items.h"

#include <QObject>

struct VideoFileViewTraits : VideoViewRules {
    using ViewItem = QVXViewVideoFile;
    static NewItemPlace newItemPlace(int type);
    static bool sorts(int type);
    static SortKeySource key(const ViewItem& item, int type);
    static void release(ViewItem& item);
    static void* selectedObject(ViewItem* item) { return item; }
    static int idOf(const QVXVideoFile& file) { return file.videoInfo.id; }
};

class QVXVideoFilesSort : public QObject,
                          public SortedViewBase<VideoFileViewTraits, IEnumViewVideoFiles, IEnumSelectedVideoFiles> {
    Q_OBJECT

public:
    // Bits of the accept mask: a video is taken when one of the first two and one of the last
    // two match it.
    enum AcceptBits { AcceptCaptured = 1, AcceptNotCaptured = 2, AcceptDeleted = 4, AcceptNotDeleted = 8 };

    QVXVideoFilesSort(QObject* parent, int acceptMask);
    ~QVXVideoFilesSort() override;

    // Adds a clip with the owner's row identifier; a custom ID above 0 is kept, one below 0 is
    // given (the position in an unsorted view, the count in a sorted one), 0 leaves it unset.
    void addPhotoFilePlusID(int index, QVXVideoFile* file, int id, int customId);
    // The index of the first item of that video (same record id), or -1.
    int PhotoFileToIndex(QVXVideoFile* file);
    // Destroys every item; announces nothing.
    void clearPhotoFiles();

    // Orders the items by the type; a request equal to the current one only announces a reset
    // when forced.
    void sortBy(int type, Qt::SortOrder order, bool force);

    int photoFilesCount() override;
    QVXVideoFile* getQVXPhotoFile(int index) override;
    QVXViewVideoFile* getQVXViewPhotoFile(int index);
    int getSelectedPhotoFilesCount() override;
    QVXVideoFile* getNextSelectedPhotoFile() override;
    // getSelectedObject hands out the selected view item (QVXViewVideoFile*).

    // Empties this view without announcing it and adds the other view's clips, with their row
    // identifiers and custom IDs, under this view's mask and key.
    QVXVideoFilesSort& operator=(QVXVideoFilesSort& other);

signals:
    void photoFileAdded(QVXVideoFile* pPhotoFile);
    void photoFileUpdated(QVXVideoFile* pPhotoFile);
    void photoFileDeleted();
    void resetModel();

public slots:
    void addPhotoFile(int iIndex, QVXVideoFile* pPhotoFile);
    // Announced only for a video the view holds.
    void updatePhotoFile(int iIndex, QVXVideoFile* pPhotoFile);
    // Removes every item of that video (same record id).
    void deletePhotoFile(QVXVideoFile* pPhotoFile);
    // Removes the item; the custom IDs above its own close the gap.
    void deletePhotoFileByIndex(int iIndex);
    // Moves the selected items, in their order, to stand at the index (below 0: the end), and
    // numbers every item by its new place.
    void moveSelectedPhotoFilesToIndex(int iIndexMove);

private:
    bool CanAddFile(QVXVideoFile* file) const;
    // Gives items from the index on their position + 1 as custom ID.
    void renumberFrom(int index);

    int m_acceptMask;
};
