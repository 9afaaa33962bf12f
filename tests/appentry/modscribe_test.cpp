/*
 * Tests two functions looked up by name in a copy of a shared library. saveDataW is given a path
 * and eight values and writes them as the attributes of one XML item. saveDataA is driven by a
 * Register.xml beside the library, and its result is looked for in a folder under the test's home.
 * The fixture resolves both functions before a test body runs. The registration tests then write
 * the input, call runRegistration() and inspect the files that appear.
 */
#include "platform/win/guid.h"
#include "tests/support/library_copy.h"

#include <QDir>
#include <QDomDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using SaveW = void (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                       const char16_t*, const char16_t*, const char16_t*, const char16_t*);
using SaveA = void (*)(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                       const char*, const char*);

// Builds a well-formed document with one entry. Tests spoil it by replacing exact pieces of this
// text, so a change of spelling here would make those replacements do nothing. The Other attribute
// is there to show that attributes besides Value stay unchanged.
QByteArray registerXml(const QByteArray& target, const QByteArray& extraEntry = {})
{
    return "<?xml version=\"1.0\"?>\n"
           "<AppEntries><AppEntry>"
           "<LocalizedDisplayNames><Entries>" + extraEntry +
           "<Entry Lang=\"en\" Value=\"Photo.dll\" Other=\"x\"/></Entries></LocalizedDisplayNames>"
           "<Icon>icons/photo.png</Icon>"
           "<Target>" + target + "</Target>"
           "</AppEntry></AppEntries>";
}

class ModscribeTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test calls through a
        // null function pointer.
        ASSERT_TRUE(lib.loaded());
        saveW = lib.function<SaveW>("saveDataW");
        saveA = lib.function<SaveA>("saveDataA");
        ASSERT_TRUE(saveW && saveA);
    }
    QString outputFolder() const { return home.filePath(".local/share/Olvenstad/Tessel/Home/DefaultAppSettings"); }
    // A folder that does not exist gives an empty list too, so "nothing written" needs no separate
    // check for the folder.
    QStringList outputFiles() const { return QDir(outputFolder()).entryList(QDir::Files); }
    // The nine letters are filler: what the tests expect comes from Register.xml alone.
    void runRegistration() { saveA("a", "b", "c", "d", "e", "f", "g", "h", "i"); }

    testsupport::LibraryCopy lib{"libModscribe.so"};
    SaveW saveW = nullptr;
    SaveA saveA = nullptr;
};

}  // namespace

TEST_F(ModscribeTest, ItemAttributesKeepTheirOrder)
{
    const QString path = home.filePath("entry.xml");
    saveW(reinterpret_cast<const char16_t*>(path.utf16()), u"Camera", u"/usr/bin/qzcamera", u"Takes photos", u"cam.png",
          u"1", u"#FF0000", u"caps", u"true");
    // A stream reader reports attributes in document order. The DOM classes give no such promise,
    // so they would not do for this test.
    QXmlStreamReader xml(testsupport::ReadFile(path));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QLatin1String("App"));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QLatin1String("ITEM"));
    QStringList names, values;
    for (const auto& a : xml.attributes()) {
        names << a.name().toString();
        values << a.value().toString();
    }
    EXPECT_EQ(names, (QStringList{"name", "target", "description", "thumbnail", "apptype", "bkcolor", "caps",
                                  "addToLaunchBar"}));
    EXPECT_EQ(values, (QStringList{"Camera", "/usr/bin/qzcamera", "Takes photos", "cam.png", "1", "#FF0000", "caps",
                                   "true"}));
}

