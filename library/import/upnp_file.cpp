/*
 * Copies, decodes and frees the media items that a collection shares with its views. m_lock guards
 * the decoded thumbnail and copying, while the holder count is atomic and needs no lock. An item
 * from makeShared starts with one holder and is deleted by the letGo that drops the last.
 */
#include "library/import/upnp_file.h"

QVXUPnPFile::QVXUPnPFile(const QVXUPnPFile& other) : ISlideShowFile()
{
    *this = other;
}

QVXUPnPFile& QVXUPnPFile::operator=(const QVXUPnPFile& other)
{
    // Also keeps the lock below from taking the same mutex twice.
    if (&other == this) return *this;
    // Both locks, in one order whatever the direction of the copy.
    std::scoped_lock lock(m_lock, const_cast<QVXUPnPFile&>(other).m_lock);
    info = other.info;
    thumbnailBytes = other.thumbnailBytes;
    m_thumbnail = other.m_thumbnail;
    return *this;
}

QPixmap QVXUPnPFile::getPixmapSmall()
{
    std::lock_guard lock(m_lock);
    // Decodes again on demand after saveMemory has dropped the pixmap.
    if (m_thumbnail.isNull() && !thumbnailBytes.isEmpty()) m_thumbnail.loadFromData(thumbnailBytes, "BMP");
    return m_thumbnail;
}

void QVXUPnPFile::setThumbnail(const QPixmap& thumbnail)
{
    std::lock_guard lock(m_lock);
    m_thumbnail = thumbnail;
}

void QVXUPnPFile::saveMemory()
{
    std::lock_guard lock(m_lock);
    m_thumbnail = QPixmap();
}

int QVXUPnPFile::IsSameFile(const QVXUPnPFile* other) const
{
    if (!other) return 0;
    return info.url == other->info.url || SameItem(other->info);
}

QVXUPnPFile* QVXUPnPFile::makeShared(const QVXUPnPFile& from)
{
    auto* item = new QVXUPnPFile(from);
    item->m_freedByHolders = true;
    item->m_holders = 1;
    return item;
}

void QVXUPnPFile::hold()
{
    m_holders.fetch_add(1, std::memory_order_relaxed);
}

void QVXUPnPFile::letGo()
{
    if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1 && m_freedByHolders) delete this;
}
