/*
 * Tests NumerateHeaders, which numbers H1 to H10 headings in the order they appear in the page
 * text and builds a table of contents of blockquote-nested entries. Each row of numbers() compares
 * the numbered page and the contents, then checks that numbers taken from a parse and put into the
 * original text by InsertInto give the same page. placeholdersMoved() checks that positions found
 * in the unnumbered page, mapped by Moved, land where the same placeholders sit in the numbered
 * page. longPage() repeats the check on a large page.
 */
#include "platform/HtmlDocument.h"
#include "publishing/FieldPlaceholders.h"
#include "publishing/HeadingNumbers.h"

#include <QtTest>

namespace {

// Opens n blockquotes, the indentation of a contents entry at level n; Open(2) gives two opening
// tags.
QString Open(int n)
{
    return QStringLiteral("<blockquote>").repeated(n);
}

// Closes the n blockquotes Open(n) opened.
QString Close(int n)
{
    return QStringLiteral("</blockquote>").repeated(n);
}

// A sub-test heading as the test-plan document writes it.
QString SubTestHeading(int level, const QString& anchor, const QString& title)
{
    // The heading sits inside an anchor and as many blockquotes as its level, e.g. level 2 with
    // anchor 1.1 gives two blockquotes, CRLF, the anchor wrapping an H2, CRLF, two closing tags,
    // CRLF.
    const QString tag = QStringLiteral("H%1").arg(level);
    return Open(level) + "\r\n<a name=\"" + anchor + "\" ><" + tag + ">" + title + "</" + tag + "></a>\r\n" +
           Close(level) + "\r\n";
}

}  // namespace

