/*
 * Insert uses the 1-based position as a 0-based index, so the page lands after the one shown: A,
 * B, C at position 1 with D inserted becomes A, D, B, C at position 2.
 */
#include "reports/HistoryPageList.h"

QString HistoryPageList::Page(int position) const
{
    return position >= 1 && position <= Count() ? m_pages.at(position - 1) : QString();
}

void HistoryPageList::Insert(const QString& path)
{
    m_pages.insert(m_position, path);
    ++m_position;
}

QString HistoryPageList::Back()
{
    if (BackEnabled())
        --m_position;
    return Current();
}

QString HistoryPageList::Next()
{
    if (NextEnabled())
        ++m_position;
    return Current();
}

QString HistoryPageList::Home()
{
    m_position = Count() > 0 ? 1 : 0;
    return Current();
}
