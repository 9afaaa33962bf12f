// What the library's photo collection and the online photo collection share: their list of owned
// items with its lookups, the add, update and delete that announce each change, the loads, the
// writes of flagged columns, the trash mark, the removal of a photo's rows and thumbnails, and the
// caller's grouping of the writes over the photo table and its four thumbnail tables. The
// collection class derives from QObject and from this, and emits its signals in the announce
// functions.
//
// Kind names the item, its record and thumbnail record, and the tables:
//   Item, Record, Thumbnail, Keys; static Record& record(Item&); static InfoTable& infoTable();
//   static std::array<ThumbnailTable*, 4> thumbnailTables(); static Record readRow(const QSqlQuery&);
//   static void deleteMemberships(const Record&);  // rows elsewhere that name the photo
#pragma once

#include "library/collections/load_cancel.h"
#include "library/collections/owned_item_list.h"
#include "library/collections/photo_update_statement.h"
#include "library/collections/table_group.h"
#include "library/collections/table_sql.h"
#include "library/collections/thumbnail_rows.h"

#include <QList>
#include <QSqlQuery>
#include <QVector>

#include <array>
#include <memory>

template <class Kind>
class PhotoCollection {
public:
    using Item = typename Kind::Item;
    using Record = typename Kind::Record;
    using Thumbnail = typename Kind::Thumbnail;
    using Items = OwnedItemList<Item, typename Kind::Keys>;

protected:
    explicit PhotoCollection(QObject& self) : m_items(self) {}
    virtual ~PhotoCollection() = default;

    virtual void announceAdded(int index, Item* item) = 0;
    virtual void announceUpdated(int index, Item* item) = 0;
    virtual void announceDeleted(Item* item) = 0;

    static int idOf(const Item& item) { return Kind::record(const_cast<Item&>(item)).id; }

    // A copy of the item's record, read under the lock (the item may be a held one).
    Record recordOf(const Item& item)
    {
        return m_items.copyOf(item, [](const Item& i) { return Kind::record(const_cast<Item&>(i)); });
    }

    // Stores a copy of the item (its record; caches start empty) and announces it.
    bool add(const Item* item)
    {
        if (!item) return false;
        auto copy = std::unique_ptr<Item>(new (std::nothrow) Item);
        if (!copy) return false;
        Kind::record(*copy) = recordOf(*item);
        append(std::move(copy));
        return true;
    }

    void append(std::unique_ptr<Item> item)
    {
        const typename Items::Placed placed = m_items.append(std::move(item));
        announceAdded(placed.index, placed.item);
    }

    // The first held item with the item's id takes its record, on the owner's thread, and is
    // announced there (-1 and null when none has the id).
    bool update(const Item* item)
    {
        if (!item) {
            announceUpdated(-1, nullptr);
            return true;
        }
        auto source = std::make_shared<Record>(recordOf(*item));
        m_items.changeFirstWithId(
            source->id,
            [source](Item& held) {
                Item copy;
                Kind::record(copy) = *source;
                held = copy;  // the record, with the caches dropped
            },
            [this](typename Items::Placed placed) { announceUpdated(placed.index, placed.item); });
        return true;
    }

    bool remove(Item* item)
    {
        if (!item) announceDeleted(item);
        else m_items.removeFirstWithId(idOf(*item), [&](bool) { announceDeleted(item); });
        return true;
    }

    // The item drops its decoded thumbnails (a held one on the owner's thread).
    void dropPictures(Item* item)
    {
        m_items.changeItem(item, [](Item& i) { i.saveMemory(); }, [](typename Items::Placed) {});
    }

    void lockBuffer() { m_items.mutex().lock(); }
    void unlockBuffer() { m_items.mutex().unlock(); }
    void copyBuffer(QVector<Item*>& buffer) { buffer = m_items.itemsUnlocked(); }
    void copyBuffer(QList<Item*>& buffer)
    {
        const QVector<Item*>& items = m_items.itemsUnlocked();
        buffer = QList<Item*>(items.begin(), items.end());
    }

