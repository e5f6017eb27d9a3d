#include "platform/HtmlDocument.h"
#include "platform/ParseBudget.h"

#include "TestClocks.h"

#include <QtTest>

#include <dlfcn.h>
#include <link.h>

namespace {

// True when the loaded object holding `code` binds its imports at load: then no symbol is looked
// up lazily while that code runs.
bool BoundAtLoad(const void* code)
{
    struct Query
    {
        ElfW(Addr) code;
        int bound;  // -1: no object holds the code
    } query{reinterpret_cast<ElfW(Addr)>(code), -1};
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto* query = static_cast<Query*>(data);
            const ElfW(Dyn)* dynamic = nullptr;
            bool holds = false;
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = object->dlpi_phdr[i];
                const ElfW(Addr) start = object->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && query->code >= start && query->code < start + segment.p_memsz)
                    holds = true;
                if (segment.p_type == PT_DYNAMIC)
                    dynamic = reinterpret_cast<const ElfW(Dyn)*>(start);
            }
            if (!holds)
                return 0;
            query->bound = 0;
            for (; dynamic && dynamic->d_tag != DT_NULL; ++dynamic) {
                if (dynamic->d_tag == DT_BIND_NOW ||
                    (dynamic->d_tag == DT_FLAGS && (dynamic->d_un.d_val & DF_BIND_NOW)) ||
                    (dynamic->d_tag == DT_FLAGS_1 && (dynamic->d_un.d_val & DF_1_NOW)))
                    query->bound = 1;
            }
            return 1;
        },
        &query);
    return query.bound == 1;
}

}  // namespace

// The inner markup of an element as written, with and without an end tag in the source.
class tst_HtmlDocument : public QObject
{
    Q_OBJECT

private slots:
    void innerHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("inner");

