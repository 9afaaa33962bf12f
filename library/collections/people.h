// The people of the library ("PeopleInfo") with their faces ("PeopleFace"), both in "MediaInfo.db".
// A face belongs to a person by name; within a photo a face is known by its path and rectangle.
// Lock order: a QVXPeoples mutex before a QVXPeople mutex.
#pragma once

#include "library/storage/people_db.h"

#include <QObject>
#include <QVector>

#include <mutex>

// One person: the person's row and the faces that bear the person's name.
class QVXPeople : public QObject {
    Q_OBJECT

public:
    // A person has no Qt parent: its owner deletes it, so the argument is not used.
    explicit QVXPeople(QObject* parent = nullptr);
    ~QVXPeople() override;

    void SetBasicPeopleInfo(PEOPLE_INFO& info);
    void GetBasicPeopleInfo(PEOPLE_INFO& info);
    // Replaces the face list by the stored faces of that name.
    void loadPeopleFaceByPeopleName(QString name);
    // Renames the stored face of the path and the face's rectangle, or stores the face as new.
    // The face list changes with the next load.
    void AddPeopleFace(QString fullPath, PEOPLE_FACE* face);
    // Removes the stored face of the path and the face's rectangle.
    void deletePeopleFace(QString fullPath, PEOPLE_FACE* face);
    int GetPeopleFaceCount();
    PEOPLE_FACE* getPeopleFace(int index);  // null outside 0 to count - 1; the person keeps it

private:
    void clearPeopleFace();
    // Finds the first stored face of `fullPath` with the face's rectangle.
    bool findStoredFace(const QString& fullPath, const PEOPLE_FACE& face, PEOPLE_FACE& stored);

    std::mutex m_mutex;
    PEOPLE_INFO m_info;
    QVector<PEOPLE_FACE*> m_faces;
};

// Every person of the library.
class QVXPeoples : public QObject {
    Q_OBJECT

public:
    explicit QVXPeoples(QObject* parent = nullptr);
    ~QVXPeoples() override;

    // Replaces the list by the stored persons, each with its faces.
    void loadPeopleInfoFromDB();
    int peoplesCount();
    QVXPeople* getPeople(int index);  // null outside 0 to count - 1; the collection keeps it
    // Stores a person whose name is not stored yet and appends it with its stored faces.
    void addPeople(PEOPLE_INFO* info);
    // Deletes the stored rows of that name; the list changes with the next load.
    void deletePeople(QString name);

private:
    void clearPeoples();
    // A new person of the list, with its faces; under m_mutex.
    void appendPerson(PEOPLE_INFO& info);

    std::mutex m_mutex;
    QVector<QVXPeople*> m_people;
};

class QVXPeopleGroup : public QObject {
    Q_OBJECT
};

// The people groups: none are read or written yet.
class QVXPeopleGroups : public QObject {
    Q_OBJECT

public:
    explicit QVXPeopleGroups(QObject* parent = nullptr);
    ~QVXPeopleGroups() override;
};