// Heading numbers inserted into a page and the table of contents listing them.
class tst_HeadingNumbers : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the page, the page expected after numbering, and the expected table of
    // contents.
    void numbers_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("toc");

        // A page without headings, or an empty one, comes back unchanged with an empty table of
        // contents.
        QTest::newRow("no heading") << "<html><head><title>T</title></head><body><p>x</p></body></html>"
                                    << "<html><head><title>T</title></head><body><p>x</p></body></html>"
                                    << "";
        QTest::newRow("empty page") << ""
                                    << ""
                                    << "";

        // A heading before any higher level takes 0 for the missing parts, so the first H2 is 0.1;
        // an entry is Open(level), a space, number and title, a BR with CRLF, then Close(level).
        QTest::newRow("first H2, then H1")
            << "<H2>Intro</H2><H1>Plan</H1>"
            << "<H2>0.1 Intro</H2><H1>1 Plan</H1>"
            << Open(2) + " 0.1 Intro<BR>\r\n" + Close(2) + Open(1) + " 1 Plan<BR>\r\n" + Close(1);

        // Titles inside sub-test anchors get the number; the anchor names are left as written.
        QTest::newRow("three nested sub-tests")
            << SubTestHeading(1, "1", "A") + SubTestHeading(2, "1.1", "B") + SubTestHeading(3, "1.1.1", "C")
            << SubTestHeading(1, "1", "1 A") + SubTestHeading(2, "1.1", "1.1 B") + SubTestHeading(3, "1.1.1", "1.1.1 C")
            << Open(1) + " 1 A<BR>\r\n" + Close(1) + Open(2) + " 1.1 B<BR>\r\n" + Close(2) + Open(3) +
                   " 1.1.1 C<BR>\r\n" + Close(3);

        // Same-level entries after the first drop the previous entry's line feed and closing tags;
        // level 1 entries never merge.
        QTest::newRow("same level runs")
            << "<h1>A</h1><h2>B <i>x</i></h2><h2>C</h2><h2>D</h2><h1>E</h1><h1>F</h1>"
            << "<h1>1 A</h1><h2>1.1 B <i>x</i></h2><h2>1.2 C</h2><h2>1.3 D</h2><h1>2 E</h1><h1>3 F</h1>"
            << Open(1) + " 1 A<BR>\r\n" + Close(1) + Open(2) + " 1.1 B <i>x</i><BR>\r 1.2 C<BR>\r 1.3 D<BR>\r\n" +
                   Close(2) + Open(1) + " 2 E<BR>\r\n" + Close(1) + Open(1) + " 3 F<BR>\r\n" + Close(1);

        // Going back from H3 to H2 continues the H2 count, giving 1.2.
        QTest::newRow("back up two levels")
            << "<h1>A</h1><h2>B</h2><h3>C</h3><h2>D</h2>"
            << "<h1>1 A</h1><h2>1.1 B</h2><h3>1.1.1 C</h3><h2>1.2 D</h2>"
            << Open(1) + " 1 A<BR>\r\n" + Close(1) + Open(2) + " 1.1 B<BR>\r\n" + Close(2) + Open(3) +
                   " 1.1.1 C<BR>\r\n" + Close(3) + Open(2) + " 1.2 D<BR>\r\n" + Close(2);

        // Headings in paragraphs, table cells, fonts and divs share one count, and the H3 met
        // first becomes 0.0.1.
        QTest::newRow("descriptions and templates share the count")
            << "<body><p>Plan <b>desc</b></p><table><tr><td><h3 class=t>In cell</h3></td></tr></table>" +
                   SubTestHeading(1, "1", "Sub") + "<div><font size=2><h2>Proc</h2></font></div></body>"
            << "<body><p>Plan <b>desc</b></p><table><tr><td><h3 class=t>0.0.1 In cell</h3></td></tr></table>" +
                   SubTestHeading(1, "1", "1 Sub") + "<div><font size=2><h2>1.1 Proc</h2></font></div></body>"
            << Open(3) + " 0.0.1 In cell<BR>\r\n" + Close(3) + Open(1) + " 1 Sub<BR>\r\n" + Close(1) + Open(2) +
                   " 1.1 Proc<BR>\r\n" + Close(2);

        // Levels 7 to 10 are numbered with zeros for the skipped levels 2 to 6; H11 and H12 are
        // neither numbered nor listed, and the two H10s form one run.
        QTest::newRow("H7 to H10 numbered, H11 left alone")
            << "<h1>A</h1><H7>G</H7><h11>K</h11><h8>H</h8><H9>I</H9><h10>J</h10><H12>L</H12><h10>M</h10><h2>B</h2>"
            << "<h1>1 A</h1><H7>1.0.0.0.0.0.1 G</H7><h11>K</h11><h8>1.0.0.0.0.0.1.1 H</h8>"
               "<H9>1.0.0.0.0.0.1.1.1 I</H9><h10>1.0.0.0.0.0.1.1.1.1 J</h10><H12>L</H12>"
               "<h10>1.0.0.0.0.0.1.1.1.2 M</h10><h2>1.1 B</h2>"
            << Open(1) + " 1 A<BR>\r\n" + Close(1) + Open(7) + " 1.0.0.0.0.0.1 G<BR>\r\n" + Close(7) + Open(8) +
                   " 1.0.0.0.0.0.1.1 H<BR>\r\n" + Close(8) + Open(9) + " 1.0.0.0.0.0.1.1.1 I<BR>\r\n" + Close(9) +
                   Open(10) + " 1.0.0.0.0.0.1.1.1.1 J<BR>\r 1.0.0.0.0.0.1.1.1.2 M<BR>\r\n" + Close(10) + Open(2) +
                   " 1.1 B<BR>\r\n" + Close(2);

        // Tag names match in any case, attributes, even across a line break, stay as written, and
        // the number goes right after the start tag.
        QTest::newRow("case and attributes")
            << "<h1 class=\"t\" id=x>A</h1><H2 STYLE='color:red'\r\n align=center>B</H2><h2>C</H2>"
            << "<h1 class=\"t\" id=x>1 A</h1><H2 STYLE='color:red'\r\n align=center>1.1 B</H2><h2>1.2 C</H2>"
            << Open(1) + " 1 A<BR>\r\n" + Close(1) + Open(2) + " 1.1 B<BR>\r 1.2 C<BR>\r\n" + Close(2);

        // An unclosed H1 ends at the next heading, so its entry holds only A.
        QTest::newRow("heading closed by the next one")
            << "<h1>A<h2>B</h2>C"
            << "<h1>1 A<h2>1.1 B</h2>C" << Open(1) + " 1 A<BR>\r\n" + Close(1) + Open(2) + " 1.1 B<BR>\r\n" + Close(2);

        // The parser moves the H1 before the table; the numbers keep the order of the text.
        QTest::newRow("source order") << "<table><tr><td><h2>A</h2></td></tr><h1>B</h1></table>"
                                      << "<table><tr><td><h2>0.1 A</h2></td></tr><h1>1 B</h1></table>"
                                      << Open(2) + " 0.1 A<BR>\r\n" + Close(2) + Open(1) + " 1 B<BR>\r\n" + Close(1);

        // None of these count as headings, so the only number is the 1 of the last H1.
        QTest::newRow("not headings: h0, hr, header, comment, script, attribute text")
            << "<h0>a</h0><hr><header>h</header><!-- <h1>c</h1> --><script>var s = '<h1>s</h1>';</script>"
               "<p title='<h1>t</h1>'>p</p><H1>x</H1>"
            << "<h0>a</h0><hr><header>h</header><!-- <h1>c</h1> --><script>var s = '<h1>s</h1>';</script>"
               "<p title='<h1>t</h1>'>p</p><H1>1 x</H1>"
            << Open(1) + " 1 x<BR>\r\n" + Close(1);

        // Text with a doctype, non-ASCII characters, entities, a tab, CRLF and unclosed tags must
        // survive unchanged on both sides of the heading; the heading's own CRLF stays in its
        // entry before the BR.
        const QString untouched = QString::fromUtf8(
            "<!DOCTYPE html>\r\n<HTML><HEAD><META charset=\"UTF-8\"><STYLE>H1 {font-size:20pt}</STYLE></HEAD>\n"
            "<BODY>ü😀 &nbsp;&amp; <IMG src=\"TESTPLANTOC.tag\">\t\r\n<p>unclosed <b>bold");
        QTest::newRow("every other character kept")
            << untouched + "<h1>é\r\n</h1>" + untouched << untouched + "<h1>1 é\r\n</h1>" + untouched
            << Open(1) + QString::fromUtf8(" 1 é\r\n<BR>\r\n") + Close(1);
    }

    void numbers()
    {
        QFETCH(QString, html);
        QFETCH(QString, numbered);
        QFETCH(QString, toc);
        // Numbering straight from the text must give the same page as InsertInto applied to the
        // original below.
        const NumberedHeadings result = NumerateHeaders(html);
        QCOMPARE(result.html, numbered);
        QCOMPARE(result.tableOfContents, toc);
        // The numbers put in place, as the document generator puts them, give the same page.
        QString inPlace = html;
        NumerateHeaders(HtmlDocument(html), false).InsertInto(inPlace);
        QCOMPARE(inPlace, numbered);
    }

    // The table-of-contents placeholders found in the parse of the page as written and moved
    // past the numbers fill the numbered page as a replacement in the numbered page would.
    void placeholdersMoved_data()
    {
        // Each row places the contents placeholder differently relative to the headings, or leaves
        // out headings or the placeholder.
        QTest::addColumn<QString>("html");
        const QString toc = "<IMG src=\"TESTPLANTOC.tag\">";
        QTest::newRow("before any heading") << toc + "<H1>a</H1><H2>b</H2>";
        QTest::newRow("after headings") << "<H1>a</H1><H2>b</H2><P>" + toc + "</P><H1>c</H1>";
        QTest::newRow("first in a heading") << "<H1>a</H1><H2>" + toc + "b</H2>" + toc;
        // The second placeholder, written with two spaces before src, is expected to remain as
        // written in both results.
        QTest::newRow("written otherwise stays") << "<H1>" + toc + "</H1><H2>b</H2><IMG  src=\"TESTPLANTOC.tag\">";
        QTest::newRow("no heading") << "<P>" + toc + "</P>";
        QTest::newRow("no placeholder") << QString("<H1>a</H1>");
    }

    void placeholdersMoved()
    {
        QFETCH(QString, html);
        const QString contents = "<blockquote> 1 a<BR></blockquote>";
        NumberedHeadings numbered = NumerateHeaders(html);
        QString expected = numbered.html;
        // The expected page comes from replacing in the already numbered text.
        FieldPlaceholders::ReplaceTagHtml(expected, "TESTPLANTOC", contents);

        const HtmlDocument parsed(html);
        // Spans are found in the parse of the unnumbered page, so their starts are positions in
        // the original text and need Moved.
        const QList<FieldPlaceholders::PlaceholderSpan> spans = FieldPlaceholders::FieldSpans(parsed, "testplantoc");
        // Replacing from the last span back means no replacement shifts a span still waiting to be
        // replaced.
        for (auto span = spans.crbegin(); span != spans.crend(); ++span)
            numbered.html.replace(numbered.Moved(span->start), span->length, contents);
        QCOMPARE(numbered.html, expected);
    }

    // A long page with many headings: every heading numbered in order, nothing else changed.
    void longPage()
    {
        // Each of 3000 headings is followed by 2000 characters of filler, a page of over six
        // million characters.
        const QString filler = QStringLiteral("<p>%1</p>").arg(QString(2000, QLatin1Char('x')));
        QString html;
        QString expected;
        for (int i = 1; i <= 3000; ++i) {
            html += SubTestHeading(1, QString::number(i), "T") + filler;
            expected += SubTestHeading(1, QString::number(i), QString::number(i) + " T") + filler;
        }
        const NumberedHeadings result = NumerateHeaders(html);
        QCOMPARE(result.html, expected);
        // The contents end with the last entry and its closing blockquote.
        QVERIFY(result.tableOfContents.endsWith(" 3000 T<BR>\r\n</blockquote>"));
        // InsertInto works on the very string that was parsed, as the document generator does.
        NumerateHeaders(HtmlDocument(html), false).InsertInto(html);
        QCOMPARE(html, expected);
    }
};

QTEST_GUILESS_MAIN(tst_HeadingNumbers)
#include "tst_HeadingNumbers.moc"
