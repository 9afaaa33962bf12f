// What the agent hands over, read and converted: DIDL-Lite into item records, item records into
// the library's records, and the events' copies.
#include "library/import/background_download_file.h"
#include "library/import/upnp_controler.h"
#include "library/import/upnp_events.h"
#include "platform/netseeker/didl_lite.h"
#include "tests/library/import/upnp/upnp_test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using netseeker::ParsedItem;

// Each entry carries a case of its own. The container must be told from items; the photo has an
// escaped title, a creator beside two artists, two genres, a size beyond 32 bits and a second
// resource with a broken resolution; the last item has no parent id, no artist and no resource.
const QByteArray kDocument = R"(<DIDL-Lite xmlns="urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/"
 xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:upnp="urn:schemas-upnp-org:metadata-1-0/upnp/">
<container id="c1" parentID="0"><dc:title>Folder</dc:title><upnp:class>object.container</upnp:class></container>
<item id="i1" parentID="0"><dc:title>Sunset &amp; Sea</dc:title><upnp:class>object.item.imageItem.photo</upnp:class>
 <dc:date>2024-05-01</dc:date><dc:creator>Creator</dc:creator><upnp:artist>First</upnp:artist><upnp:artist>Second</upnp:artist>
 <upnp:genre>G1</upnp:genre><upnp:genre>G2</upnp:genre><upnp:album>A1</upnp:album>
 <res protocolInfo="http-get:*:image/jpeg:*" size="5000000000" resolution="640x480">http://h:81/a.jpg?x=1</res>
 <res resolution="bogus" duration="1:02:03.5">http://h/b.jpg</res></item>
<item id="i2"><dc:title>Only creator</dc:title><dc:creator>Maker</dc:creator><upnp:class>object.item.audioItem.musicTrack</upnp:class></item>
</DIDL-Lite>)";

TEST(DidlLite, ReadsEveryFieldOfItemsAndContainers)
{
    std::vector<ParsedItem> items;
    ASSERT_TRUE(netseeker::ParseDidlLite(kDocument, items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].container);
    EXPECT_EQ(items[0].id, "c1");
    const ParsedItem& photo = items[1];
    EXPECT_FALSE(photo.container);
    EXPECT_EQ(photo.title, "Sunset & Sea");
    // The number follows from the class text: 3 for imageItem here, 2 for audioItem below.
    EXPECT_EQ(photo.mediaClass, 3);
    // An artist element wins over the creator, and the first of several is taken. The last item
    // has only a creator, which then fills the field.
    EXPECT_EQ(photo.artist, "First");
    EXPECT_EQ(photo.genres, (QByteArrayList{"G1", "G2"}));
    EXPECT_EQ(photo.albums, QByteArrayList{"A1"});
    // A date without a time or zone means the start of that day in local time.
    EXPECT_EQ(photo.date, std::uint32_t(QDate(2024, 5, 1).startOfDay().toSecsSinceEpoch()));
    ASSERT_EQ(photo.resources.size(), 2u);
    // More than the 4294967295 that fit into 32 bits, so a narrower field on the way would change
    // the value.
    EXPECT_EQ(photo.resources[0].size, 5000000000ull);
    EXPECT_EQ(photo.resources[0].width, 640);
    EXPECT_EQ(photo.resources[0].height, 480);
    EXPECT_EQ(photo.resources[0].url, "http://h:81/a.jpg?x=1");
    EXPECT_EQ(photo.resources[0].info, "http-get:*:image/jpeg:*");
    // An unreadable resolution leaves the size at 0 and does not fail the document.
    EXPECT_EQ(photo.resources[1].width, 0);
    // 1 * 3600 + 2 * 60 + 3 = 3723; the half second is dropped.
    EXPECT_EQ(photo.resources[1].duration, 3723);
    EXPECT_EQ(items[2].artist, "Maker");
    EXPECT_EQ(items[2].mediaClass, 2);

    // Turns the parsed items into plain records with C strings, arrays with counts, and resources
    // as a linked list.
    netseeker::ItemRecords records(items);
    ASSERT_EQ(records.count(), 3u);
    const UPnPItemInfo& record = records.data()[1];
    EXPECT_STREQ(record.title, "Sunset & Sea");
    ASSERT_EQ(record.genreCount, 2u);
    EXPECT_STREQ(record.genres[1], "G2");
    EXPECT_STREQ(record.albums[0], "A1");
    ASSERT_NE(record.resources, nullptr);
    // Two resources make a chain of two that ends in null; an item without resources has a null
    // list, as the last line checks.
    ASSERT_NE(record.resources->next, nullptr);
    EXPECT_EQ(record.resources->next->next, nullptr);
    EXPECT_EQ(records.data()[2].resources, nullptr);
}

