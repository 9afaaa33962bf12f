/*
 * Turns DIDL-Lite XML into ParsedItem values and lays plain C records over them for callbacks.
 * ParseDidlLite runs a DidlReader over the document in one forward pass, which cuts texts and
 * lists to the limits and appends one item per object. Dates, durations and resolutions go through
 * small parsers that answer malformed input with a fixed value or false, so a bad attribute does
 * not fail the document. ItemRecords comes last and copies no text: its records point into the
 * finished items and its own arrays.
 */
#include "platform/netseeker/didl_lite.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>

namespace netseeker {
namespace {

// The UTF-8 bytes of the text, cut to at most `limit` bytes without splitting a character.
QByteArray BoundedUtf8(QStringView text, int limit)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= limit) return bytes;
    // bytes[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx), the
    // cut lies inside a character and moves back to its lead byte: "abcé" has 5 bytes, and a limit
    // of 4 moves the cut to 3, leaving "abc".
    int end = limit;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
    bytes.truncate(end);
    return bytes;
}

// Matches by prefix, so a derived class such as object.item.videoItem.movie counts as video.
int MediaClassOf(QStringView upnpClass)
{
    if (upnpClass.startsWith(u"object.item.videoItem")) return 1;
    if (upnpClass.startsWith(u"object.item.audioItem")) return 2;
    if (upnpClass.startsWith(u"object.item.imageItem")) return 3;
    return 0;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
qint64 DaysFromCivil(int y, int m, int d)
{
    // Years run from March, so that a leap day comes last; January and February belong to the year
    // before. 1970-01-01 becomes year 1969: era 4, yoe 369, doy 306, doe 135080, and 584388 +
    // 135080 - 719468 = 0.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = int(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The local zone's offset from UTC at the local time (seconds), looked up once per hour of a day:
// a browse result's items mostly share their days.
int LocalOffset(const QDate& day, int hour)
{
    // One table per thread, so no lock is needed.
    thread_local QHash<qint64, int> offsets;
    const qint64 key = day.toJulianDay() * 24 + hour;
    auto it = offsets.constFind(key);
    if (it != offsets.constEnd()) return *it;
    if (offsets.size() > 4096) offsets.clear();
    const int offset = QDateTime(day, QTime(hour, 0), Qt::LocalTime).offsetFromUtc();
    offsets.insert(key, offset);
    return offset;
}

// The number in text[from, from + digits), or -1.
int Digits(QStringView text, int from, int digits)
{
    // Callers lean on this check: a result of 0 or more proves that the text reaches to from +
    // digits, so DateSeconds may index the separators before that point.
    if (from + digits > text.size()) return -1;
    int value = 0;
    for (int i = from; i < from + digits; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Seconds since 1970 of an ISO date ("2024-05-01", "2024-05-01T12:30:00[.fff]", with "Z", an offset
// or no zone, which is local time); 0 when it is none or lies outside the 32-bit range.
std::uint32_t DateSeconds(QStringView text)
{
    text = text.trimmed();
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), dayOfMonth = Digits(text, 8, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0 || text.size() < 10 || text[4] != u'-' || text[7] != u'-') return 0;
    const QDate day(year, month, dayOfMonth);
    if (!day.isValid()) return 0;
    int hour = 0, minute = 0, second = 0;
    int at = 10;
    if (at < text.size() && (text[at] == u'T' || text[at] == u' ')) {
        hour = Digits(text, at + 1, 2), minute = Digits(text, at + 4, 2), second = Digits(text, at + 7, 2);
        // Second 60, a leap second, passes and counts as the start of the next minute. The colons
        // are read last, once the digits have proved that the text is long enough.
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 ||
            text[at + 3] != u':' || text[at + 6] != u':')
            return 0;
        at += 9;
        while (at < text.size() && (text[at] == u'.' || text[at].isDigit())) ++at;
    }
    // Still the wall-clock reading; the zone is taken off below. 2024-05-01T12:30:00+02:00 gives
    // 19844 * 86400 + 45000 = 1714566600 here and 1714559400 after its 7200 seconds are
    // subtracted.
    qint64 seconds = DaysFromCivil(year, month, dayOfMonth) * 86400 + hour * 3600 + minute * 60 + second;
    if (at == text.size()) {
        seconds -= LocalOffset(day, hour);
    } else if (text[at] == u'Z' && at + 1 == text.size()) {
    } else if ((text[at] == u'+' || text[at] == u'-') && text.size() - at >= 3) {
        const int offsetHours = Digits(text, at + 1, 2);
        // The minutes may follow with or without a colon or be absent: "+02:00", "+0200" and "+02"
        // all mean 7200 seconds.
        const int minutesAt = at + (text.size() > at + 3 && text[at + 3] == u':' ? 4 : 3);
        const int offsetMinutes = minutesAt < text.size() ? Digits(text, minutesAt, 2) : 0;
        if (offsetHours < 0 || offsetMinutes < 0) return 0;
        const int offset = (offsetHours * 3600 + offsetMinutes * 60) * (text[at] == u'-' ? -1 : 1);
        seconds -= offset;
    } else {
        return 0;
    }
    // 0 stands for no date, so the epoch itself and anything earlier give 0 too; a date past 32
    // bits gives 0 instead of wrapping.
    return seconds > 0 && seconds <= 0xFFFFFFFFll ? std::uint32_t(seconds) : 0;
}

// On false the outputs stay untouched, so a resource keeps its initial 0 by 0.
bool ParseResolution(QStringView text, int& width, int& height)
{
    const int x = text.indexOf(u'x');
    if (x <= 0) return false;
    bool okW = false, okH = false;
    const int w = text.left(x).toInt(&okW);
    const int h = text.mid(x + 1).toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
}

// Keeps references to the items and limits, so both must outlive it. Unless the XML fails,
// readObject and readResource leave the reader on the end tag of the element they were entered on;
// the loops depend on that.
class DidlReader {
public:
    DidlReader(const QByteArray& document, std::vector<ParsedItem>& items, const DidlLimits& limits)
        : m_xml(document), m_items(items), m_limits(limits)
    {
    }

    bool read()
    {
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() != QXmlStreamReader::StartElement) continue;
            const QStringRef name = m_xml.name();
            const bool container = name == QLatin1String("container");
            if (!container && name != QLatin1String("item")) continue;
            // The count includes what the vector already held, so several documents read into one
            // vector share the limit. Objects beyond it are skipped but still parsed, so a later
            // XML fault still makes the result false.
            if (m_items.size() >= m_limits.maxItems) {
                m_xml.skipCurrentElement();
                continue;
            }
            readObject(container);
        }
        return !m_xml.hasError();
    }

private:
    QByteArray bounded(QStringView text) const { return BoundedUtf8(text, m_limits.textBytes); }

    void readObject(bool container)
    {
        ParsedItem item;
        item.container = container;
        item.id = bounded(m_xml.attributes().value(QLatin1String("id")));
        bool sawArtist = false;  // the first upnp:artist stands for the item, else the first dc:creator
        // Each branch must consume its child up to the end tag, or the next turn would take a
        // nested element for a child of the object. Objects nested in this one are skipped like
        // any unknown element.
        while (m_xml.readNextStartElement()) {
            const QStringRef name = m_xml.name();
            const QStringRef ns = m_xml.prefix();
            if (name == QLatin1String("res")) {
                readResource(item);
            } else if (name == QLatin1String("title") && ns == QLatin1String("dc")) {
                item.title = bounded(m_xml.readElementText());
            } else if (name == QLatin1String("class")) {
                const QString upnpClass = m_xml.readElementText();
                item.mediaClass = MediaClassOf(upnpClass);
            } else if (name == QLatin1String("date")) {
                item.date = DateSeconds(m_xml.readElementText());
            } else if (name == QLatin1String("artist")) {
                const QString artist = m_xml.readElementText();
                // Creator A, artist B, artist C gives B, wherever the creator stands among them.
                if (!sawArtist) item.artist = bounded(artist);
                sawArtist = true;
            } else if (name == QLatin1String("creator") && ns == QLatin1String("dc")) {
                const QString creator = m_xml.readElementText();
                if (!sawArtist && item.artist.isEmpty()) item.artist = bounded(creator);
            } else if (name == QLatin1String("genre")) {
                appendBounded(item.genres, m_xml.readElementText());
            } else if (name == QLatin1String("album")) {
                appendBounded(item.albums, m_xml.readElementText());
            } else {
                m_xml.skipCurrentElement();
            }
        }
        m_items.push_back(std::move(item));
    }

    // The caller has already read the text, so the reader is past the element even when the list
    // is full and the entry is dropped.
    void appendBounded(QByteArrayList& list, const QString& text)
    {
        if (list.size() < m_limits.listEntries) list.append(bounded(text));
    }

    void readResource(ParsedItem& item)
    {
        // Taken before the element's text is read, since that moves the reader on to another
        // token.
        const QXmlStreamAttributes attributes = m_xml.attributes();
        ParsedResource resource;
        resource.info = bounded(attributes.value(QLatin1String("protocolInfo")));
        bool ok = false;
        const qulonglong size = attributes.value(QLatin1String("size")).toULongLong(&ok);
        if (ok) resource.size = size;
        ParseResolution(attributes.value(QLatin1String("resolution")), resource.width, resource.height);
        resource.duration = DurationSeconds(attributes.value(QLatin1String("duration")));
        // Read even for a resource that the next line drops, because this brings the reader to the
        // end of the element.
        resource.url = bounded(m_xml.readElementText().trimmed());
        if (int(item.resources.size()) < m_limits.listEntries) item.resources.push_back(std::move(resource));
    }

    QXmlStreamReader m_xml;
    std::vector<ParsedItem>& m_items;
    const DidlLimits& m_limits;
};

}  // namespace

