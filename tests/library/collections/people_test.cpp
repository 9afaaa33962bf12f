// People and their faces, and the face records of photos: loads by name or path, adding and
// removing people and faces by their keys, and the lists that change only with the next load.
#include "library/collections/image_face_info.h"
#include "library/collections/people.h"
#include "tests/library/collections/collections_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace collectionstest;
using ::testing::ElementsAre;

namespace {

PEOPLE_FACE Face(const char* path, int left, const char* name)
{
    PEOPLE_FACE face;
    face.fullPath = QLatin1String(path);
    face.fileID = 7;
    // Person builds its GUID from the name in the same way, so a face and a person made with one
    // name belong together.
    face.peopleGUID = QStringLiteral("g-") + QLatin1String(name);
    face.left = left;
    face.top = 10;
    face.right = left + 50;
    face.bottom = 60;
    face.name = QLatin1String(name);
    // The length is given because the bytes contain a zero: 4 + 1 + 5 = 10. Without it the array
    // would end after "face", and a column that cuts at a zero byte would go unnoticed.
    face.FaceThumbnail = QByteArray("face\0bytes", 10);
    return face;
}

PEOPLE_INFO Person(const char* name)
{
    PEOPLE_INFO info;
    info.name = QLatin1String(name);
    info.email = QLatin1String(name) + QStringLiteral("@example.org");
    info.description = QStringLiteral("about ") + QLatin1String(name);
    info.peopleGUID = QStringLiteral("g-") + QLatin1String(name);
    return info;
}

class PeopleTest : public CollectionsTest {
protected:
    // Only path, left edge and name are read, so two faces that differ in another edge look alike
    // here except for their names.
    QVector<QVariantList> faceRows()
    {
        return Rows(*service.getPeopleFaceDB(), QStringLiteral("select fullPath, left, name from PeopleFace order by id"));
    }
    QVXPeoples peoples;
};

// Ann has two faces, Bob has none, and Carl has a face but no person row. The load must list Ann
// and Bob only, since people come from their own table and not from the names on faces.
TEST_F(PeopleTest, LoadGivesEveryPersonWithTheFacesOfTheirName)
{
    PEOPLE_INFO ann = Person("Ann");
    PEOPLE_INFO bob = Person("Bob");
    // The rows are inserted directly, past the people list, so the test depends on the load alone.
    ASSERT_TRUE(service.getPeopleInfoDB()->insertRecord(&ann));
    ASSERT_TRUE(service.getPeopleInfoDB()->insertRecord(&bob));
    for (PEOPLE_FACE face : {Face("/p/1.jpg", 0, "Ann"), Face("/p/2.jpg", 5, "Ann"), Face("/p/2.jpg", 90, "Carl")}) {
        ASSERT_TRUE(service.getPeopleFaceDB()->insertRecord(&face));
    }
    peoples.loadPeopleInfoFromDB();
    ASSERT_EQ(peoples.peoplesCount(), 2);
    PEOPLE_INFO loaded;
    // The basic data is copied into the caller's record; the faces are reached through the person
    // object instead.
    peoples.getPeople(0)->GetBasicPeopleInfo(loaded);
    EXPECT_EQ(loaded.id, 1);
    EXPECT_EQ(loaded.name, ann.name);
    EXPECT_EQ(loaded.email, ann.email);
    EXPECT_EQ(loaded.description, ann.description);
    EXPECT_EQ(loaded.peopleGUID, ann.peopleGUID);
    QVXPeople& first = *peoples.getPeople(0);
    ASSERT_EQ(first.GetPeopleFaceCount(), 2);
    // Index 1 is the second of Ann's faces in the order of insertion.
    const PEOPLE_FACE& face = *first.getPeopleFace(1);
    const PEOPLE_FACE expected = Face("/p/2.jpg", 5, "Ann");
    EXPECT_EQ(face.fullPath, expected.fullPath);
    EXPECT_EQ(face.fileID, expected.fileID);
    EXPECT_EQ(face.peopleGUID, expected.peopleGUID);
    // Comparing rectangles checks the four edges at once: left 5 and right 5 + 50 = 55, top 10 and
    // bottom 60.
    EXPECT_EQ(QRect(QPoint(face.left, face.top), QPoint(face.right, face.bottom)),
              QRect(QPoint(5, 10), QPoint(55, 60)));
    EXPECT_EQ(face.FaceThumbnail, expected.FaceThumbnail);
    EXPECT_EQ(peoples.getPeople(1)->GetPeopleFaceCount(), 0);
    // An index past the end or below zero gives null, so callers can test the pointer instead of
    // checking the range first.
    EXPECT_EQ(peoples.getPeople(2), nullptr);
    EXPECT_EQ(peoples.getPeople(-1), nullptr);
    EXPECT_EQ(first.getPeopleFace(2), nullptr);
}

TEST_F(PeopleTest, AddingAKnownNameAddsNothingAndDeletingKeepsTheListUntilTheNextLoad)
{
    // The face is stored before the person exists. Adding the person must pick it up by name,
    // without a separate load.
    PEOPLE_FACE stored = Face("/p/1.jpg", 0, "Ann");
    ASSERT_TRUE(service.getPeopleFaceDB()->insertRecord(&stored));
    PEOPLE_INFO ann = Person("Ann");
    peoples.addPeople(&ann);
    ASSERT_EQ(peoples.peoplesCount(), 1);
    EXPECT_EQ(peoples.getPeople(0)->GetPeopleFaceCount(), 1);
    // The second record differs in its email, so the stored email shows whether the first row was
    // kept or overwritten.
    PEOPLE_INFO again = Person("Ann");
    again.email = QStringLiteral("other@example.org");
    peoples.addPeople(&again);
    EXPECT_EQ(peoples.peoplesCount(), 1);
    EXPECT_EQ(Rows(*service.getPeopleInfoDB(), QStringLiteral("select email from PeopleInfo")),
              (QVector<QVariantList>{{ann.email}}));

    // The row goes at once, but the list in memory still holds the person until the load below, so
    // pointers from getPeople and the count do not reflect the deletion yet.
    peoples.deletePeople(ann.name);
    EXPECT_EQ(CountRows(*service.getPeopleInfoDB()), 0);
    EXPECT_EQ(peoples.peoplesCount(), 1);
    EXPECT_EQ(CountRows(*service.getPeopleFaceDB()), 1) << "the person's faces stay";
    peoples.loadPeopleInfoFromDB();
    EXPECT_EQ(peoples.peoplesCount(), 0);
}

// Path and rectangle together identify a face; the name does not. Adding a face that is already
// known therefore renames its row instead of making a second one.
TEST_F(PeopleTest, FacesAreKnownByPathAndRectangle)
{
    QVXPeople ann;
    PEOPLE_FACE face = Face("/p/1.jpg", 0, "Ann");
    ann.AddPeopleFace(face.fullPath, &face);
    PEOPLE_FACE renamed = face;
    renamed.name = QStringLiteral("Anna");
    ann.AddPeopleFace(face.fullPath, &renamed);
    PEOPLE_FACE moved = face;
    // One pixel at the bottom edge is enough to make another face, so this add creates a second
    // row. It carries the name "Ann" because it was copied from the original and not from the
    // renamed face.
    moved.bottom += 1;
    ann.AddPeopleFace(face.fullPath, &moved);
    EXPECT_EQ(faceRows(), (QVector<QVariantList>{{face.fullPath, 0, "Anna"}, {face.fullPath, 0, "Ann"}}));
    EXPECT_EQ(ann.GetPeopleFaceCount(), 0) << "the list changes with the next load";

    PEOPLE_FACE absent = face;
    // Left edge 1 matches neither row, so the delete must change nothing.
    absent.left = 1;
    ann.deletePeopleFace(face.fullPath, &absent);
    EXPECT_EQ(CountRows(*service.getPeopleFaceDB()), 2);
    // Both rows share path and left edge; the bottom edge, 61 against 60, decides that the second
    // one goes.
    ann.deletePeopleFace(face.fullPath, &moved);
    EXPECT_EQ(faceRows(), (QVector<QVariantList>{{face.fullPath, 0, "Anna"}}));

    // The load goes by the given name and finds the row under its new name, which shows that the
    // rename reached the table.
    ann.loadPeopleFaceByPeopleName(QStringLiteral("Anna"));
    EXPECT_EQ(ann.GetPeopleFaceCount(), 1);
}

class FaceRecordsTest : public CollectionsTest {
protected:
    DBImageFaceInfo record(const char* path, int left, const char* name)
    {
        DBImageFaceInfo r;
        r.fullPath = QLatin1String(path);
        r.fileID = 12;
        r.peopleGUID = QStringLiteral("guid");
        r.left = left;
        r.top = 1;
        r.right = left + 9;
        r.bottom = 10;
        r.nameType = 2;
        r.name = QLatin1String(name);
        r.excludingName = QStringLiteral("Bob;Carl");
        // The explicit length keeps the zero byte and the byte after it; taken as a plain string,
        // the feature would be two bytes long.
        r.QNTFaceFeature = QByteArray("\x01\x02\x00\x03", 4);
        r.FaceThumbnail = QByteArray("BM", 2);
        return r;
    }
    // The id column tells two faces with the same rectangle apart, and the edited fields show
    // which of them a write has reached.
    QVector<QVariantList> stored()
    {
        return Rows(*service.getImageFaceInfoDB(),
                    QStringLiteral("select id, left, nameType, name, excludingName from ImageFaceInfo order by id"));
    }
    CQVXImageFaceInfo faces;
};

TEST_F(FaceRecordsTest, LoadsByPathOrNameWithEveryColumn)
{
    for (DBImageFaceInfo r : {record("/p/1.jpg", 0, "Ann"), record("/p/1.jpg", 20, "Bob"), record("/p/2.jpg", 0, "Ann")}) {
        // With an empty path argument the record's own path is stored, as the load by path below
        // relies on.
        faces.AddImageFaceInfo(QString(), &r);
    }
    faces.loadImageFaceInfo(QStringLiteral("/p/1.jpg"));
    ASSERT_EQ(faces.getFaceCount(), 2);
    const DBImageFaceInfo& loaded = *faces.getFaceInfo(0);
    const DBImageFaceInfo expected = record("/p/1.jpg", 0, "Ann");
    EXPECT_EQ(loaded.id, 1);
    EXPECT_EQ(loaded.fileID, expected.fileID);
    EXPECT_EQ(loaded.peopleGUID, expected.peopleGUID);
    EXPECT_EQ(loaded.right, expected.right);
    EXPECT_EQ(loaded.nameType, expected.nameType);
    EXPECT_EQ(loaded.excludingName, expected.excludingName);
    EXPECT_EQ(loaded.QNTFaceFeature, expected.QNTFaceFeature);
    EXPECT_EQ(loaded.FaceThumbnail, expected.FaceThumbnail);

    // Each load replaces the list: two faces from the path before, two named Ann now, and the
    // count is 2 and not 4.
    faces.loadImageFaceInfoByName(QStringLiteral("Ann"));
    ASSERT_EQ(faces.getFaceCount(), 2);
    EXPECT_EQ(faces.getFaceInfo(1)->fullPath, QStringLiteral("/p/2.jpg"));
    faces.loadImageFaceInfo(QString());
    EXPECT_EQ(faces.getFaceCount(), 2) << "an empty path keeps the list";
    // A path without rows empties the list, unlike the empty path before it, which leaves the list
    // alone.
    faces.loadImageFaceInfo(QStringLiteral("/p/none.jpg"));
    EXPECT_EQ(faces.getFaceCount(), 0);
    EXPECT_EQ(faces.getFaceInfo(0), nullptr);
}

TEST_F(FaceRecordsTest, UpdateAndDeleteActOnTheFirstFaceWithTheRectangle)
{
    // Two records with the same path and rectangle become rows 1 and 2. Updates and deletes are
    // expected to take row 1 and leave the twin alone.
    DBImageFaceInfo first = record("/p/1.jpg", 0, "Ann");
    DBImageFaceInfo twin = record("/p/1.jpg", 0, "Twin");
    faces.AddImageFaceInfo(QString(), &first);
    faces.AddImageFaceInfo(QString(), &twin);

    DBImageFaceInfo change = record("/p/1.jpg", 0, "Anna");
    // The changed name type must not arrive: the update names only the name field, so the row gets
    // "Anna" and keeps type 2.
    change.nameType = 5;
    faces.UpdateImageFaceInfo(change.fullPath, &change, ImageFaceInfoDB::NameField);
    EXPECT_EQ(change.id, 1);
    // With no field named, the update writes nothing.
    faces.UpdateImageFaceInfo(change.fullPath, &change, 0);
    EXPECT_EQ(stored(), (QVector<QVariantList>{{1, 0, 2, "Anna", "Bob;Carl"}, {2, 0, 2, "Twin", "Bob;Carl"}}));

    DBImageFaceInfo elsewhere = record("/p/1.jpg", 99, "Nobody");
    faces.UpdateImageFaceInfo(elsewhere.fullPath, &elsewhere, ImageFaceInfoDB::NameField);
    // No stored face has this rectangle, so the id stays 0; a match would have filled it in, as it
    // did for the change above.
    EXPECT_EQ(elsewhere.id, 0);
    // The record still says "Ann" while the row says "Anna", so the name plays no part in finding
    // the face to delete.
    faces.deleteImageFaceInfo(first.fullPath, &first);
    EXPECT_EQ(stored(), (QVector<QVariantList>{{2, 0, 2, "Twin", "Bob;Carl"}}));
    faces.deleteImageFaceInfo(elsewhere.fullPath, &elsewhere);
    EXPECT_EQ(stored().size(), 1) << "deleting a face that is not stored changes nothing";
    // This object never loaded anything. Adding, updating and deleting go to the table alone, and
    // a caller who wants to see them must load again.
    EXPECT_EQ(faces.getFaceCount(), 0) << "writes leave the loaded list";
}

}  // namespace