TEST(DidlLite, DurationsAndFaults)
{
    // Hours may go beyond two digits, 100 * 3600 = 360000, and a fraction is dropped in either
    // notation. Minutes of 60, a negative value, a bare number and empty text give -1.
    const std::pair<const char16_t*, int> durations[] = {
        {u"0:00:05", 5}, {u"1:02:03.500", 3723}, {u"100:00:00", 360000}, {u"0:00:01.1/2", 1},
        {u"5", -1},      {u"0:60:00", -1},       {u"-1:00:00", -1},      {u"", -1}};
    for (const auto& [text, seconds] : durations)
        EXPECT_EQ(netseeker::DurationSeconds(QStringView(text)), seconds) << QString::fromUtf16(text).toStdString();

    // The expected value is worked out in the machine's own time zone, so the test holds wherever
    // it runs.
    const QDateTime localNoon(QDate(2024, 7, 1), QTime(12, 0, 5), Qt::LocalTime);
    // The first three name one moment in different zones: 14:30 at +02:00 and 10:30 at -02:00 are
    // both 12:30 UTC. Text without a zone is local time. Impossible dates or hours, other text and
    // times before 1970 give 0.
    const std::pair<const char16_t*, qint64> dates[] = {
        {u"2024-05-01T12:30:00Z", 1714566600},        {u"2024-05-01T14:30:00+02:00", 1714566600},
        {u"2024-05-01T10:30:00.250-0200", 1714566600}, {u"2024-07-01T12:00:05", localNoon.toSecsSinceEpoch()},
        {u"2024-07-01", QDate(2024, 7, 1).startOfDay().toSecsSinceEpoch()},
        {u"2024-02-30", 0}, {u"yesterday", 0}, {u"2024-05-01T25:00:00Z", 0}, {u"1960-01-01Z", 0}};
    for (const auto& [text, seconds] : dates)
        EXPECT_EQ(qint64(netseeker::IsoDateSeconds(QStringView(text))), seconds) << QString::fromUtf16(text).toStdString();

    std::vector<ParsedItem> items;
    // The title is not closed before the item ends, so this is not well-formed XML and the parser
    // reports failure.
    EXPECT_FALSE(netseeker::ParseDidlLite("<DIDL-Lite><item id=\"a\"><dc:title>x</item>", items));
}

TEST(DidlLite, BoundsTextsAndItemCounts)
{
    // A title of 2000 three-byte characters is cut to whole characters within the limit.
    QByteArray title;
    for (int i = 0; i < 2000; ++i) title += "\xE2\x82\xAC";
    // The two short items behind the long title serve the item limit: the third is one more than
    // it allows.
    const QByteArray document = "<DIDL-Lite xmlns:dc=\"d\"><item id=\"1\"><dc:title>" + title +
                                "</dc:title></item><item id=\"2\"/><item id=\"3\"/></DIDL-Lite>";
    std::vector<ParsedItem> items;
    netseeker::DidlLimits limits;
    limits.textBytes = 100;
    limits.maxItems = 2;
    // Reaching a limit shortens the result and is not an error.
    ASSERT_TRUE(netseeker::ParseDidlLite(document, items, limits));
    ASSERT_EQ(items.size(), 2u);
    // 100 / 3 leaves 33 whole characters, 99 bytes; a cut at exactly 100 would split the 34th.
    EXPECT_EQ(items[0].title.size(), 99);
    EXPECT_EQ(QString::fromUtf8(items[0].title).size(), 33);
}

