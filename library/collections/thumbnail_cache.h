// The cached thumbnails of a photo-like item by size code (0 Mini .. 3 Large), made on first use so
// that items made on other threads (and many thousands of them) hold no pixmap, and the size asked
// for last (4: none yet).
#pragma once

#include <QPixmap>

#include <array>
#include <memory>

class ThumbnailCache {
public:
    static constexpr int kNone = 4;

    ThumbnailCache() = default;
    // Copies the pictures (shared) and the size asked for last.
    ThumbnailCache(const ThumbnailCache& other)
        : m_pixmaps(other.m_pixmaps ? std::make_unique<std::array<QPixmap, 4>>(*other.m_pixmaps) : nullptr),
          m_recent(other.m_recent)
    {
    }
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // The picture of the size, noted as asked for: the cached one, else what `load` gives, kept
    // when it is not null (a null one is asked for again next time).
    template <class Load>
    QPixmap get(int size, Load&& load)
    {
        m_recent = size;
        if (m_pixmaps && !(*m_pixmaps)[size].isNull()) return (*m_pixmaps)[size];
        const QPixmap pixmap = load();
        if (pixmap.isNull()) return {};
        if (!m_pixmaps) m_pixmaps = std::make_unique<std::array<QPixmap, 4>>();
        (*m_pixmaps)[size] = pixmap;
        return pixmap;
    }

    int recentSize() const { return m_recent; }
    // Drops the pictures; the size asked for last stays.
    void dropPictures() { m_pixmaps.reset(); }
    // Drops the pictures and forgets the size asked for last.
    void clear()
    {
        m_pixmaps.reset();
        m_recent = kNone;
    }

private:
    std::unique_ptr<std::array<QPixmap, 4>> m_pixmaps;
    int m_recent = kNone;
};

// The thumbnail of the size the item was asked for last, through its getters (Mini when none was
// asked for; null for a size code out of range).
template <class Item>
QPixmap RecentThumbnail(Item& item, int recentSize)
{
    switch (recentSize) {
    case 0:
    case ThumbnailCache::kNone: return item.getPixmapMini();
    case 1: return item.getPixmapSmall();
    case 2: return item.getPixmapMedium();
    case 3: return item.getPixmapLarge();
    default: return {};
    }
}
