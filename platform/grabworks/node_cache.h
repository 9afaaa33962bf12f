// The machine's V4L2 capture nodes as the classifier last read them. A node is read (opened and
// asked for its capabilities) when it is first seen, and again only when udev reports a change of
// it; a node udev reports removed is forgotten. Without udev the whole list is read again when it
// is older than a second. Any thread.
#pragma once

#include "platform/shutterbox/v4l2_nodes.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace grabworks {

struct NodeChange {
    QString devnode;
    bool removed = false;  // else added or changed
};

class NodeCache {
public:
    struct Sources {
        std::function<std::vector<QString>()> listNodes;  // the video node paths present now
        std::function<bool(const QString& path, shutterbox::V4l2Node& node)> readNode;
        // What udev reported since the last call; nothing at all when udev cannot be watched.
        std::function<std::optional<std::vector<NodeChange>>()> takeChanges;
    };
    explicit NodeCache(Sources sources);

    // The capture nodes now, in path order.
    std::vector<shutterbox::V4l2Node> nodes();

private:
    void readAll();
    void read(const QString& path);

    Sources m_sources;
    std::mutex m_mutex;
    std::map<QString, shutterbox::V4l2Node> m_nodes;  // capture nodes by path
    bool m_listed = false;
    QElapsedTimer m_listAge;
};

// The machine's nodes, watched through a udev monitor of video devices.
NodeCache::Sources SystemNodeSources();

}  // namespace grabworks