// An item record with resources given as (width, height) pairs and URLs.
struct ItemBuilder {
    std::vector<UPnPResourceInfo> resources;
    std::vector<std::string> urls;
    // Points into the two vectors above and to the caller's id, so the builder and that id must
    // outlive every use of the record, copies of it included.
    UPnPItemInfo item{};

    ItemBuilder(int mediaClass, const char* id, std::vector<std::tuple<int, int, std::string>> res)
    {
        item.id = id;
        item.mediaClass = mediaClass;
        resources.resize(res.size());
        // Reserved in full before the first pointer is taken. A vector that grew would move its
        // strings, and a short string keeps its text inside the object, so the stored c_str()
        // would dangle.
        urls.reserve(res.size());
        for (std::size_t i = 0; i < res.size(); ++i) {
            urls.push_back(std::get<2>(res[i]));
            resources[i] = {};
            resources[i].width = std::get<0>(res[i]);
            resources[i].height = std::get<1>(res[i]);
            // Negative on purpose: the conversion has to turn it into 0, which FillsTheRecord
            // checks.
            resources[i].duration = -4;
            resources[i].url = urls.back().c_str();
            // Links the elements in the order given; the last one ends the list with null.
            resources[i].next = i + 1 < res.size() ? &resources[i + 1] : nullptr;
        }
        item.resources = resources.empty() ? nullptr : resources.data();
    }
};

class Conversion : public ::testing::Test {
protected:
    void SetUp() override { upnptest::UseProgramMediaTypes(); }

    std::vector<UPnPFileInfo> convert(const ItemBuilder& builder, int type = MEDIA_ITEM_IMAGE)
    {
        // Converts a single item for a server with handle 7, which FillsTheRecord finds again in
        // the result.
        return CUPnPControler::ConvertItems(&builder.item, 1, type, 7);
    }
};

TEST_F(Conversion, ChoosesTheWidestPictureResource)
{
    // 1024 wins over 640 by width, though it is just 10 high; the one 900 high has width 0 and
    // loses.
    const ItemBuilder wide(3, "w", {{640, 480, "http://h/640.jpg"}, {0, 900, "http://h/tall.jpg"}, {1024, 10, "http://h/1024.jpg"}});
    EXPECT_EQ(convert(wide).at(0).url, QStringLiteral("http://h/1024.jpg"));
    // With both widths at 0, the first one, which is also the taller, is taken.
    const ItemBuilder tall(3, "t", {{0, 300, "http://h/300.jpg"}, {0, 200, "http://h/200.jpg"}});
    EXPECT_EQ(convert(tall).at(0).url, QStringLiteral("http://h/300.jpg"));
    // Equal widths keep the first, although the second is taller.
    const ItemBuilder equal(3, "e", {{800, 1, "http://h/first.jpg"}, {800, 2, "http://h/second.jpg"}});
    EXPECT_EQ(convert(equal).at(0).url, QStringLiteral("http://h/first.jpg"));
    // Videos take the first resource.
    const ItemBuilder video(1, "v", {{320, 240, "http://h/small.mp4"}, {1920, 1080, "http://h/big.mp4"}});
    EXPECT_EQ(convert(video, MEDIA_ITEM_VIDEO).at(0).url, QStringLiteral("http://h/small.mp4"));
}

