// Writes a file so that it appears complete or not at all: the bytes go to a new temporary file in
// the same folder (with the permissions a new file gets), which is renamed over the target when
// complete and removed on failure. A synced file's data reaches the disk before the rename.
#pragma once

#include <QFile>
#include <QString>

namespace Canvora {

class AtomicFile {
public:
    explicit AtomicFile(const QString& path, bool synced = false);
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open();
    bool write(const char* data, qint64 length);
    // Closes the temporary file and renames it to the target; false leaves the target as it was.
    bool commit();

private:
    QString m_path;
    QFile m_temporary;
    bool m_synced;
    bool m_failed = false;
};

}  // namespace Canvora
