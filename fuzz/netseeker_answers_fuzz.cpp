// A content directory's SOAP answer as the agent takes it in: the answer's arguments read out of the
// envelope (as GUPnP hands them over), then the agent's reading of a GetSearchCapabilities answer,
// or of a Browse or Search answer taken in as two pages of one browse and handed over as records.
#include "platform/netseeker/server_answers.h"

#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

xmlNode* FirstElement(xmlNode* node)
{
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE) return node;
    return nullptr;
}

bool Named(const xmlNode* node, const char* name)
{
    return node && !std::strcmp(reinterpret_cast<const char*>(node->name), name);
}

// The length test comes first, so a name shorter than the suffix never moves the compare pointer
// before the name's start.
bool EndsWith(const xmlNode* node, const char* suffix)
{
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(node->name)), tail = std::strlen(suffix);
    return length >= tail && !std::strcmp(reinterpret_cast<const char*>(node->name) + length - tail, suffix);
}

// Text without a leading number, the empty string included, counts as 0; "12abc" gives 12.
unsigned Count(const std::string& text)
{
    return unsigned(std::strtoul(text.c_str(), nullptr, 10));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    xmlDoc* xml = xmlReadMemory(reinterpret_cast<const char*>(data), int(size), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!xml) return 0;
    xmlNode* envelope = xmlDocGetRootElement(xml);
    // A wrong or missing element makes this chain null. Named accepts null, so the later steps
    // stay null too and no arguments are read.
    xmlNode* body = Named(envelope, "Envelope") ? FirstElement(envelope->children) : nullptr;
    xmlNode* answer = Named(body, "Body") ? FirstElement(body->children) : nullptr;
    std::map<std::string, std::string> arguments;
    // Stepping through FirstElement skips the whitespace text nodes between arguments.
    for (xmlNode* argument = answer ? FirstElement(answer->children) : nullptr; argument;
         argument = FirstElement(argument->next)) {
        xmlChar* text = xmlNodeGetContent(argument);
        // emplace keeps the first of several arguments with the same name. The map copies the
        // text, so the libxml2 string can be freed at once.
        arguments.emplace(reinterpret_cast<const char*>(argument->name), text ? reinterpret_cast<const char*>(text) : "");
        xmlFree(text);
    }
    if (answer && EndsWith(answer, "GetSearchCapabilitiesResponse")) {
        // An absent SearchCaps goes in as null, a present but empty one as an empty string.
        const auto caps = arguments.find("SearchCaps");
        (void)netseeker::SearchCapabilityBits(caps == arguments.end() ? nullptr : caps->second.c_str());
    } else if (answer && (EndsWith(answer, "BrowseResponse") || EndsWith(answer, "SearchResponse"))) {
        // operator[] adds an empty string for a missing argument, so its count below becomes 0.
        const QByteArray didl = QByteArray::fromStdString(arguments["Result"]);
        const unsigned returned = Count(arguments["NumberReturned"]), total = Count(arguments["TotalMatches"]);
        netseeker::BrowseProgress progress;
        netseeker::PageOutcome outcome = netseeker::PageOutcome::More;
        // Both pages carry the same items and counts, so the second meets the progress the first
        // left behind. Any outcome other than More ends the loop early.
        for (int page = 0; page < 2 && outcome == netseeker::PageOutcome::More; ++page) {
            ++progress.pages;
            outcome = netseeker::TakePage(progress, didl, returned, total);
        }
        // A failure on the second page also drops the items of the first.
        if (outcome == netseeker::PageOutcome::Failed) progress.items.clear();
        netseeker::ItemRecords records(progress.items);
        (void)records.count();
    }
    // Frees the whole tree, including the envelope, body and answer nodes, which only point into
    // it.
    xmlFreeDoc(xml);
    return 0;
}