TEST_F(Conversion, KeepsOnlySupportedItemsOfItsKind)
{
    struct Case {
        int mediaClass;
        std::string url;
        bool kept;
        const char* format;
    };
    // The format is the extension of the URL's path, in its own case and without query or
    // fragment: "a.JPG?size=2#f" gives "JPG". An unknown extension drops the item, while a missing
    // one keeps it with an empty format. An item of another class is dropped even if its URL looks
    // like a picture.
    const Case cases[] = {
        {3, "http://h/a.jpg", true, "jpg"},       {3, "http://h/a.JPG?size=2#f", true, "JPG"},
        {3, "http://h/a.xyz", false, ""},         {1, "http://h/a.jpg", false, ""},
        {3, "http://h/noextension", true, ""},    {0, "http://h/a.jpg", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const ItemBuilder builder(c.mediaClass, "id", {{10, 10, c.url}});
        const std::vector<UPnPFileInfo> records = convert(builder);
        ASSERT_EQ(records.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(records[0].format, QString::fromLatin1(c.format));
        }
    }
    // Without a resource there is nothing to fetch, so the item is dropped.
    const ItemBuilder none(3, "n", {});
    EXPECT_TRUE(convert(none).empty());
    ItemBuilder container(3, "c", {{10, 10, "http://h/a.jpg"}});
    // A container is dropped even though its class and URL would pass.
    container.item.isContainer = 1;
    EXPECT_TRUE(convert(container).empty());
}

TEST_F(Conversion, FillsTheRecord)
{
    // The id is cut behind "}.", so "{1234-AB}.jpg/large" becomes "{1234-AB}.", while "a}.b"
    // further down, without an opening brace, stays whole.
    ItemBuilder builder(3, "{1234-AB}.jpg/large", {{10, 20, "http://h/a.jpg"}});
    builder.item.date = 86400;
    // The record borrows this array, which therefore has to live until the conversion is done.
    const char* genres[] = {"g1", "g2"};
    builder.item.genres = genres;
    builder.item.genreCount = 2;
    builder.resources[0].size = 5000000000ull;
    const std::vector<UPnPFileInfo> records = convert(builder);
    ASSERT_EQ(records.size(), 1u);
    const UPnPFileInfo& r = records[0];
    EXPECT_EQ(r.id, QStringLiteral("{1234-AB}."));
    EXPECT_TRUE(r.name.isEmpty());  // a null title
    EXPECT_TRUE(r.artist.isEmpty());
    EXPECT_EQ(r.duration, 0);  // negative taken as 0
    EXPECT_EQ(r.fileSize, 5000000000ll);
    EXPECT_EQ(r.width, 10);
    EXPECT_EQ(r.height, 20);
    EXPECT_EQ(r.serverHandle, 7u);
    EXPECT_EQ(r.genres, (QStringList{QStringLiteral("g1"), QStringLiteral("g2")}));
    EXPECT_EQ(r.mediaDate.toSecsSinceEpoch(), 86400);
    const ItemBuilder plain(3, "a}.b", {{1, 1, "http://h/a.jpg"}});
    EXPECT_EQ(convert(plain).at(0).id, QStringLiteral("a}.b"));
    EXPECT_FALSE(convert(plain).at(0).mediaDate.isValid());  // no date given: none, not 1970
}

// Receives a controller's events.
class Receiver : public QObject {
public:
    // The number of records in each file event, in the order of arrival.
    std::vector<std::size_t> batches;
    int finishes = 0;
    std::vector<QByteArray> servers;

protected:
    // Qt brings events with types of the program's own here. They are posted, so nothing is
    // counted until a test calls sendPostedEvents().
    void customEvent(QEvent* event) override
    {
        if (event->type() == kUPnPFileEventType) batches.push_back(static_cast<UPnPFileEvent*>(event)->records().size());
        if (event->type() == kBrowseEventType) ++finishes;
        if (event->type() == kServerEventType) servers.push_back(static_cast<ServerEvent*>(event)->record()->name);
    }
};

TEST_F(Conversion, PostsResultsInBatchesOfFiveThousand)
{
    std::vector<ItemBuilder> builders;
    builders.reserve(12001);
    std::vector<UPnPItemInfo> items;
    for (int i = 0; i < 12001; ++i) {
        builders.emplace_back(3, "i", std::vector<std::tuple<int, int, std::string>>{{1, 1, "http://h/a.jpg"}});
        // Copies the record but not what it points to: the resources and URLs stay in the
        // builders, which must live until the callbacks have returned.
        items.push_back(builders.back().item);
    }
    Receiver receiver;
    CUPnPControler controler(&receiver, MEDIA_ITEM_IMAGE);
    // 12001 is split into 5000, 5000 and 2001, a full 5000 stays one batch with no empty one
    // behind it, 5001 gives 5000 and 1, and 0 posts no batch.
    for (unsigned count : {12001u, 5000u, 5001u, 0u})
        CUPnPControler::BrowseCallback(0, 1, items.data(), count, 0, nullptr, &controler);
    CUPnPControler::BrowseCallback(-4, 1, items.data(), 10, 0, nullptr, &controler);  // failed: no items
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.batches, (std::vector<std::size_t>{5000, 5000, 2001, 5000, 5000, 1}));
}