TEST_F(ModscribeTest, NullValuesGiveEmptyAttributesAndNullPathWritesNothing)
{
    const QString path = home.filePath("empty.xml");
    saveW(reinterpret_cast<const char16_t*>(path.utf16()), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr, nullptr);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(testsupport::ReadFile(path)));
    const QDomElement item = doc.documentElement().firstChildElement("ITEM");
    ASSERT_FALSE(item.isNull());
    // The count shows that a null value still leaves its attribute in place. A null QString equals
    // an empty one, so the loop accepts attributes with empty text.
    EXPECT_EQ(item.attributes().count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(item.attributes().item(i).nodeValue(), QString());
    saveW(nullptr, u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h");  // must not crash
}

TEST_F(ModscribeTest, RegistrationRewritesPathsBesideTheLibrary)
{
    ASSERT_TRUE(testsupport::WriteFile(lib.besideLibrary("Register.xml"), registerXml("Photo")));
    runRegistration();
    // The target "Photo" becomes the file name, with .xml added.
    ASSERT_EQ(outputFiles(), QStringList{"Photo.xml"});
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(testsupport::ReadFile(outputFolder() + "/Photo.xml")));
    const QString folder = lib.folder() + '/';
    const QDomElement entry = doc.documentElement().firstChildElement("AppEntry").firstChildElement(
        "LocalizedDisplayNames").firstChildElement("Entries").firstChildElement("Entry");
    // The relative name becomes a full path in the library's folder and gains the suffix ",-101".
    // The icon path gets the folder but no suffix.
    EXPECT_EQ(entry.attribute("Value"), folder + "Photo.dll,-101");
    EXPECT_EQ(entry.attribute("Other"), "x");
    EXPECT_EQ(doc.documentElement().firstChildElement("AppEntry").firstChildElement("Icon").text(),
              folder + "icons/photo.png");
}

TEST_F(ModscribeTest, EmptyTargetNamesTheFileByANewGuid)
{
    ASSERT_TRUE(testsupport::WriteFile(lib.besideLibrary("Register.xml"), registerXml("")));
    runRegistration();
    const QStringList files = outputFiles();
    ASSERT_EQ(files.size(), 1);
    ASSERT_TRUE(files[0].endsWith(".xml"));
    // Dropping the four characters of ".xml" leaves the text to parse. The brace is checked
    // separately, so the form with braces is required.
    EXPECT_TRUE(win::GUID::parse(files[0].chopped(4).toStdString())) << files[0].toStdString();
    EXPECT_TRUE(files[0].startsWith('{'));
}

TEST_F(ModscribeTest, NothingIsWrittenForBadOrMissingInput)
{
    // The last three cases take out or rename an element but leave well-formed XML, so they test a
    // missing element and not a parse error. "<Entry " turns into "<Entree ", which still closes
    // itself.
    struct Case {
        const char* what;
        QByteArray xml;  // empty: no Register.xml at all
    } cases[] = {
        {"no Register.xml", {}},
        {"not XML", "<AppEntries><AppEntry>"},
        {"target with a path", registerXml("../../evil")},
        {"target with a separator", registerXml("sub/name")},
        {"target with a backslash", registerXml("sub\\name")},
        {"target too long for the path", registerXml(QByteArray(300, 'n'))},
        {"value too long", registerXml("Photo").replace("Photo.dll", QByteArray(600, 'v'))},
        {"no Icon", registerXml("Photo").replace("<Icon>icons/photo.png</Icon>", "")},
        {"no Target", registerXml("Photo").replace("<Target>Photo</Target>", "")},
        {"no Entry", registerXml("Photo").replace("<Entry ", "<Entree ")},
    };
    for (const Case& c : cases) {
        // Removing the old input first keeps a case from running on its predecessor's file. Output
        // is not cleared between cases, so a file written by one case makes the later ones fail as
        // well; the first failure reported is the one to look at.
        QFile::remove(lib.besideLibrary("Register.xml"));
        if (!c.xml.isEmpty()) {
            ASSERT_TRUE(testsupport::WriteFile(lib.besideLibrary("Register.xml"), c.xml));
        }
        runRegistration();
        EXPECT_TRUE(outputFiles().isEmpty()) << c.what;
    }
    // From DefaultAppSettings, "../../evil" climbs past Home to the Tessel folder. A file written
    // there would not show up in outputFiles().
    EXPECT_FALSE(QFile::exists(home.filePath(".local/share/Olvenstad/Tessel/evil.xml")));
}