    // Appends every row of `select`; asks `cancel` after each row; skips rows whose id is held
    // when asked.
    void loadRows(const char* select, CIsLoadCancled* cancel, bool skipHeldIds)
    {
        auto& infos = Kind::infoTable();
        QSqlQuery rows = collections::Select(infos, collections::OnTable(infos, select));
        const QSet<int> held = skipHeldIds ? m_items.heldIds() : QSet<int>();
        bool cancelled = false;
        while (!cancelled && rows.next()) {
            if (held.contains(rows.value(0).toInt())) continue;
            auto item = std::unique_ptr<Item>(new (std::nothrow) Item);
            if (!item) return;
            Kind::record(*item) = Kind::readRow(rows);
            append(std::move(item));
            if (cancel) cancelled = cancel->isLoadCancled();
        }
    }

    // Writes the flagged columns of the record into its row; whether the statement ran.
    static bool writeColumns(const Record& record, quint32 flags)
    {
        auto& infos = Kind::infoTable();
        const collections::UpdateStatement update =
            collections::BuildPhotoUpdate(infos.getTableName(), record, flags);
        return !update.text.isEmpty() && collections::Execute(infos, update.text, update.values);
    }

    // Writes the flagged columns of the item's record; once stored, the held item of its id
    // takes the record and is announced. Whether it was stored.
    bool updateToDB(Item* item, quint32 flags)
    {
        if (!item || !writeColumns(recordOf(*item), flags)) return false;
        return update(item);
    }

    // Marks the row as in the trash can or not and takes the item out of this collection; whether
    // the statement ran.
    bool setTrashMark(Item* item, bool inTrash)
    {
        if (!item) return false;
        auto& infos = Kind::infoTable();
        const QString mark = collections::OnTable(infos, "update %1 set fIsDeleted=%2 where id=%3")
                                 .arg(inTrash ? 1 : 0)
                                 .arg(idOf(*item));
        if (!collections::Execute(infos, mark)) return false;
        return remove(item);
    }

    // Deletes the photo's row, then its thumbnail rows and the rows elsewhere that name it; false,
    // with nothing deleted, when the photo's row could not be.
    static bool deleteRows(const Record& record)
    {
        auto& infos = Kind::infoTable();
        if (!collections::Execute(infos, collections::OnTable(infos, "delete from %1 where id=%2").arg(record.id)))
            return false;
        deleteThumbnails(record.fullPath);
        Kind::deleteMemberships(record);
        return true;
    }

    // Deletes the thumbnail rows of a path.
    static void deleteThumbnails(const QString& fullPath)
    {
        for (auto* thumbnails : Kind::thumbnailTables()) {
            collections::Execute(*thumbnails, collections::OnTable(*thumbnails, "delete from %1 where fullPath=?"),
                                 {fullPath});
        }
    }

    // Writes the four thumbnail rows (replacing those of their path); whether all four were written.
    static bool saveThumbnails(Thumbnail& mini, Thumbnail& small, Thumbnail& medium, Thumbnail& large)
    {
        const auto tables = Kind::thumbnailTables();
        Thumbnail* thumbnails[4] = {&mini, &small, &medium, &large};
        bool all = true;
        for (int size = 0; size < 4; ++size)
            all = collections::SaveThumbnailRow(*tables[size], *thumbnails[size]) && all;
        return all;
    }

    // Inserts the record's row after its four thumbnail rows, all or nothing: a failed write
    // undoes those made, and the record gets the new row's id. Whether all were written.
    static bool insertWithThumbnails(Record& record, Thumbnail& mini, Thumbnail& small, Thumbnail& medium,
                                     Thumbnail& large)
    {
        auto& infos = Kind::infoTable();
        if (!infos.insertRecord(&record)) return false;
        const int id = collections::LastInsertId(infos);
        if (saveThumbnails(mini, small, medium, large)) {
            record.id = id;
            return true;
        }
        collections::Execute(infos, collections::OnTable(infos, "delete from %1 where id=%2").arg(id));
        deleteThumbnails(record.fullPath);
        return false;
    }

    // "OnlineImageInfo" or "ImageInfo", then the four thumbnail tables.
    static std::array<SQLiteDatabase*, 5> tables()
    {
        const auto thumbnails = Kind::thumbnailTables();
        return {&Kind::infoTable(), thumbnails[0], thumbnails[1], thumbnails[2], thumbnails[3]};
    }

    Items m_items;
};