std::uint32_t IsoDateSeconds(QStringView text)
{
    return DateSeconds(text);
}

int DurationSeconds(QStringView text)
{
    // H+:MM:SS, then an optional fraction that is dropped.
    const int dot = text.indexOf(u'.');
    if (dot >= 0) text = text.left(dot);
    const int first = text.indexOf(u':');
    const int second = first < 0 ? -1 : text.indexOf(u':', first + 1);
    // "1:02:03.5" has its colons at 1 and 4 and gives 3723. A third colon would fall into the
    // seconds, whose conversion then fails.
    if (first <= 0 || second < 0) return -1;
    bool okH = false, okM = false, okS = false;
    const qint64 hours = text.left(first).toLongLong(&okH);
    const int minutes = text.mid(first + 1, second - first - 1).toInt(&okM);
    const int seconds = text.mid(second + 1).toInt(&okS);
    if (!okH || !okM || !okS || hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return -1;
    const qint64 total = hours * 3600 + minutes * 60 + seconds;
    return total > 0x7FFFFFFF ? -1 : int(total);
}

bool ParseDidlLite(const QByteArray& document, std::vector<ParsedItem>& items, const DidlLimits& limits)
{
    return DidlReader(document, items, limits).read();
}

ItemRecords::ItemRecords(const std::vector<ParsedItem>& items)
{
    m_items.resize(items.size());
    m_resources.resize(items.size());
    m_texts.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ParsedItem& item = items[i];
        UPnPItemInfo& record = m_items[i];
        record = {};
        // These pointers borrow the items' bytes. An empty text gives a pointer to an empty string
        // here, whereas an empty url or info below becomes null.
        record.id = item.id.constData();
        record.title = item.title.constData();
        record.artist = item.artist.constData();
        record.date = item.date;
        record.isContainer = item.container ? 1 : 0;
        record.mediaClass = item.mediaClass;

        // One array holds the genres, then the albums. Pointers into it are taken only after the
        // last push_back, since growth could move it; with 2 genres, albums starts at texts.data()
        // + 2.
        std::vector<const char*>& texts = m_texts[i];
        texts.reserve(item.genres.size() + item.albums.size());
        for (const QByteArray& genre : item.genres) texts.push_back(genre.constData());
        for (const QByteArray& album : item.albums) texts.push_back(album.constData());
        record.genreCount = std::uint32_t(item.genres.size());
        record.genres = item.genres.isEmpty() ? nullptr : texts.data();
        record.albumCount = std::uint32_t(item.albums.size());
        record.albums = item.albums.isEmpty() ? nullptr : texts.data() + item.genres.size();

        std::vector<UPnPResourceInfo>& resources = m_resources[i];
        // Sized in full before linking: next points to a neighbour in this vector, and later
        // growth would leave it dangling.
        resources.resize(item.resources.size());
        for (std::size_t r = 0; r < item.resources.size(); ++r) {
            const ParsedResource& parsed = item.resources[r];
            UPnPResourceInfo& resource = resources[r];
            resource = {};
            resource.size = parsed.size;
            resource.url = parsed.url.isEmpty() ? nullptr : parsed.url.constData();
            resource.info = parsed.info.isEmpty() ? nullptr : parsed.info.constData();
            resource.width = parsed.width;
            resource.height = parsed.height;
            resource.duration = parsed.duration;
            resource.next = r + 1 < item.resources.size() ? &resources[r + 1] : nullptr;
        }
        record.resources = resources.empty() ? nullptr : resources.data();
    }
}

}  // namespace netseeker
