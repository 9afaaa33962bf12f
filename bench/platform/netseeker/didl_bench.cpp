// Reading a browse result of 12,000 DIDL-Lite items into the agent's records, against the XML
// library's own streaming reader (xmllint --stream) over the same document, run as a program.
#include "platform/netseeker/didl_lite.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

namespace {

// Both sides read the same text, built in memory by a stream writer on first use and kept for the
// life of the process. Our side parses it into a fresh vector on each pass and then builds the
// records from that vector. The reference side writes it to a temporary file before its loop, then
// launches xmllint on that file on each pass, so process start and exit count towards its time.
QByteArray Document(int items)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("DIDL-Lite"));
    // Element names below carry their prefixes as plain text, so the prefixes must be bound here
    // by hand; without these attributes dc: and upnp: would be undeclared.
    w.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/"));
    w.writeAttribute(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    w.writeAttribute(QStringLiteral("xmlns:upnp"), QStringLiteral("urn:schemas-upnp-org:metadata-1-0/upnp/"));
    for (int i = 0; i < items; ++i) {
        w.writeStartElement(QStringLiteral("item"));
        // Only %1 is replaced and "$1" is literal text: item 5 gets the id "64$1$5".
        w.writeAttribute(QStringLiteral("id"), QStringLiteral("64$1$%1").arg(i));
        w.writeAttribute(QStringLiteral("parentID"), QStringLiteral("64$1"));
        w.writeAttribute(QStringLiteral("restricted"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("dc:title"), QStringLiteral("Holiday picture number %1").arg(i));
        w.writeTextElement(QStringLiteral("upnp:class"), QStringLiteral("object.item.imageItem.photo"));
        w.writeTextElement(QStringLiteral("dc:date"), QStringLiteral("2024-05-01T12:30:00"));
        w.writeTextElement(QStringLiteral("upnp:artist"), QStringLiteral("Somebody"));
        w.writeTextElement(QStringLiteral("upnp:album"), QStringLiteral("Summer"));
        w.writeStartElement(QStringLiteral("res"));
        w.writeAttribute(QStringLiteral("size"), QStringLiteral("2483921"));
        w.writeAttribute(QStringLiteral("resolution"), QStringLiteral("4000x3000"));
        w.writeAttribute(QStringLiteral("protocolInfo"), QStringLiteral("http-get:*:image/jpeg:DLNA.ORG_PN=JPEG_LRG"));
        w.writeCharacters(QStringLiteral("http://192.168.1.20:8200/MediaItems/%1.jpg").arg(i));
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    return xml;
}

const QByteArray& TheDocument()
{
    static const QByteArray document = Document(12000);
    return document;
}

void BM_Didl_ours(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<netseeker::ParsedItem> items;
        netseeker::ParseDidlLite(TheDocument(), items);
        netseeker::ItemRecords records(items);
        // Must match the count passed in TheDocument(), so that a parse that drops items is not
        // reported as a fast one.
        if (records.count() != 12000) state.SkipWithError("items lost");
        benchmark::DoNotOptimize(records.data());
    }
}

void BM_Didl_reference(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("result.xml")));
    file.open(QIODevice::WriteOnly);
    file.write(TheDocument());
    // Closing flushes QFile's buffer; otherwise xmllint could read a truncated document.
    file.close();
    for (auto _ : state) {
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), file.fileName()});
        if (!xmllint.waitForFinished(60000) || xmllint.exitCode() != 0) state.SkipWithError("xmllint failed");
    }
}

}  // namespace

// Wall time is needed because xmllint's work happens in a child process, outside this thread's CPU
// time.
BENCHMARK(BM_Didl_ours)->Name("didl_12000/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Didl_reference)->Name("didl_12000/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
