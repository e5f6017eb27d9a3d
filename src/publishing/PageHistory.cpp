/*
 * Keeps a 1-based position into a list of opened pages. Open cuts off every entry after the
 * position before appending, while m_opened remembers every file ever opened, including dropped
 * ones.
 */
#include "publishing/PageHistory.h"

void PageHistory::Open(const QString& file, Kind kind)
{
    m_pages.resize(m_position);
    m_pages.append({file, kind});
    m_position = Count();
    m_opened.insert(file);
}

bool PageHistory::Back()
{
    if (!CanBack())
        return false;
    --m_position;
    return true;
}

bool PageHistory::Next()
{
    if (!CanNext())
        return false;
    ++m_position;
    return true;
}

void PageHistory::Home()
{
    if (!m_pages.isEmpty())
        m_position = 1;
}

PageHistory::Page PageHistory::Current() const
{
    return m_position > 0 ? m_pages[m_position - 1] : Page{};
}
