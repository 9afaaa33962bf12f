// What one item of a sorted view is ordered by, kept beside the item so that an ordering reads no
// item twice and collates no text twice. Texts compare in the user's collation through collation
// keys, made once per text and made again only when the text changes.
#pragma once

#include <QCollatorSortKey>
#include <QDateTime>
#include <QString>
#include <Qt>

#include <optional>

// The key of one item under one sort type, as read from the item: a rank of its own kind first
// (group), then a number (dates as milliseconds), then a text. Fields a sort type does not use stay
// at their defaults, so two items without any key compare equal.
struct SortKeySource {
    bool missing = false;  // no item behind the view item: it goes after every item in both directions
    int group = 0;
    qint64 number = 0;
    QString text;

    static SortKeySource Missing();
    static SortKeySource Number(qint64 value);
    // A null or invalid date goes before every valid one.
    static SortKeySource Date(const QDateTime& value);
    static SortKeySource Text(const QString& value);
};

class CachedSortKey {
public:
    // Takes the item's current key; the collation key of an unchanged text is kept.
    void refresh(SortKeySource source);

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
    std::optional<QCollatorSortKey> m_collated;  // empty for an empty text
};
