#pragma once

#include <QString>
#include <QStringList>

// The pages a history window has opened, in browsing order, and the one shown. Positions count
// from 1; an empty list is at position 0. A page opened after going back goes in directly after
// the one shown, and the pages that followed stay behind it.
class HistoryPageList
{
public:
    int Count() const { return static_cast<int>(m_pages.size()); }
    int Position() const { return m_position; }
    QString Page(int position) const;
    QString Current() const { return Page(m_position); }

    // Inserts the page after the one shown and shows it: the first page of an empty list is at 1.
    void Insert(const QString& path);
    // Each moves the position and gives the page now shown; at either end the position stays.
    QString Back();
    QString Next();
    QString Home();

    bool BackEnabled() const { return m_position > 1; }
    bool NextEnabled() const { return m_position < Count(); }

private:
    QStringList m_pages;
    int m_position = 0;
};
