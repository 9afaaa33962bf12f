/*
 * Replaces a file in one step by writing a hidden temporary beside it and renaming that over the
 * target. The calls go open, write as often as needed, then commit. The temporary's file name
 * doubles as the ownership mark: while it is set, the destructor deletes that file.
 */
#include "platform/imaging/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <cstdio>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcAtomicFile, "qz.imaging.file")

namespace Canvora {

AtomicFile::AtomicFile(const QString& path, bool synced) : m_path(path), m_synced(synced) {}

AtomicFile::~AtomicFile()
{
    if (m_temporary.fileName().isEmpty()) return;  // committed, or never created
    m_temporary.close();
    m_temporary.remove();
}

bool AtomicFile::open()
{
    const QFileInfo target(m_path);
    if (target.isDir() || !target.dir().exists()) return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The temporary lies in the target's own folder because a rename is atomic only within one
        // file system.
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(target.fileName())
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        m_temporary.setFileName(target.dir().filePath(name));
        // NewOnly creates the file (never an existing one) with the permissions of a new file.
        if (m_temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
        // Another random name is worth trying only while the folder exists and the failure was in
        // opening.
        if (m_temporary.error() != QFileDevice::OpenError || !target.dir().exists()) break;
    }
    qCDebug(lcAtomicFile) << "cannot create a file beside" << m_path << m_temporary.errorString();
    // Without this the destructor would try to remove a file this object never created.
    m_temporary.setFileName(QString());
    return false;
}

bool AtomicFile::write(const char* data, qint64 length)
{
    // One short write marks the whole file as failed, and commit then refuses it even if later
    // writes succeed.
    if (!m_temporary.isOpen() || m_temporary.write(data, length) != length) m_failed = true;
    return !m_failed;
}

bool AtomicFile::commit()
{
    if (!m_temporary.isOpen()) return false;
    // The flush hands Qt's buffer to the system first; fdatasync alone would miss those bytes.
    if (m_synced && (!m_temporary.flush() || ::fdatasync(m_temporary.handle()) != 0)) m_failed = true;
    m_temporary.close();
    // The error is tested after close, which writes out what is still buffered and can fail there.
    if (m_failed || m_temporary.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(m_temporary.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0) {
        qCDebug(lcAtomicFile) << "cannot write" << m_path;
        m_failed = true;
        return false;
    }
    m_temporary.setFileName(QString());
    return true;
}

}  // namespace Canvora