TEST_F(Conversion, ABrowseTheAgentRefusesStillFinishes)
{
    Receiver receiver;
    CUPnPControler controler(&receiver, MEDIA_ITEM_IMAGE);  // the agent is not running
    // The return value 0 tells of the refusal, and the finish event comes all the same, so a
    // receiver waiting for the end is not left waiting.
    EXPECT_EQ(controler.Browse(reinterpret_cast<void*>(std::uintptr_t(3)), "0"), 0u);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.finishes, 1);
}

TEST_F(Conversion, ServerNamesAreCopiedBounded)
{
    Receiver receiver;
    CUPnPControler controler(&receiver, MEDIA_ITEM_IMAGE);
    UPnPDeviceInfo record;
    // Fills the handle with the same bytes, so the handle is set afterwards.
    std::memset(&record, 'a', sizeof(record));  // no terminator anywhere
    record.handle = 9;
    // The switch is static and so holds for every controller, which is why the test turns it on
    // again at its end.
    CUPnPControler::EnableServerEvents(true);
    CUPnPControler::ServerCallback(&record, 1, &controler);
    CUPnPControler::ServerCallback(nullptr, 0, &controler);
    // Takes effect when the callback is called, not on delivery: the two events posted before it
    // still arrive.
    CUPnPControler::EnableServerEvents(false);
    CUPnPControler::ServerCallback(&record, 1, &controler);  // events off: nothing posted
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(receiver.servers.size(), 2u);
    // The copy stops one byte short of the field, which leaves room for the terminator the record
    // lacks.
    EXPECT_EQ(receiver.servers[0].size(), int(sizeof(record.name)) - 1);
    // A null record is passed on as an event with an empty name.
    EXPECT_TRUE(receiver.servers[1].isEmpty());
    CUPnPControler::EnableServerEvents(true);
}

TEST(LocalFileName, StaysInItsFolderAndApartFromOtherItems)
{
    // Titles that would leave the folder, name the folder above, hold separators or control
    // characters, are far too long, start with a dot or are missing. Each must still give a usable
    // name.
    const QString hostile[] = {QStringLiteral("../../etc/passwd"), QStringLiteral(".."), QStringLiteral("a\\b/c"),
                               QStringLiteral("\u0001\u001f\u007f\u200e"), QString(1000, QLatin1Char('x')),
                               QStringLiteral(".hidden"), QString()};
    for (const QString& title : hostile) {
        UPnPFileInfo info;
        info.name = title;
        info.id = QStringLiteral("1");
        // The extension has to come from the path, "p.jpg"; the dots and slashes in the query must
        // not reach the name.
        info.url = QStringLiteral("http://h/p.jpg?../../x");
        const QString name = BackgroundDownloadFile::LocalFileName(info);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        EXPECT_FALSE(name.contains(QLatin1Char('\\')));
        EXPECT_FALSE(name.startsWith(QLatin1Char('.')));
        // The limit includes the extension, so a title of 1000 characters is shortened in front of
        // ".jpg" and the ending survives.
        EXPECT_LE(name.size(), 100);
        EXPECT_TRUE(name.endsWith(QLatin1String(".jpg")));
        for (const QChar c : name) EXPECT_NE(c.category(), QChar::Other_Control);
    }
    UPnPFileInfo first;
    first.name = QStringLiteral("Beach");
    first.id = QStringLiteral("1");
    first.url = QStringLiteral("http://h/1.jpg");
    // Keeps the title and changes id and URL, so the title alone cannot decide the name.
    UPnPFileInfo second = first;
    second.id = QStringLiteral("2");
    second.url = QStringLiteral("http://h/2.jpg");
    EXPECT_NE(BackgroundDownloadFile::LocalFileName(first), BackgroundDownloadFile::LocalFileName(second));
    // The same record gives the same name every time, so nothing random or counted may go into it.
    EXPECT_EQ(BackgroundDownloadFile::LocalFileName(first), BackgroundDownloadFile::LocalFileName(first));
}

}  // namespace
