/*
 * Keeps the list of V4L2 capture nodes current without opening every device at each question. Each
 * call of nodes() first collects the pending udev events, then either lists everything anew or
 * rereads just the nodes the events name. SystemNodeSources ties the cache to the real device
 * functions and to a udev monitor, whose absence turns the cache to rereading by age.
 */
#include "platform/grabworks/node_cache.h"

#include <cstring>
#include <memory>

#include <libudev.h>

namespace grabworks {
namespace {

// Without udev the list is read again when older than this; the device layer asks many questions
// about the same devices in a row.
constexpr qint64 kListLifetimeMs = 1000;

// The video4linux events of udev, read without waiting.
class UdevVideoEvents {
public:
    // A monitor that cannot be filtered or started is dropped at once, so that take() reports udev
    // as unavailable instead of an endless absence of changes.
    UdevVideoEvents()
        : m_udev(udev_new())
    {
        if (m_udev) m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor && (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "video4linux", nullptr) < 0 ||
                          udev_monitor_enable_receiving(m_monitor) < 0)) {
            udev_monitor_unref(m_monitor);
            m_monitor = nullptr;
        }
    }
    ~UdevVideoEvents()
    {
        if (m_monitor) udev_monitor_unref(m_monitor);
        if (m_udev) udev_unref(m_udev);
    }
    UdevVideoEvents(const UdevVideoEvents&) = delete;
    UdevVideoEvents& operator=(const UdevVideoEvents&) = delete;

    // An empty list means that nothing changed and the cache still holds; nullopt means that
    // nobody is watching, so the cache must go by age.
    std::optional<std::vector<NodeChange>> take()
    {
        if (!m_monitor) return std::nullopt;
        std::vector<NodeChange> changes;
        while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
            const char* action = udev_device_get_action(device);
            const char* node = udev_device_get_devnode(device);
            // The action and path strings belong to the device, so they are used before its
            // reference is given back below.
            if (action && node) changes.push_back({QString::fromUtf8(node), std::strcmp(action, "remove") == 0});
            udev_device_unref(device);
        }
        return changes;
    }

private:
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};

}  // namespace

NodeCache::NodeCache(Sources sources)
    : m_sources(std::move(sources))
{
}

void NodeCache::read(const QString& path)
{
    shutterbox::V4l2Node node;
    // A node that cannot be read as a capture node gets no entry; nodes() has already erased the
    // old one by then.
    if (m_sources.readNode(path, node)) m_nodes[path] = node;
}

void NodeCache::readAll()
{
    m_nodes.clear();
    for (const QString& path : m_sources.listNodes()) read(path);
    m_listed = true;
    m_listAge.start();
}

std::vector<shutterbox::V4l2Node> NodeCache::nodes()
{
    // The lock covers the event source as well as the map, so two callers cannot split one batch
    // of events.
    std::lock_guard lock(m_mutex);
    // Events are taken before any listing: one that arrives during the listing stays queued for
    // the next call, where it costs at most a second read.
    const std::optional<std::vector<NodeChange>> changes = m_sources.takeChanges();
    if (!m_listed || (!changes && m_listAge.elapsed() > kListLifetimeMs)) {
        readAll();
    } else if (changes) {
        for (const NodeChange& change : *changes) {
            m_nodes.erase(change.devnode);
            if (!change.removed) read(change.devnode);
        }
    }
    std::vector<shutterbox::V4l2Node> nodes;
    for (const auto& [path, node] : m_nodes) nodes.push_back(node);
    return nodes;
}

NodeCache::Sources SystemNodeSources()
{
    // Watching starts before the first listing, so no change falls in between.
    auto events = std::make_shared<UdevVideoEvents>();
    // std::function needs a copyable callable and the watcher cannot be copied, so the lambda
    // shares ownership of it.
    return {&shutterbox::ListVideoNodePaths, &shutterbox::QueryVideoCaptureNode, [events] { return events->take(); }};
}

}  // namespace grabworks
