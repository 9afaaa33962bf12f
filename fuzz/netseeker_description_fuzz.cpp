// A media server's device description as the agent meets it: the document read the way GUPnP's
// control point reads a description, the media server's device found in it and made a device proxy,
// then what the agent reads of it (its unique name, friendly name and content directory).
#include "platform/netseeker/server_answers.h"

#include <libgupnp/gupnp.h>
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kLocation[] = "http://192.0.2.7:8200/rootDesc.xml";
constexpr char kMediaServerType[] = "urn:schemas-upnp-org:device:MediaServer:";

xmlNode* Child(xmlNode* parent, const char* name)
{
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && !std::strcmp(reinterpret_cast<const char*>(child->name), name)) return child;
    return nullptr;
}

// The element's text (to be freed with xmlFree), or null.
xmlChar* Text(xmlNode* element)
{
    return element ? xmlNodeGetContent(element) : nullptr;
}

// The first media server among the device and its embedded devices, as the control point looks.
xmlNode* FindMediaServer(xmlNode* device)
{
    xmlChar* type = Text(Child(device, "deviceType"));
    const bool found = type && !std::strncmp(reinterpret_cast<const char*>(type), kMediaServerType, sizeof kMediaServerType - 1);
    xmlFree(type);
    if (found) return device;
    for (xmlNode* child = Child(Child(device, "deviceList"), "device"); child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            if (xmlNode* server = FindMediaServer(child)) return server;
    return nullptr;
}

// The context the proxies belong to, on loopback: nothing is sent, proxies only need one.
GUPnPContext* LoopbackContext()
{
    static GUPnPContext* const context = [] {
        GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
        GError* error = nullptr;
        GUPnPContext* made = gupnp_context_new_for_address(loopback, 0, GSSDP_UDA_VERSION_1_0, &error);
        g_object_unref(loopback);
        if (!made) g_error("no UPnP context on loopback: %s", error->message);
        return made;
    }();
    return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    xmlDoc* xml = xmlReadMemory(reinterpret_cast<const char*>(data), int(size), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!xml) return 0;
    GUPnPXMLDoc* doc = gupnp_xml_doc_new(xml);
    xmlNode* root = xmlDocGetRootElement(xml);
    if (xmlNode* element = root ? FindMediaServer(Child(root, "device")) : nullptr) {
        xmlChar* base = Text(Child(root, "URLBase"));
        GUri* urlBase = g_uri_parse(base ? reinterpret_cast<const char*>(base) : kLocation, G_URI_FLAGS_NONE, nullptr);
        if (!urlBase) urlBase = g_uri_parse(kLocation, G_URI_FLAGS_NONE, nullptr);
        xmlFree(base);
        xmlChar* udn = Text(Child(element, "UDN"));
        auto* device = GUPNP_DEVICE_INFO(g_object_new(GUPNP_TYPE_DEVICE_PROXY, "resource-factory",
                                                      gupnp_resource_factory_get_default(), "context",
                                                      LoopbackContext(), "location", kLocation,
                                                      "udn", udn, "url-base", urlBase, "document", doc, "element",
                                                      element, nullptr));
        xmlFree(udn);
        g_uri_unref(urlBase);
        if (gupnp_device_info_get_udn(device)) {
            const netseeker::ServerDescription described = netseeker::DescribeServer(device);
            if (described.directory) {
                // What a request to the directory is sent to.
                g_free(gupnp_service_info_get_control_url(GUPNP_SERVICE_INFO(described.directory)));
                g_object_unref(described.directory);
            }
        }
        g_object_unref(device);
    }
    g_object_unref(doc);
    return 0;
}
