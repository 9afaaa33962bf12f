/*
 * Keeps people and their faces as in-memory copies of database rows and passes changes on to the
 * tables. A load reads the person rows, makes one object for each and has it fetch the faces
 * stored under its name. Face edits and the deletion of a person reach only the tables, so the
 * lists show them after the next load, while adding a person also appends it in memory. Each class
 * guards its list with its own mutex, taken at the start of loads, edits and lookups.
 */
#include "library/collections/people.h"

#include "library/collections/collection_factory.h"
#include "library/collections/table_sql.h"
#include "library/storage/database_service.h"

using collections::OnTable;
using collections::Select;

namespace {

const CollectionRegistration registration([](CollectionFactory& factory) {
    factory.people = MakerOf<QVXPeople>();
    factory.peoples = MakerOf<QVXPeoples>();
    factory.peopleGroups = MakerOf<QVXPeopleGroups>();
});

PeopleInfoDB& PeopleTable()
{
    return *getDatabaseService()->getPeopleInfoDB();
}

PeopleFaceDB& FaceTable()
{
    return *getDatabaseService()->getPeopleFaceDB();
}

// A "PeopleFace" row by column position.
PEOPLE_FACE FaceFromRow(const QSqlQuery& row)
{
    // The queries use "select *", so these positions must follow the column order of the table: a
    // column inserted before "name" would shift it from 8 to 9.
    PEOPLE_FACE face;
    face.id = row.value(0).toInt();
    face.fullPath = row.value(1).toString();
    face.fileID = row.value(2).toInt();
    face.peopleGUID = row.value(3).toString();
    face.left = row.value(4).toInt();
    face.top = row.value(5).toInt();
    face.right = row.value(6).toInt();
    face.bottom = row.value(7).toInt();
    face.name = row.value(8).toString();
    face.FaceThumbnail = row.value(9).toByteArray();
    return face;
}

// All four edges must be equal: a rectangle whose right edge differs by 1 counts as another face.
bool SameRectangle(const PEOPLE_FACE& a, const PEOPLE_FACE& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// With three items, indexes 0 to 2 give an item, while -1 and 3 give null.
template <class Item>
Item* ItemAt(const QVector<Item*>& items, int index)
{
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

}  // namespace

QVXPeople::QVXPeople(QObject*) : QObject(nullptr) {}

QVXPeople::~QVXPeople()
{
    clearPeopleFace();
}

void QVXPeople::SetBasicPeopleInfo(PEOPLE_INFO& info)
{
    std::lock_guard lock(m_mutex);
    m_info = info;
}

void QVXPeople::GetBasicPeopleInfo(PEOPLE_INFO& info)
{
    std::lock_guard lock(m_mutex);
    info = m_info;
}

// Takes no lock itself: the load calls it with m_mutex held, and a std::mutex must not be locked
// twice by one thread. The faces are deleted here, so pointers from getPeopleFace end with the
// next load.
void QVXPeople::clearPeopleFace()
{
    qDeleteAll(m_faces);
    m_faces.clear();
}

void QVXPeople::loadPeopleFaceByPeopleName(QString name)
{
    std::lock_guard lock(m_mutex);
    clearPeopleFace();
    PeopleFaceDB& faces = FaceTable();
    QSqlQuery rows = Select(faces, OnTable(faces, "select * from %1 where name=?"), {name});
    while (rows.next()) m_faces.append(new PEOPLE_FACE(FaceFromRow(rows)));
}

// Rows are read into `stored` before they are compared, so after a false result it may hold a face
// that did not match; use it only after true.
bool QVXPeople::findStoredFace(const QString& fullPath, const PEOPLE_FACE& face, PEOPLE_FACE& stored)
{
    PeopleFaceDB& faces = FaceTable();
    QSqlQuery rows = Select(faces, OnTable(faces, "select * from %1 where fullPath=?"), {fullPath});
    while (rows.next()) {
        stored = FaceFromRow(rows);
        if (SameRectangle(stored, face)) return true;
    }
    return false;
}

// The path argument serves only the lookup; the record written is the caller's `face`, so its own
// fields must be filled in beforehand.
void QVXPeople::AddPeopleFace(QString fullPath, PEOPLE_FACE* face)
{
    std::lock_guard lock(m_mutex);
    if (!face) return;
    PEOPLE_FACE stored;
    if (findStoredFace(fullPath, *face, stored)) {
        FaceTable().updateRecord(face);
    } else {
        FaceTable().insertRecord(face);
    }
}

void QVXPeople::deletePeopleFace(QString fullPath, PEOPLE_FACE* face)
{
    std::lock_guard lock(m_mutex);
    PEOPLE_FACE stored;
    // Passes on the row read back, with its stored id, so the caller's face needs only the right
    // rectangle.
    if (face && findStoredFace(fullPath, *face, stored)) FaceTable().deleteRecord(stored);
}

int QVXPeople::GetPeopleFaceCount()
{
    std::lock_guard lock(m_mutex);
    return m_faces.size();
}

PEOPLE_FACE* QVXPeople::getPeopleFace(int index)
{
    std::lock_guard lock(m_mutex);
    return ItemAt(m_faces, index);
}

QVXPeoples::QVXPeoples(QObject* parent) : QObject(parent) {}

QVXPeoples::~QVXPeoples()
{
    clearPeoples();
}

void QVXPeoples::clearPeoples()
{
    qDeleteAll(m_people);
    m_people.clear();
}

// The name must be set in `info`, since it selects the faces. Takes each lock of the new person in
// turn while the caller holds the list's lock.
void QVXPeoples::appendPerson(PEOPLE_INFO& info)
{
    auto* person = new QVXPeople;
    person->SetBasicPeopleInfo(info);
    person->loadPeopleFaceByPeopleName(info.name);
    m_people.append(person);
}

void QVXPeoples::loadPeopleInfoFromDB()
{
    std::lock_guard lock(m_mutex);
    clearPeoples();
    PeopleInfoDB& people = PeopleTable();
    QSqlQuery rows = Select(people, OnTable(people, "select id, name, email, description, peopleGUID from %1"));
    while (rows.next()) {
        PEOPLE_INFO info;
        info.id = rows.value(0).toInt();
        info.name = rows.value(1).toString();
        info.email = rows.value(2).toString();
        info.description = rows.value(3).toString();
        info.peopleGUID = rows.value(4).toString();
        appendPerson(info);
    }
}

int QVXPeoples::peoplesCount()
{
    std::lock_guard lock(m_mutex);
    return m_people.size();
}

QVXPeople* QVXPeoples::getPeople(int index)
{
    std::lock_guard lock(m_mutex);
    return ItemAt(m_people, index);
}

void QVXPeoples::addPeople(PEOPLE_INFO* info)
{
    std::lock_guard lock(m_mutex);
    if (!info) return;
    PeopleInfoDB& people = PeopleTable();
    QSqlQuery rows = Select(people, OnTable(people, "select name from %1 where name=?"), {info->name});
    while (rows.next()) {
        // The name is compared again here, so a row that the query matched but whose text differs
        // does not stop the insert.
        if (rows.value(0).toString() == info->name) return;
    }
    people.insertRecord(info);
    appendPerson(*info);
}

void QVXPeoples::deletePeople(QString name)
{
    std::lock_guard lock(m_mutex);
    PeopleInfoDB& people = PeopleTable();
    if (collections::HasRow(people, OnTable(people, "select id from %1 where name=?"), {name})) {
        people.deleteRecord(name);
    }
}

QVXPeopleGroups::QVXPeopleGroups(QObject* parent) : QObject(parent) {}

QVXPeopleGroups::~QVXPeopleGroups() = default;
