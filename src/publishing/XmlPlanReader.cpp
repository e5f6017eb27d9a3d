/*
 * Turns an exchange file's bytes into an XmlPlan::Plan in one forward pass, and refuses the whole
 * file at the first bad value. Cursor wraps QXmlStreamReader: it refuses document type
 * declarations, malformed XML and nesting past kMaxDepth, and it hands each child element to a
 * callback that must consume that element. PlanBuilder uses it to walk the root, configuration,
 * history rows, sub-tests and procedures, converting and bounding each value as it is read. A
 * refusal is a Refusal exception that can be thrown from anywhere in the walk and is caught only
 * in ReadData, which turns it into nullopt plus the error text. Warnings and judged descriptions
 * collect in the builder and move into the plan once the document has been read to its end.
 */
#include "publishing/XmlPlanReader.h"

#include "platform/CssSanitizer.h"
#include "platform/HtmlDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <limits>

namespace {

// Thrown with the full reason at the first failed check. ReadData returns the plan only when Root
// finishes without a throw, so a partly built plan is never handed out.
struct Refusal
{
    QString reason;
};

// A name or value as a reason shows it: short and on one line, whatever the file holds.
QString Shown(const QString& text)
{
    // simplified() folds every run of whitespace, newlines included, into one space and trims both
    // ends. A line over 40 characters keeps its first 40 and gains "...", so a 1000-character name
    // shows as 43 characters.
    const QString line = text.simplified();
    return line.size() > 40 ? line.left(40) + QStringLiteral("...") : line;
}

// Used where a reason quotes the value the file held, as in "x" is not an order from 1 to
// 2147483647.
QString Quoted(const QString& text)
{
    return QLatin1Char('"') + Shown(text) + QLatin1Char('"');
}

// Counts code points rather than UTF-16 units: a low surrogate right after a high one is the
// second half of one character and is not counted. For "a" followed by one emoji, size() is 3 and
// the count is 2, so a limit of 50 admits 50 emoji even though they take 100 units.
qsizetype Characters(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

// Walks the document one element at a time, keeping the elements open, skipped ones included, so
// that no input makes the walk deeper than kMaxDepth.
class Cursor
{
public:
    explicit Cursor(const QByteArray& data) : m_xml(data) {}

    [[noreturn]] void Refuse(const QString& element, int line, const QString& what) const
    {
        throw Refusal{QStringLiteral("%1 at line %2: %3").arg(Shown(element)).arg(line).arg(what)};
    }

    // Moves onto the root element.
    void EnterRoot()
    {
        // Passes over the XML declaration, comments and whitespace before the root, and each of
        // these still goes through Next's checks. Reaching the end of the document before any
        // start element means the file has no root.
        for (QXmlStreamReader::TokenType token = Next(); token != QXmlStreamReader::StartElement; token = Next()) {
            if (token == QXmlStreamReader::EndDocument)
                Refuse(QStringLiteral("document"), Line(), QStringLiteral("no root element"));
        }
    }

    // Reads the rest of the document after the root: it must be well-formed too.
    void Finish()
    {
        // Every token after the root still passes through Next, so malformed content or a DOCTYPE
        // after the root refuses the file even though the plan is already built.
        while (Next() != QXmlStreamReader::EndDocument) {
        }
    }

    // The qualified name, prefix included, so an element written as "x:name" never matches the
    // plain names the builder compares against.
    QString Name() const { return m_xml.qualifiedName().toString(); }
    int Line() const { return int(m_xml.lineNumber()); }

    // Calls `child(name, line)` for each child element of the current one, in document order;
    // `child` consumes it with Text, Skip or a nested Children.
    template <class F>
    void Children(F child)
    {
        // Each pass reads one token. The first EndElement met closes the current element, and that
        // holds only because `child` consumed every child started here, end tag included.
        // Character data, comments and processing instructions between children are passed over.
        for (;;) {
            const QXmlStreamReader::TokenType token = Inside();
            if (token == QXmlStreamReader::EndElement)
                return;
            if (token == QXmlStreamReader::StartElement)
                child(Name(), Line());
        }
    }

    // The current element's text, its descendants' included.
    QString Text()
    {
        QString text;
        // open counts the current element plus any started inside it, and the loop stops at the
        // EndElement that brings it to 0. For <name>a<b>b</b>c</name> the text is "abc". CDATA
        // sections arrive as Characters too, so their content is taken literally.
        for (int open = 1; open > 0;) {
            const QXmlStreamReader::TokenType token = Inside();
            if (token == QXmlStreamReader::Characters)
                text += m_xml.text();
            else if (token == QXmlStreamReader::StartElement)
                ++open;
            else if (token == QXmlStreamReader::EndElement)
                --open;
        }
        return text;
    }

    void Skip()
    {
        // The recursion follows element depth, which Next bounds at kMaxDepth, so skipping a
        // deeply nested subtree cannot run the stack out.
        Children([this](const QString&, int) { Skip(); });
    }

private:
    // The next token inside an element, whose end must still come.
    QXmlStreamReader::TokenType Inside()
    {
        // Used for every read inside an element, so a document that ends before the current
        // element's end tag gives a reason here.
        const QXmlStreamReader::TokenType token = Next();
        if (token == QXmlStreamReader::EndDocument)
            Refuse(QStringLiteral("document"), Line(), QStringLiteral("ends inside an element"));
        return token;
    }

    QXmlStreamReader::TokenType Next()
    {
        // Every token of the walk passes through here, which makes this the one place for the
        // checks that hold across the whole document.
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        // Refusing the declaration itself means no entity it declares can ever be expanded.
        if (token == QXmlStreamReader::DTD)
            Refuse(QStringLiteral("DOCTYPE"), Line(), QStringLiteral("a document type declaration is not accepted"));
        if (token == QXmlStreamReader::StartElement) {
            // Checked before the name is pushed: with kMaxDepth at 32, the 32nd nested element is
            // accepted and a 33rd start tag inside it is refused.
            if (m_open.size() == XmlPlanReader::kMaxDepth)
                Refuse(Name(), Line(), QStringLiteral("elements nested deeper than %1").arg(XmlPlanReader::kMaxDepth));
            m_open.append(Name());
        }
        if (token == QXmlStreamReader::EndElement)
            m_open.removeLast();  // the parser pairs every end with its start
        // Checked after the push and pop, so an error found on any token names the innermost
        // element still open.
        if (token == QXmlStreamReader::Invalid || m_xml.hasError()) {
            // The parser names no element: the innermost one open is the place.
            const QString element = m_open.isEmpty() ? QStringLiteral("document") : m_open.last();
            throw Refusal{QStringLiteral("%1 at line %2, column %3: %4")
                              .arg(Shown(element))
                              .arg(m_xml.lineNumber())
                              .arg(m_xml.columnNumber())
                              .arg(m_xml.errorString())};
        }
        return token;
    }

    QXmlStreamReader m_xml;
    QStringList m_open;  // the names of the elements open, outermost first
};

// Builds the plan from the elements, checking each value as it is read.
class PlanBuilder
{
public:
    // Keeps references: the cursor and the judge must outlive the builder, as they do in ReadData,
    // where all three live in one scope.
    PlanBuilder(Cursor& cursor, SharedParseBudget* budget, const XmlPlanReader::Judge& judge)
        : m_cursor(cursor), m_budget(budget), m_judge(judge)
    {
    }

    XmlPlan::Plan Root()
    {
        XmlPlan::Plan plan;
        m_cursor.EnterRoot();
        const QString root = m_cursor.Name();
        const int rootLine = m_cursor.Line();
        QSet<QString> seen;
        bool hasConfiguration = false;
        QSet<QDate> historyDays;
        // History rows and top-level sub-tests are tested before Once, so every one of them is
        // read. For every other name only the first occurrence counts, and later ones are skipped
        // unread whatever they hold.
        m_cursor.Children([&](const QString& name, int line) {
            if (name == QLatin1String("history")) {
                ReadHistory(plan, historyDays, line);
            } else if (name == QLatin1String("subtest1")) {
                plan.subTests.append(ReadSubTest(1, line));
            } else if (!Once(seen, name)) {
                m_cursor.Skip();
            } else if (name == QLatin1String("id")) {
                // The plan's id is only checked as a whole number from 1 to the int maximum. Its
                // value is not kept, since Store gives the plan a new id.
                Id(name, line);
            } else if (name == QLatin1String("name")) {
                plan.name = Bounded(name, line, XmlPlanReader::kMaxNameLength);
            } else if (name == QLatin1String("title")) {
                plan.title = Bounded(name, line, XmlPlanReader::kMaxNameLength);
            } else if (name == QLatin1String("CSS")) {
                plan.css = m_cursor.Text();
                // It would end the STYLE element of every page it is put in.
                if (XmlPlanReader::EndsStyleElement(*plan.css))
                    m_cursor.Refuse(name, line, QStringLiteral("the style sheet holds \"</style\""));
                // Every page would carry a copy.
                if (CssSanitizer::StyleSheetTooLong(*plan.css))
                    m_cursor.Refuse(name, line,
                                    QStringLiteral("the style sheet is longer than %1 characters")
                                        .arg(CssSanitizer::kMaxStyleSheetLength));
            } else if (name == QLatin1String("configuration")) {
                // Needed because plan.configuration is a plain value, not an optional, so its
                // presence cannot be read from the plan afterwards. A configuration without an id
                // is refused inside ReadConfiguration.
                hasConfiguration = true;
                plan.configuration = ReadConfiguration(line);
            } else if (name == QLatin1String("description")) {
                plan.description = Description(name, line);
            } else {
                m_cursor.Skip();
            }
        });
        if (!hasConfiguration)
            m_cursor.Refuse(root, rootLine, QStringLiteral("no configuration"));
        if (!plan.description)
            Warn(root, rootLine, QStringLiteral("no description; the test plan keeps none"));
        // The rest of the document is read before the plan is handed out, so malformed content
        // after the root refuses the file. The warnings keep document order.
        m_cursor.Finish();
        plan.warnings = m_warnings;
        plan.judged = std::move(m_judged);
        return plan;
    }

private:
    // True only the first time a name is met in one element. Each element has its own set, so a
    // name under the root and a name under a sub-test do not collide.
    static bool Once(QSet<QString>& seen, const QString& name)
    {
        if (seen.contains(name))
            return false;
        seen.insert(name);
        return true;
    }

    // Unlike Refuse, the element name is written unshortened; every caller passes a fixed name.
    void Warn(const QString& element, int line, const QString& what)
    {
        m_warnings.append(QStringLiteral("%1 at line %2: %3").arg(element).arg(line).arg(what));
    }

    // The text is measured with Characters and kept untrimmed, so blanks around a name count
    // toward the limit.
    QString Bounded(const QString& name, int line, int limit)
    {
        const QString text = m_cursor.Text();
        if (Characters(text) > limit)
            m_cursor.Refuse(name, line, QStringLiteral("longer than %1 characters").arg(limit));
        return text;
    }

    // With low 1 and high 2147483647, " 12 " gives 12, while "0", "1.5" and "3000000000" are
    // refused with the quoted text. The parse is 64-bit, so a value beyond int fails the range
    // check instead of wrapping.
    qint64 Whole(const QString& name, int line, qint64 low, qint64 high, const QString& kind)
    {
        const QString text = m_cursor.Text();
        const std::optional<qint64> value = XmlPlanReader::ParseWhole(text);
        if (!value || *value < low || *value > high)
            m_cursor.Refuse(name, line,
                            QStringLiteral("%1 is not %2 from %3 to %4").arg(Quoted(text), kind).arg(low).arg(high));
        return *value;
    }

    // Rewrites the number in plain decimal form, so "+007" and "7" both give the id "7".
    QString Id(const QString& name, int line)
    {
        return QString::number(Whole(name, line, 1, std::numeric_limits<int>::max(), QStringLiteral("an id")));
    }

    // Orders start at 1. The cast to int cannot narrow, because the range ends at the int maximum.
    int Order(const QString& name, int line)
    {
        return int(Whole(name, line, 1, std::numeric_limits<int>::max(), QStringLiteral("an order")));
    }

    // ParseDecimal already turns down infinity and NaN, so only the sign is checked here; "2,5"
    // reads as 2.5.
    double NonNegative(const QString& name, int line)
    {
        const QString text = m_cursor.Text();
        const std::optional<double> value = XmlPlanReader::ParseDecimal(text);
        if (!value || *value < 0)
            m_cursor.Refuse(name, line, QStringLiteral("%1 is not a finite number of 0 or more").arg(Quoted(text)));
        return *value;
    }

    QDate Date(const QString& name, int line, bool unplayedAllowed)
    {
        const QString text = m_cursor.Text();
        // The match is exact after trimming, so " Unplayed " gives a null date, which the caller
        // stores as present but null, while "unplayed" goes on to ParseDate and is refused.
        if (unplayedAllowed && text.trimmed() == XmlPlanReader::Unplayed())
            return {};
        const std::optional<QDate> date = XmlPlanReader::ParseDate(text);
        if (!date)
            m_cursor.Refuse(name, line, QStringLiteral("%1 is not a date").arg(Quoted(text)));
        return *date;
    }

    XmlPlan::Configuration ReadConfiguration(int line)
    {
        XmlPlan::Configuration configuration;
        QSet<QString> seen;
        m_cursor.Children([&](const QString& name, int childLine) {
            if (!Once(seen, name))
                m_cursor.Skip();
            else if (name == QLatin1String("id"))
                configuration.id = Id(name, childLine);
            else if (name == QLatin1String("name"))
                configuration.name = Bounded(name, childLine, XmlPlanReader::kMaxNameLength);
            else if (name == QLatin1String("title"))
                configuration.title = Bounded(name, childLine, XmlPlanReader::kMaxNameLength);
            else if (name == QLatin1String("equipment1"))
                configuration.equipment1 = Bounded(name, childLine, XmlPlanReader::kMaxNameLength);
            else if (name == QLatin1String("equipment2"))
                configuration.equipment2 = Bounded(name, childLine, XmlPlanReader::kMaxNameLength);
            else if (name == QLatin1String("equipment3"))
                configuration.equipment3 = Bounded(name, childLine, XmlPlanReader::kMaxNameLength);
            else if (name == QLatin1String("description"))
                configuration.description = Description(name, childLine);
            else
                m_cursor.Skip();
        });
        // Id always yields at least one digit, so an empty id here means the element had no id
        // child.
        if (configuration.id.isEmpty())
            m_cursor.Refuse(QStringLiteral("configuration"), line, QStringLiteral("no id"));
        return configuration;
    }

    void ReadHistory(XmlPlan::Plan& plan, QSet<QDate>& days, int line)
    {
        XmlPlan::History history;
        QSet<QString> seen;
        m_cursor.Children([&](const QString& name, int childLine) {
            double* value = nullptr;
            // Value names are mapped before Once, so one seen-set serves the six value fields and
            // Date alike; a repeated field keeps its first value.
            if (name == QLatin1String("advancement"))
                value = &history.advancement;
            else if (name == QLatin1String("workload"))
                value = &history.workload;
            else if (name == QLatin1String("Passed"))
                value = &history.passed;
            else if (name == QLatin1String("Failed"))
                value = &history.failed;
            else if (name == QLatin1String("Warning"))
                value = &history.warning;
            else if (name == QLatin1String("Canceled"))
                value = &history.canceled;
            if (!Once(seen, name))
                m_cursor.Skip();
            else if (value)
                *value = NonNegative(name, childLine);
            else if (name == QLatin1String("Date"))
                history.date = Date(name, childLine, false);
            else
                m_cursor.Skip();
        });
        // A row without date is stored as today's.
        const QDate day = history.date.isValid() ? history.date : QDate::currentDate();
        // Two rows without Date both count as today's: the first is kept and the second only adds
        // a warning. A row dated today in the file collides with an undated row in the same way.
        if (days.contains(day)) {
            Warn(QStringLiteral("history"), line,
                 QStringLiteral("a second row for %1; skipped").arg(day.toString(Qt::ISODate)));
            return;
        }
        days.insert(day);
        plan.history.append(history);
    }

    XmlPlan::SubTest ReadSubTest(int level, int line)
    {
        const QString element = QStringLiteral("subtest%1").arg(level);
        // Checked before any child is read. With kMaxSubTestLevels at 10, a subtest11 element is
        // refused before its content.
        if (level > XmlPlanReader::kMaxSubTestLevels)
            m_cursor.Refuse(
                element, line,
                QStringLiteral("sub-tests nested deeper than %1 levels").arg(XmlPlanReader::kMaxSubTestLevels));
        // Only the element one level deeper is a child sub-test. Under subtest2, a subtest3 is
        // read, while a subtest2 or subtest4 falls through to Once and is skipped with everything
        // below it.
        const QString childElement = QStringLiteral("subtest%1").arg(level + 1);
        XmlPlan::SubTest subTest;
        subTest.line = line;
        std::optional<int> order;
        QSet<QString> seen;
        m_cursor.Children([&](const QString& name, int childLine) {
            if (name == childElement)
                subTest.children.append(ReadSubTest(level + 1, childLine));
            else if (name == QLatin1String("procedure"))
                subTest.procedures.append(ReadProcedure(childLine));
            else if (!Once(seen, name))
                m_cursor.Skip();
            else if (name == QLatin1String("id"))
                Id(name, childLine);
            else if (name == QLatin1String("name"))
                subTest.name = Bounded(name, childLine, XmlPlanReader::kMaxNameLength);
            else if (name == QLatin1String("title"))
                subTest.title = Bounded(name, childLine, XmlPlanReader::kMaxNameLength);
            else if (name == QLatin1String("order"))
                order = Order(name, childLine);
            else if (name == QLatin1String("description"))
                subTest.description = Description(name, line);
            else
                m_cursor.Skip();
        });
        // Checked only once all children are read, so the order element may come anywhere inside
        // the sub-test.
        if (!order)
            m_cursor.Refuse(element, line, QStringLiteral("no order"));
        subTest.order = *order;
        // Only top-level sub-tests need a title; deeper ones may have none.
        if (level == 1 && !subTest.title)
            m_cursor.Refuse(element, line, QStringLiteral("no title"));
        if (!subTest.description)
            Warn(element, line, QStringLiteral("no description; the sub-test keeps none"));
        return subTest;
    }

    XmlPlan::Procedure ReadProcedure(int line)
    {
        XmlPlan::Procedure procedure;
        procedure.line = line;
        std::optional<int> order;
        QSet<QString> seen;
        // Status must be a whole number from 0 to kMaxStatus (3) and iteration one from 0 to
        // kMaxIteration (32767). A comment may have up to kMaxCommentLength code points. A
        // first-played text of "Unplayed" leaves firstPlayed present but null.
        m_cursor.Children([&](const QString& name, int childLine) {
            if (!Once(seen, name))
                m_cursor.Skip();
            else if (name == QLatin1String("id"))
                Id(name, childLine);
            else if (name == QLatin1String("name"))
                procedure.name = Bounded(name, childLine, XmlPlanReader::kMaxNameLength);
            else if (name == QLatin1String("title"))
                procedure.title = Bounded(name, childLine, XmlPlanReader::kMaxNameLength);
            else if (name == QLatin1String("workload"))
                procedure.workload = Workload(name, childLine);
            else if (name == QLatin1String("order"))
                order = Order(name, childLine);
            else if (name == QLatin1String("description"))
                procedure.description = Description(name, line);
            else if (name == QLatin1String("status"))
                procedure.status =
                    int(Whole(name, childLine, 0, XmlPlanReader::kMaxStatus, QStringLiteral("a status")));
            else if (name == QLatin1String("comment"))
                procedure.comment = Bounded(name, childLine, XmlPlanReader::kMaxCommentLength);
            else if (name == QLatin1String("iteration"))
                procedure.iteration =
                    int(Whole(name, childLine, 0, XmlPlanReader::kMaxIteration, QStringLiteral("an iteration count")));
            else if (name == QLatin1String("datefirstplayed"))
                procedure.firstPlayed = Date(name, childLine, true);
            else if (name == QLatin1String("expected_result"))
                procedure.expectedResult = Description(name, line);
            else
                m_cursor.Skip();
        });
        const QString element = QStringLiteral("procedure");
        // As with sub-tests, a missing order refuses the file, while a missing description or
        // expected result only warns.
        if (!order)
            m_cursor.Refuse(element, line, QStringLiteral("no order"));
        procedure.order = *order;
        if (!procedure.description)
            Warn(element, line, QStringLiteral("no description; the procedure keeps none"));
        if (!procedure.expectedResult)
            Warn(element, line, QStringLiteral("no expected_result; the procedure keeps none"));
        return procedure;
    }

    // An HTML text, which every page, preview and print of its plan must be able to show.
    QString Description(const QString& name, int line)
    {
        // The cache key is the unwrapped text, so two copies that differ only in their markers
        // share one judgment.
        QString html = XmlPlanReader::Unwrap(m_cursor.Text());
        // A text the file holds again (an expected result of every procedure, say) is judged once.
        std::optional<HtmlSanitizer::Result> judged;
        if (const auto known = m_judged.constFind(html); known != m_judged.constEnd())
            judged = *known;
        else if (m_judge)
            judged = m_judge(html);
        // With a judgment, only a refusal for the text itself refuses the file; a refusal for any
        // other reason passes and leaves the text to the import. Without a judge, the reader
        // refuses when HtmlDocument::NestsTooDeep reports the text within the shared budget.
        if (judged ? judged->refused && judged->refusedForItself : HtmlDocument::NestsTooDeep(html, m_budget))
            m_cursor.Refuse(
                name, line,
                QStringLiteral("its elements are nested deeper than %1 levels, or too intricately to be read within "
                               "the time and memory a description may take")
                    .arg(HtmlDocument::kMaxNesting));
        // Out of memory, nothing was kept: the import judges it again.
        if (judged && (!judged->refused || !judged->html.isEmpty()))
            m_judged.insert(html, *std::move(judged));
        return html;
    }

    float Workload(const QString& name, int line)
    {
        // float holds at most about 3.4e38, so a finite double such as 1e39 is refused instead of
        // becoming infinity in the cast.
        const double value = NonNegative(name, line);
        if (value > double(std::numeric_limits<float>::max()))
            m_cursor.Refuse(name, line, QStringLiteral("too large for a workload"));
        return float(value);
    }

    Cursor& m_cursor;
    // May be null; it is passed on to HtmlDocument::NestsTooDeep as it stands.
    SharedParseBudget* m_budget;
    // May be an empty function, which Description tests before calling it.
    const XmlPlanReader::Judge& m_judge;
    QStringList m_warnings;
    // Keyed by unwrapped description text. It is moved into the plan at the end of Root, so one
    // builder serves one Root call.
    QHash<QString, HtmlSanitizer::Result> m_judged;
};

}  // namespace

// The size check comes first, so an oversized buffer is refused before any parsing. A Refusal
// passes its reason on as it is, while any other std::exception, such as std::bad_alloc, gets a
// prefix naming the failure. error is written only on failure, and only when it is not null.
std::optional<XmlPlan::Plan> XmlPlanReader::ReadData(const QByteArray& data, QString* error, SharedParseBudget* budget,
                                                     const Judge& judge)
{
    try {
        if (data.size() > SizeLimit())
            throw Refusal{QStringLiteral("the document is larger than %1 bytes").arg(SizeLimit())};
        Cursor cursor(data);
        PlanBuilder builder(cursor, budget, judge);
        return builder.Root();
    } catch (const Refusal& refusal) {
        if (error)
            *error = refusal.reason;
    } catch (const std::exception& failure) {
        // Out of memory on a huge document, for one.
        if (error)
            *error = QStringLiteral("the document could not be read: %1").arg(QString::fromLocal8Bit(failure.what()));
    }
    return std::nullopt;
}

std::optional<XmlPlan::Plan> XmlPlanReader::Read(const QString& path, QString* error, SharedParseBudget* budget,
                                                 const Judge& judge)
{
    // Each reason found here is prefixed with the path, as in "plan.xml: no such file".
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, reason);
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(QStringLiteral("no such file"));
    if (!info.isFile())
        return refuse(QStringLiteral("not a file"));
    const QString tooLarge = QStringLiteral("the file is larger than %1 bytes").arg(SizeLimit());
    // The size the file system reports lets an oversized file be refused without reading it.
    if (info.size() > SizeLimit())
        return refuse(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    // readAll loads the whole file into memory, and the size check above bounded it only at the
    // moment of that check.
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    // It may have grown since its size was read.
    if (data.size() > SizeLimit())
        return refuse(tooLarge);
    return ReadData(data, error, budget, judge);
}
