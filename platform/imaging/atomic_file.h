// Writes a file so that it appears complete or not at all: the bytes go to a new temporary file in
// the same folder (with the permissions a new file gets), whose data is synced to the disk before it
// is renamed over the target; on failure it is removed.
#pragma once

#include <QFile>
#include <QString>

namespace Canvora {

class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open();
    bool write(const char* data, qint64 length);
    // Syncs and closes the temporary file and renames it to the target; false leaves the target as it was.
    bool commit();

private:
    QString m_path;
    QFile m_temporary;
    bool m_failed = false;
};

}  // namespace Canvora
