/*
 * Builds the keys that view items are ordered by and compares them. A SortKeySource read from an
 * item goes straight into CachedSortKey::refresh, which keeps its numbers and collates its text;
 * goesBefore then works on cached keys alone, so a changed item needs a refresh before the next
 * ordering.
 */
#include "library/collections/view_sort_key.h"

#include <QCollator>

#include <limits>

namespace {

// One collator per thread, in the locale in force when the thread first collates: a collator
// is not to be shared between threads.
const QCollator& UserCollator()
{
    thread_local const QCollator collator;
    return collator;
}

template <class T>
int ThreeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

SortKeySource SortKeySource::Missing()
{
    SortKeySource key;
    key.missing = true;
    return key;
}

SortKeySource SortKeySource::Number(qint64 value)
{
    SortKeySource key;
    key.number = value;
    return key;
}

SortKeySource SortKeySource::Date(const QDateTime& value)
{
    return Number(value.isValid() ? value.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
}

SortKeySource SortKeySource::Text(const QString& field)
{
    SortKeySource key;
    key.textField = &field;
    return key;
}

SortKeySource SortKeySource::OwnedText(QString value)
{
    SortKeySource key;
    key.ownedText = std::move(value);
    return key;
}

void CachedSortKey::refresh(const SortKeySource& source)
{
    m_missing = source.missing;
    m_group = source.group;
    m_number = source.number;
    const QString& text = source.text();
    if (text.isEmpty()) {
        m_text.clear();
        m_collated.reset();
        return;
    }
    // A text still shared with the one collated last is that text: a change would have detached it.
    if (!m_collated.isEmpty() && text.isSharedWith(m_text)) return;
    const bool sameText = !m_collated.isEmpty() && text == m_text;
    // Taken even when the content is equal, so that the next refresh can stop at the cheap sharing
    // test above.
    m_text = text;
    if (sameText) return;
    m_collated = UserCollator().sortKey(m_text);
}

int CachedSortKey::compare(const CachedSortKey& a, const CachedSortKey& b)
{
    if (const int byGroup = ThreeWay(a.m_group, b.m_group)) return byGroup;
    if (const int byNumber = ThreeWay(a.m_number, b.m_number)) return byNumber;
    // An empty text has no collation key to compare: it counts as 0 against 1 and comes first, and
    // two empty texts tie.
    if (a.m_collated.isEmpty() || b.m_collated.isEmpty())
        return ThreeWay(!a.m_collated.isEmpty(), !b.m_collated.isEmpty());
    return a.m_collated.compare(b.m_collated);
}

bool CachedSortKey::goesBefore(const CachedSortKey& a, const CachedSortKey& b, Qt::SortOrder order)
{
    // Decided before the order is looked at, so descending does not bring missing items to the
    // front. Two missing items give false both ways, as a strict weak order requires.
    if (a.m_missing || b.m_missing) return !a.m_missing;
    const int c = compare(a, b);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
}
