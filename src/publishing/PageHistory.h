#pragma once

#include <QList>
#include <QSet>
#include <QString>

// The pages a preview window has opened, moved through as a web browser does: opening a page after
// Back drops the pages ahead and makes the new one the last. Each entry keeps what kind of page it
// is, which decides the print header and footer. Positions are 1-based.
class PageHistory
{
public:
    enum class Kind { TestPlan, SubTest, Procedure };

    struct Page
    {
        QString file;
        Kind kind = Kind::TestPlan;
        bool operator==(const Page&) const = default;
    };

    // A page opened by the user (or the first page): the last entry, and the position.
    void Open(const QString& file, Kind kind);
    // One step back or forward; false (nothing moved) at either end.
    bool Back();
    bool Next();
    // The first page again; the list stays.
    void Home();

    bool CanBack() const { return m_position > 1; }
    bool CanNext() const { return m_position < Count(); }
    int Position() const { return m_position; }
    int Count() const { return static_cast<int>(m_pages.size()); }
    const QList<Page>& Pages() const { return m_pages; }
    // The page at the position; an empty file before the first Open.
    Page Current() const;

    // True when the page was opened before in this window, also when a later Open dropped it:
    // such a page is not written again.
    bool FindInHistory(const QString& file) const { return m_opened.contains(file); }

private:
    QList<Page> m_pages;
    QSet<QString> m_opened;
    int m_position = 0;
};