        QTest::newRow("markup kept") << "<H1 class=x>A <b>b</b>&amp;</H1>"
                                     << "h1" << 0 << "A <b>b</b>&amp;";
        QTest::newRow("empty") << "<h1></h1>"
                               << "h1" << 0 << "";
        QTest::newRow("closed by the next heading") << "<h1>A<h2>B</h2>C</h1>"
                                                    << "h1" << 0 << "A";
        QTest::newRow("list items without end tags") << "<ul><li>one<li>two <i>2</i></ul>"
                                                     << "li" << 0 << "one";
        QTest::newRow("second list item") << "<ul><li>one<li>two <i>2</i></ul>"
                                          << "li" << 1 << "two <i>2</i>";
        QTest::newRow("open to the end") << "<div>x <span>y<!--c-->"
                                         << "div" << 0 << "x <span>y<!--c-->";
        QTest::newRow("unknown tag named from the source") << "<H7 a=1>T <H8>u</H8></H7>"
                                                           << "h7" << 0 << "T <H8>u</H8>";
        QTest::newRow("implied") << "<p>x</p>"
                                 << "html" << 0 << "";
    }

    void innerHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, tag);
        QFETCH(int, index);
        QFETCH(QString, inner);
        const HtmlDocument document(html);
        const QList<HtmlElement> elements = document.ElementsByTag(tag);
        QVERIFY(index < elements.size());
        QCOMPARE(document.InnerHtml(elements[index]), inner);
    }

    // Pages nested far deeper than any browser nests, as a hostile description may be: parsed
    // without a crash within the parser's budget and found too deep; the tree, when the parser
    // builds it in time, kept whole with its true source positions, else the page read as text.
    void deepNesting_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("levels");
        QTest::newRow("200,000 DIVs") << "<div>"
                                      << "</div>" << 200000;
        QTest::newRow("ending elements never opened") << "<div></span>"
                                                      << "</div>" << 200000;
        QTest::newRow("self-closed") << "<div/>"
                                     << "" << 200000;
        QTest::newRow("bold, unclosed") << "<b>"
                                        << "" << 200000;
        QTest::newRow("quoted > in attributes") << "<span title='a>b'>"
                                                << "</span>" << 200000;
        QTest::newRow("3,000 levels kept whole") << "<div class=x>"
                                                 << "</div>" << 3000;
    }

    void deepNesting()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, levels);
        const QString html = QStringLiteral("<p>before</p>") + open.repeated(levels) +
                             QStringLiteral("<img src='deep.png'>inner") + close.repeated(levels) +
                             QStringLiteral("<img src='after.png'>");
        // Processor time, as the budget counts it: a page given up is parsed a second time, as text.
        const CpuClock clock;
        const HtmlDocument document(html);
        QVERIFY2(clock.ElapsedMs() < 30000, qPrintable(QString::number(clock.ElapsedMs())));
        QCOMPARE(document.TooDeep(), levels > HtmlDocument::kMaxNesting);
        QCOMPARE(document.Body().tag, QStringLiteral("body"));
        const QString tag = open.mid(1, open.indexOf(QRegularExpression(QStringLiteral("[ />]")), 1) - 1);
        const QList<HtmlElement> found = document.ElementsByTag(tag);
        if (found.isEmpty()) {
            QVERIFY(document.TooDeep());
            QVERIFY(document.ElementsByTag(QStringLiteral("img")).isEmpty());
            return;
        }
        QCOMPARE(found.size(), levels);
        const qsizetype endTag = open.indexOf(QLatin1String("</"));
        QCOMPARE(document.StartTag(found.first()), endTag < 0 ? open : open.left(endTag));
        QCOMPARE(document.StartTag(found.last()).left(tag.size() + 1), QLatin1Char('<') + tag);
        QCOMPARE(found.last().start, 13 + (levels - 1) * open.size());
        QCOMPARE(document.ElementsByTag(QStringLiteral("p")).size(), 1);
        QCOMPARE(document.ElementsByTag(QStringLiteral("img")).size(), 2);
    }

    // Shapes that the parser nests deeper, or rebuilds at every paragraph, than a count of their
    // start and end tags tells: each is found too deep, as the tree it builds nests, and parsed
    // without freezing; pages as deep or as sloppy as real ones pass whole.
    void nestingAsTheParserBuildsIt_data()
    {
        QTest::addColumn<QString>("unit");  // repeated, "=n" numbered
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("tooDeep");
        const auto row = [](const char* name, const QString& unit, int times, bool tooDeep) {
            QTest::newRow(name) << unit << times << tooDeep;
        };
        row("plain nesting", "<div>", 6000, true);
        row("tag names with _", "<x_y><div></x_y>", 6000, true);
        row("quote in an unquoted value", "<div a=b\"c>", 6000, true);
        row("empty comments", "<!--><div>", 6000, true);
        row("noscript", "<noscript><div>", 6000, true);
        row("svg content", "<svg><source>", 6000, true);
        row("svg left by </p>, then self-closed", "<svg></p><div/>", 6000, true);
        row("formatting reopened at each paragraph", "<b id=n>x<p>", 6000, true);
        row("formatting ended over a block", "<b><div></b>", 6000, true);
        row("list item ended over a list", "<li><ul></li>", 6000, true);
        row("form ended over a block", "<form><div></form>", 6000, true);
        row("span ended over a block", "<span><div></span>", 6000, true);
        row("cells without rows", "<table><td>", 6000, true);
        row("formatting reopened, few tags", "<b id=n>x<p>", 1300, true);

        row("3,000 levels", "<div class=x>", 3000, false);
        row("unclosed bold in every paragraph", "<p><b>bold", 30000, false);
        row("unclosed font in every paragraph", "<p><font face=Arial size=2>text", 30000, false);
        row("bold around paragraphs", "<b><p>x", 30000, false);
        row("tables of cells", "<table><tr><td>a<td>b</table>", 20000, false);
        row("lists", "<ul><li>one<li>two</ul>", 30000, false);
        row("pictures in svg", "<svg><path d='M0 0'/><image href='a.png'/></svg>", 20000, false);
        row("unclosed anchors in paragraphs", "<p><a name=\"s=n\">Step =n</p>", 4100, false);
        row("unclosed anchors in items", "<li><a href=\"#s=n\">Item =n</li>", 4096, false);
    }

    void nestingAsTheParserBuildsIt()
    {
        QFETCH(QString, unit);
        QFETCH(int, times);
        QFETCH(bool, tooDeep);
        QString html = QStringLiteral("<p>before</p>");
        for (int i = 0; i < times; ++i)
            html += QString(unit).replace(QLatin1String("=n"), QLatin1Char('=') + QString::number(i));
        html += QStringLiteral("Kvlend");
        const HtmlDocument document(html);
        QCOMPARE(document.TooDeep(), tooDeep);
        QCOMPARE(document.Body().tag, QStringLiteral("body"));
        if (!tooDeep)
            QVERIFY(!document.ElementsByTag(QStringLiteral("p")).isEmpty());
    }

    // Text that a simpler reading takes for tags (an end tag in a CDATA section, in an escaped
    // script, a select's content past many ignored elements): the depth is the one the parser
    // builds.
    void scanSeesTextAsTheParserReadsIt_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("after");
        QTest::newRow("CDATA in svg") << "<svg>"
                                      << "<g><![CDATA[></g>]]>"
                                      << "";
        QTest::newRow("escaped script") << ""
                                        << "<div><script><!--<script></script></div></script>"
                                        << "";
        QTest::newRow("select past many elements")
            << "<select>" + QStringLiteral("<div>").repeated(70) + "<style><input>"
            << "<div>"
            << "</style>";
    }

    void scanSeesTextAsTheParserReadsIt()
    {
        QFETCH(QString, before);
        QFETCH(QString, unit);
        QFETCH(QString, after);
        QVERIFY(HtmlDocument::NestsTooDeep(before + unit.repeated(20000) + after + "Kvlend"));
    }

    // Markup where a quick count of tags would see deep nesting that is not there: nothing is
    // lost.
    void flatPagesKeptWhole()
    {
        QString svg = QStringLiteral("<svg>");
        for (int i = 0; i < 6000; ++i)
            svg += QStringLiteral("<path d='M0 0'/>");
        svg += QStringLiteral("</svg>");
        QString list = QStringLiteral("<ul>");
        for (int i = 0; i < 6000; ++i)
            list += QStringLiteral("<li>item <br><p>para<img src='p%1.png'>").arg(i);
        list += QStringLiteral("</ul><script>") + QStringLiteral("<div>").repeated(6000) +
                QStringLiteral("</SCRIPT><div id=last>x</div>");
        const HtmlDocument document(svg + list);
        QCOMPARE(document.ElementsByTag(QStringLiteral("path")).size(), 6000);
        QCOMPARE(document.ElementsByTag(QStringLiteral("img")).size(), 6000);
        QCOMPARE(document.ElementsByTag(QStringLiteral("div")).size(), 1);
        QCOMPARE(document.StartTag(document.ElementsByTag(QStringLiteral("div")).first()),
                 QStringLiteral("<div id=last>"));
    }

    // The budget's timer may ring anywhere in the parser, and its jump must never leave the dynamic
    // linker half-way through looking up a symbol: the parser's code and the budget's are bound at load.
    void parserBoundAtLoad()
    {
        QVERIFY(BoundAtLoad(reinterpret_cast<const void*>(&gumbo_parse_with_options)));
        QVERIFY(BoundAtLoad(reinterpret_cast<const void*>(&ParseBudget::Depth)));
    }

    // A description of ten megabytes on one line.
    void longLine()
    {
        const QString html = QStringLiteral("<p>") + QStringLiteral("word ").repeated(2'000'000) +
                             QStringLiteral("<img src='a.png'></p>");
        const HtmlDocument document(html);
        QCOMPARE(document.ElementsByTag(QStringLiteral("img")).size(), 1);
        QCOMPARE(document.ElementsByTag(QStringLiteral("p")).first().end, html.size());
    }

    // Characters of one to four bytes at every offset of the parser's byte steps: each element is
    // found at its tag as written.
    void positionsPastAscii()
    {
        const QStringList characters{QStringLiteral("a"), QStringLiteral("\u00e9"), QStringLiteral("\u2013"),
                                     QStringLiteral("\U0001F600")};
        QString html;
        QStringList tags;
        for (int i = 0; i < 400; ++i) {
            html += characters[i % 4].repeated(i % 7 + 1);
            const QString tag = QStringLiteral("<b title=\"%1\">").arg(characters[(i + 1) % 4].repeated(i % 3));
            html += tag + characters[(i + 2) % 4] + QStringLiteral("</b>");
            tags << tag;
        }
        const HtmlDocument document(html);
        const QList<HtmlElement> bold = document.ElementsByTag(QStringLiteral("b"));
        QCOMPARE(bold.size(), tags.size());
        for (qsizetype i = 0; i < bold.size(); ++i) {
            QCOMPARE(document.StartTag(bold[i]), tags[i]);
            QCOMPARE(document.OuterHtml(bold[i]), tags[i] + characters[(i + 2) % 4] + QStringLiteral("</b>"));
            QCOMPARE(bold[i].end, bold[i].endTagStart + 4);
        }
        QCOMPARE(document.Body().end, html.size());
    }

    // A page parsed with its known texts read as one character each is the page parsed whole:
    // the same elements, at the same places, with the same attributes; a run that is not plainly
    // text is read as it stands.
    void textRunsParseAsThePage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("runs");

        const QString text = QStringLiteral("&lt;div&gt;&lt;p class=\"a\"&gt; \u00e9t\u00e9 \U0001F600 -- ] ");
        QTest::newRow("descriptions")
            << QStringLiteral("<h1>T</h1><div>%1</div><p>x</p><div>%1</div><h2 id=b>U</h2>").arg(text)
            << QStringList{text, text};
        QTest::newRow("in a table, moved out")
            << QStringLiteral("<table><tr><td>a</td></tr><div>%1</div><tr><th>h</th></tr></table><h3>V</h3>").arg(text)
            << QStringList{text};
        QTest::newRow("after a pre") << QStringLiteral("<pre><div>%1</div></pre><h1>W</h1>").arg(text)
                                     << QStringList{text};
        QTest::newRow("in a heading") << QStringLiteral("<h1><div>%1</div></h1><h2>X</h2>").arg(text)
                                      << QStringList{text};
        QTest::newRow("in the head")
            << QStringLiteral("<html><head><title>t</title>%1<meta charset=utf-8></head><h1>Y</h1>").arg(text)
            << QStringList{text};
        QTest::newRow("open to the end") << QStringLiteral("<ul><li><div>%1").arg(text) << QStringList{text};
        QTest::newRow("not text: a tag in it")
            << QStringLiteral("<div>a<b>b</b>c</div><h1>Z</h1>") << QStringList{QStringLiteral("a<b>b</b>c")};
        QTest::newRow("not text: a blank first")
            << QStringLiteral("<pre>\nabc</pre><h1>Z</h1>") << QStringList{QStringLiteral("\nabc")};
    }

    void textRunsParseAsThePage()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, runs);
        QList<HtmlDocument::TextRun> at;
        qsizetype from = 0;
        for (const QString& run : std::as_const(runs)) {
            from = html.indexOf(run, from);
            QVERIFY(from >= 0);
            at.append({from, run.size()});
            from += run.size();
        }
        const HtmlDocument whole(html);
        const HtmlDocument read(html, at);
        QCOMPARE(read.Elements().size(), whole.Elements().size());
        for (qsizetype i = 0; i < whole.Elements().size(); ++i) {
            const HtmlElement& a = whole.Elements()[i];
            const HtmlElement& b = read.Elements()[i];
            QCOMPARE(b.tag, a.tag);
            QCOMPARE(b.start, a.start);
            QCOMPARE(b.startTagLength, a.startTagLength);
            QCOMPARE(b.endTagStart, a.endTagStart);
            QCOMPARE(b.endTagLength, a.endTagLength);
            QCOMPARE(b.end, a.end);
            QCOMPARE(b.attributes.size(), a.attributes.size());
            for (qsizetype k = 0; k < a.attributes.size(); ++k) {
                QCOMPARE(b.attributes[k].value, a.attributes[k].value);
                QCOMPARE(b.attributes[k].valueStart, a.attributes[k].valueStart);
            }
            QCOMPARE(read.InnerHtml(b), whole.InnerHtml(a));
        }
    }
};

QTEST_GUILESS_MAIN(tst_HtmlDocument)
#include "tst_HtmlDocument.moc"
