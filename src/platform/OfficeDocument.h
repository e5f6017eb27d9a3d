#pragma once

#include <QString>

#include <optional>

// Word (.doc) and RTF documents written from an HTML page by a headless LibreOffice, which our own
// Python-UNO script drives. The script runs as a child program (platform/ChildProgram.h): the
// windows go on meanwhile, the user may cancel it, and its whole process group is ended on a
// time-out or any failure, so no office is ever left running.
class OfficeDocument
{
public:
    enum class Format { Word97, Rtf };

    struct Request
    {
        QString html;                  // the page to convert
        QString wordTemplate;          // a Word template the document is based on, "" for none
        bool tableOfContents = false;  // inserted at the bookmark "TableofContent"
        Format format = Format::Rtf;
        QString target;  // replaced only once the new document is complete
    };

    struct Outcome
    {
        long number = 0;  // 0 done, else the error number to log
        QString reason;
        qint64 officeMs = 0;  // how long the script and its office ran
        // Links whose address the document cannot hold: left out, their text kept.
        int linksLeftOut = 0;
        bool Done() const { return number == 0; }
    };

    // Writes the document; the script, the office's profile and the folder each run saves into
    // live in `workFolder`. Nothing but the finished document ever reaches the target's folder.
    static Outcome Write(const Request& request, const QString& workFolder);

    // Time allowed for a page of `htmlBytes` bytes (and a template of `templateBytes`).
    static int TimeOutMs(qint64 htmlBytes, qint64 templateBytes = 0);
    // A shorter time-out for tests of a hanging office; std::nullopt restores the scaled one.
    static void SetTimeOutForTests(std::optional<int> milliseconds);

    static const QString kMissingOffice;
    static constexpr long kNoOffice = 429;
    static constexpr long kFailed = 5;
    static constexpr long kCancelled = 18;  // the user ended the office's run
};
