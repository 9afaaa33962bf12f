// What one item of a sorted view is ordered by, kept beside the item so that an ordering reads no
// item twice and collates no text twice. Texts compare in the user's collation through collation
// keys, made once per text and made again only when the text changes.
#pragma once

#include <QCollatorSortKey>
#include <QDateTime>
#include <QString>
#include <Qt>


// The key of one item under one sort type, as read from the item: a rank of its own kind first
// (group), then a number (dates as milliseconds), then a text. Fields a sort type does not use stay
// at their defaults, so two items without any key compare equal. A source is read at once, while
// the item it was read from stays as it is: a text field is referred to, not copied.
struct SortKeySource {
    bool missing = false;  // no item behind the view item: it goes after every item in both directions
    int group = 0;
    qint64 number = 0;

    static SortKeySource Missing();
    static SortKeySource Number(qint64 value);
    // A null or invalid date goes before every valid one.
    static SortKeySource Date(const QDateTime& value);
    // A field of the item.
    static SortKeySource Text(const QString& field);
    static SortKeySource Text(QString&&) = delete;
    // A text made for the occasion.
    static SortKeySource OwnedText(QString value);

    const QString& text() const { return textField ? *textField : ownedText; }

private:
    const QString* textField = nullptr;
    QString ownedText;
};

// A collation key that moves without touching its reference count, so that sorting moves keys
// freely; empty until a key is assigned.
class MovableCollatorKey : public QCollatorSortKey {
public:
    MovableCollatorKey() : QCollatorSortKey(nullptr) {}
    MovableCollatorKey(const MovableCollatorKey&) = default;
    MovableCollatorKey(MovableCollatorKey&& other) noexcept : QCollatorSortKey(nullptr) { swap(other); }
    MovableCollatorKey& operator=(const MovableCollatorKey&) = default;
    MovableCollatorKey& operator=(MovableCollatorKey&& other) noexcept
    {
        swap(other);
        return *this;
    }
    MovableCollatorKey& operator=(QCollatorSortKey&& key) noexcept
    {
        swap(key);
        return *this;
    }

    bool isEmpty() const { return !d; }
    void reset() { MovableCollatorKey().swap(*this); }
};

class CachedSortKey {
public:
    // Takes the item's current key; the collation key of an unchanged text is kept.
    void refresh(const SortKeySource& source);

    // Whether `a` goes before `b` in `order` (Qt::AscendingOrder, any other value descending):
    // a strict weak order in which equal keys are unordered and missing items go last.
    static bool goesBefore(const CachedSortKey& a, const CachedSortKey& b, Qt::SortOrder order);

private:
    // <0, 0 or >0 by group, number and text, ascending.
    static int compare(const CachedSortKey& a, const CachedSortKey& b);

    bool m_missing = false;
    int m_group = 0;
    qint64 m_number = 0;
    QString m_text;
    MovableCollatorKey m_collated;  // empty for an empty text
};
