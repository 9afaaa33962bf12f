// The two vocabularies beside the photos: the tags they carry ("TagList") and the places where
// they were taken ("AddrList", with a position per place). One row per distinct name, matched
// exactly, with the number of photos that use it; a name enters with 1 and its row goes when the
// count comes down to nothing, so no count is ever 0 or below. Every operation but the listing goes
// straight to the table, each count reading and writing its row in one statement, so that threads
// counting one name at the same moment lose no step.
#pragma once

#include "library/storage/addr_list_db.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QVXPhotoTags : public QObject {
    Q_OBJECT

public:
    explicit QVXPhotoTags(QObject* parent = nullptr);
    ~QVXPhotoTags() override;

    // Every tag, sorted for the user's locale (equal names keep the table's order). The list is the
    // object's own and the next call refills it.
    QStringList& getAllPhotoFilesTagList();
    // Counts the tag up, or adds it with 1; false when a statement failed.
    bool addPhotoTagToDB(QString& tag);
    bool updatePhotoTagToDB(QString& tag);
    // Counts the tag down; its row goes when the count reaches 0. A tag without a row changes
    // nothing. False when a statement failed.
    bool deletePhotoTagToDB(QString& tag);

private:
    static bool caseInsensitiveLessThan(const QString& a, const QString& b);
    QStringList m_names;
};

class QVXPhotoAddresses : public QObject {
    Q_OBJECT

public:
    explicit QVXPhotoAddresses(QObject* parent = nullptr);
    ~QVXPhotoAddresses() override;

    QStringList& getAllPhotoFilesAddressList();
    // Counts the record's address up (its stored position stays), or adds it with 1 and the record's
    // position; either way the record comes back with the row's id and count. False when a
    // statement failed.
    bool addPhotoAddressToDB(DBAddressInfo& info);
    bool updatePhotoAddressToDB(DBAddressInfo& info);
    // Counts the address down; its row goes when the count reaches 0. False when a statement failed.
    bool deletePhotoAddressToDB(QString& addr);
    // The stored position and count of a place; false, `out` untouched, when the place has no row.
    bool GetGPSBy(QString& addr, DBAddressInfo& out);

private:
    static bool caseInsensitiveLessThan(const QString& a, const QString& b);
    QStringList m_names;
};
