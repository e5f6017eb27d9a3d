/*
 * Tests CssSanitizer's two readers: Declarations takes the text of a style attribute, and
 * StyleSheet takes a whole sheet. Each returns a rewritten text and adds up the parts it dropped.
 * The data slots give rows of input, expected output and drop count, and VerifyRow runs one reader
 * on each row with OnTheWeb as the address policy. VerifyRow also checks that the output passes
 * VerifyPlain and that a second pass leaves it unchanged with nothing dropped. The linear slot
 * feeds very long, repeated texts to both readers and limits the processor time each one takes.
 */
#include "platform/CssSanitizer.h"

#include "TestClocks.h"

#include <QRegularExpression>
#include <QtTest>

// CSS from descriptions and exchange files read once by the CSS syntax and written back plain:
// what the editor and Word write keeps its meaning, and no spelling of an address, an import, a
// script or an end of the STYLE element gets past, nor makes the reading slow.
class tst_CssSanitizer : public QObject
{
    Q_OBJECT

private:
    // The web site the page may show pictures of; nothing else may be loaded.
    static bool OnTheWeb(const QString& address) { return address.startsWith(QLatin1String("http://web/")); }

    // What every reader reads alike: no escape, comment, markup, or address the policy refused.
    static void VerifyPlain(const QString& css)
    {
        // No backslash means every escape was either resolved into its character or its
        // declaration was dropped.
        QVERIFY2(!css.contains(QLatin1Char('\\')), qPrintable(css));
        QVERIFY2(!css.contains(QLatin1String("/*")), qPrintable(css));
        // No '<' anywhere: markup such as an end of the STYLE element can only survive
        // percent-encoded inside an allowed address, as the rows below expect.
        QVERIFY2(!css.contains(QLatin1Char('<')), qPrintable(css));
        // An apostrophe only inside a string in double quotes, which it cannot end.
        QVERIFY2(!QString(css).remove(QRegularExpression("\"[^\"\\n]*\"")).contains(QLatin1Char('\'')),
                 qPrintable(css));
        const QString withoutAllowed = QString(css).remove(QRegularExpression("url\\(\"http://web/[^\"]*\"\\)"));
        // The check ignores case, so URL( fails too. Any other "url" text left in the output, even
        // inside a string, also fails.
        QVERIFY2(!withoutAllowed.contains(QLatin1String("url"), Qt::CaseInsensitive), qPrintable(css));
        QVERIFY2(!withoutAllowed.contains(QLatin1String("@import"), Qt::CaseInsensitive), qPrintable(css));
    }

    // The row's text gives the expected text with as many left out; the result, read again, is
    // kept whole.
    static void VerifyRow(QString (*sanitize)(const QString&, const CssSanitizer::UrlPolicy&, int*))
    {
        // These columns must be declared by the calling slot's _data function, which is why both
        // data slots call AddColumns.
        QFETCH(QString, css);
        QFETCH(QString, expected);
        QFETCH(int, dropped);
        int count = 0;
        // OnTheWeb is passed as the UrlPolicy. The count pointer gets the number of declarations
        // or rules the reader left out.
        const QString out = sanitize(css, OnTheWeb, &count);
        QCOMPARE(out, expected);
        QCOMPARE(count, dropped);
        VerifyPlain(out);
        // The count is reset so the second pass is judged on its own: output that was already
        // clean must drop nothing.
        count = 0;
        QCOMPARE(sanitize(out, OnTheWeb, &count), out);
        QCOMPARE(count, 0);
    }

    // Shared by declarations_data and styleSheet_data so that VerifyRow's three QFETCHes find
    // their columns.
    static void AddColumns()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("dropped");
    }

    // 240,000 of `piece` and a tail: the readings that once went back over the text for each.
    static QString Repeated(const char* piece, const char* tail = "")
    {
        // For example, "var(" is four characters, so Repeated("var(") gives 960,000 characters
        // before the tail.
        return QString::fromLatin1(piece).repeated(240000) + QString::fromLatin1(tail);
    }

private slots:
    void declarations_data()
    {
        // Each row is: input, exact expected output, and the number of declarations dropped.
        AddColumns();
        // What the editor and Word write.
        QTest::newRow("editor")
            << R"(font-family: "Times New Roman", serif; font-size: 12pt; color: #ff0000; margin: 0cm 0cm 0pt)"
            << R"(font-family: "Times New Roman", serif; font-size: 12pt; color: #ff0000; margin: 0cm 0cm 0pt)" << 0;
        // Two mso- declarations are dropped. The single-quoted font name comes back in double
        // quotes, and values such as .0001pt are kept as written.
        QTest::newRow("Word paragraph")
            << "margin:0cm;margin-bottom:.0001pt;font-size:12.0pt;font-family:'Times New Roman';"
               "mso-fareast-font-family:\"MS \u660E\u671D\";mso-bidi-font-family:Arial"
            << R"(margin: 0cm; margin-bottom: .0001pt; font-size: 12.0pt; font-family: "Times New Roman")" << 2;
        QTest::newRow("Word table cell")
            << "border-top:none;border-left:solid windowtext .5pt;\r\n  border-bottom:solid windowtext .5pt;"
               "border-right:none;padding:0cm 5.4pt 0cm 5.4pt"
            << "border-top: none; border-left: solid windowtext .5pt; border-bottom: solid windowtext .5pt; "
               "border-right: none; padding: 0cm 5.4pt 0cm 5.4pt"
            << 0;
        // Spacing is normalised: "border: none ;" becomes "border: none", and each declaration is
        // separated by "; " with no trailing semicolon.
        QTest::newRow("table") << "border-collapse:collapse;border: none ;width:100%;table-layout:fixed"
                               << "border-collapse: collapse; border: none; width: 100%; table-layout: fixed" << 0;
        QTest::newRow("page break") << "page-break-before:always"
                                    << "page-break-before: always" << 0;
        // Property names, function names and !important are written in lower case. Function
        // arguments get ", " separators, and the final semicolon is removed.
        QTest::newRow("colour functions, names in any case, important")
            << "COLOR: RGB(255,0,0) ; Background-Color:hsla( 120 , 50% , 50% , .5 )  ! IMPORTANT ;"
            << "color: rgb(255, 0, 0); background-color: hsla(120, 50%, 50%, .5) !important" << 0;
        QTest::newRow("font shorthand") << "font: italic bold 12pt/14pt Arial,sans-serif"
                                        << "font: italic bold 12pt/14pt Arial, sans-serif" << 0;
        QTest::newRow("font names of any script") << "font-family:\"\uFF2D\uFF33 \u660E\u671D\""
                                                  << "font-family: \"\uFF2D\uFF33 \u660E\u671D\"" << 0;
        QTest::newRow("text and list layout")
            << "text-decoration-line:underline line-through;list-style:square inside;word-break:break-all;"
               "overflow-wrap:anywhere"
            << "text-decoration-line: underline line-through; list-style: square inside; word-break: break-all; "
               "overflow-wrap: anywhere"
            << 0;
        // The allowed address does not save the declaration, because list-style is not among the
        // properties where a url may stay.
        QTest::newRow("list-style with a picture") << "list-style: url(http://web/a.png) disc; color: red"
                                                   << "color: red" << 1;
        // The apostrophe escapes are resolved and every name is written in double quotes, where an
        // apostrophe cannot end the string.
        QTest::newRow("font names holding an apostrophe")
            << "font-family: \"O'Neil Sans\", 'Mc\\'s', 'Ann\\27 s Hand', \"Rock\u2019n\", serif"
            << "font-family: \"O'Neil Sans\", \"Mc's\", \"Ann's Hand\", \"Rock\u2019n\", serif" << 0;
        // Each of the three font-family values holds an escape whose character would not be plain
        // in the output. All three are dropped, and only color: red is kept.
        QTest::newRow("escapes spelling what is not plain")
            << "font-family: 'a\\22 b'; font-family: 'a\\\nb'; font-family: 'a\\3b color: red'; color: red"
            << "color: red" << 3;
        QTest::newRow("comments vanish") << "color:/* x */red/**/;/* y */ text-align:/**/center"
                                         << "color: red; text-align: center" << 0;
        QTest::newRow("a comment between two values keeps them apart") << "margin:0/**/1px"
                                                                       << "margin: 0 1px" << 0;
        // Spaces just inside url( ) are trimmed and the single quotes become double quotes. The
        // space inside the address stays.
        QTest::newRow("picture the policy allows") << "background: #fff url( 'http://web/a b.png' ) no-repeat"
                                                   << R"(background: #fff url("http://web/a b.png") no-repeat)" << 0;
        // Characters that could end the string, the function, the block or the element are
        // percent-encoded. '?' and ';' are kept because inside the quoted address they end
        // nothing.
        QTest::newRow("allowed address, what could end it encoded")
            << R"(background-image: url('http://web/a"b(c)</style>{}?x;y'))"
            << R"(background-image: url("http://web/a%22b%28c%29%3C/style%3E%7B%7D?x;y"))" << 0;

        // The same text read another way by a scan that does not know string escapes.
        QTest::newRow("escaped quote hides a url") << R"(x:"\"; background:url(F); y:")"
                                                   << "" << 1;
        // Read with escapes, \" does not close the string, so the url is only string text. The
        // whole font-family declaration goes as one drop. A scan that ignored the escape would see
        // a separate background-image declaration.
        QTest::newRow("escaped quote hides an allowed url")
            << R"(color: red; font-family: "a\"; background-image: url(http://web/a.png); b")"
            << "color: red" << 1;
        // Addresses that OnTheWeb refuses drop their whole declaration. Each of the following rows
        // spells such an address a different way.
        QTest::newRow("local file") << "background: url(file:///etc/passwd)"
                                    << "" << 1;
        QTest::newRow("upper case") << "BACKGROUND: URL(FILE:///etc/passwd) ; color:red"
                                    << "color: red" << 1;
        QTest::newRow("quoted, a space before the scheme") << R"(background: url(" FiLe:///x"))"
                                                           << "" << 1;
        QTest::newRow("broken scheme") << "background:url(fi le:x); color: red"
                                       << "color: red" << 1;
        // An escape inside an address is not resolved to pass the policy. The declaration is
        // dropped even though the resolved text would be allowed.
        QTest::newRow("escape in an allowed address") << R"(background: url(htt\70://web/a.png))"
                                                      << "" << 1;
        QTest::newRow("escape in a quoted allowed address") << R"(background: url("http://web/a\.png"))"
                                                            << "" << 1;
        QTest::newRow("comment inside url is part of the address") << "background: url(/* c */http://web/a.png)"
                                                                   << "" << 1;
        QTest::newRow("comment after the address") << "background: url(http://web/a.png/* c */)"
                                                   << "" << 1;
        QTest::newRow("url spelled with escapes") << R"(background: \75 rl(http://web/a.png); color: red)"
                                                  << "color: red" << 1;
        // A url function spelled with escapes is still read as url, and the ';' inside its
        // brackets does not end the declaration. As a result color:blue never becomes a
        // declaration of its own.
        QTest::newRow("url spelled with escapes, a ';' in its address")
            << R"(background: u\72l(x;color:blue); color: red)"
            << "color: red" << 1;
        // A picture address stays only in the properties that take one. Here two declarations go,
        // giving a count of 2.
        QTest::newRow("url where no picture belongs") << "list-style-image: url(http://web/a.png); "
                                                         "border: url(http://web/a.png)"
                                                      << "" << 2;
        QTest::newRow("image-set") << R"(background-image: image-set("http://web/a.png" 1x))"
                                   << "" << 1;
        QTest::newRow("expression") << "width: expression(alert(1)); color: red"
                                    << "color: red" << 1;
        // The custom property, var() and attr() are each dropped, giving three drops.
        QTest::newRow("var and attr") << "--x: url(file:x); color: var(--x); font-family: attr(title)"
                                      << "" << 3;
        QTest::newRow("binding and behaviour")
            << "-moz-binding: url(http://web/x.xml#b); behavior: url(http://web/x.htc)"
            << "" << 2;
        // An @import inside an attribute drops only itself, and the declaration after it is kept.
        QTest::newRow("@import, url") << "@import url(file:///x.css); color: red"
                                      << "color: red" << 1;
        QTest::newRow("@import, string") << "@import 'file:///x.css'; color: red"
                                         << "color: red" << 1;
        QTest::newRow("unterminated string") << "color: red; font-family: \"Arial"
                                             << "color: red" << 1;
        // A line end cuts the string. The bad declaration ends at the following ';', so color: red
        // is read normally.
        QTest::newRow("string cut by a line end") << "font-family: \"Arial\n; color: red"
                                                  << "color: red" << 1;
        QTest::newRow("unterminated url") << "color: red; background: url(http://web/a.png"
                                          << "color: red" << 1;
        // The open bracket takes in the rest of the text, so the only declaration is dropped and
        // the output is empty.
        QTest::newRow("unterminated function") << "color: rgb(1, 2, 3"
                                               << "" << 1;
        QTest::newRow("end of STYLE in a string") << R"(font-family: "</style><script>alert(1)</script>"; color: red)"
                                                  << "color: red" << 1;
        // With no ';', everything from "color" to the end is one declaration, and the markup
        // spoils all of it.
        QTest::newRow("end of STYLE in a value") << "color: red</style><script>x</script>"
                                                 << "" << 1;
        // In an attribute '}' ends nothing, so everything after "color: red;" is read as one bad
        // declaration.
        QTest::newRow("a block does not end the attribute") << "color: red; } body { background: url(file:x)"
                                                            << "color: red" << 1;
        // A ';' inside ( ) or [ ] does not split a declaration. Each of the first two goes whole,
        // and only color: blue is kept.
        QTest::newRow("a ';' inside brackets ends nothing") << "color: rgb(1;2) ; text-align: [a;b] center; color: blue"
                                                            << "color: blue" << 2;
        // Five drops: an invalid hex colour, an escaped keyword, a keyword with a non-ASCII
        // letter, a double quote inside a string, and text after !important.
        QTest::newRow("not plain") << R"(color: #zzz; color: r\65 d; color: r)"
                                      "\u00E9"
                                      "d; font-family: 'a\"b'; color: red !important x"
                                   << "" << 5;
    }

    void declarations() { VerifyRow(CssSanitizer::Declarations); }

    // Without a policy no address stays, not even one the web policy takes.
    void noPolicyNoUrl()
    {
        // An empty policy refuses every address, including one that OnTheWeb would accept.
        int dropped = 0;
        QCOMPARE(CssSanitizer::Declarations("background: url(http://web/a.png); color: red", {}, &dropped),
                 QString("color: red"));
        QCOMPARE(dropped, 1);
        QCOMPARE(CssSanitizer::StyleSheet("p { background-image: url('http://web/a.png') }", {}), QString());
    }

    void styleSheet_data()
    {
        AddColumns();
        // The HTML comment markers and the sheet's comment disappear. The mso- declarations and
        // any rule left with no declaration, such as div.Section1, are not written; there are
        // three drops in all.
        QTest::newRow("Word")
            << "<!--\n /* Style Definitions */\n p.MsoNormal, li.MsoNormal, div.MsoNormal\n"
               "\t{mso-style-parent:\"\";\n\tmargin:0cm;\n\tfont-size:12.0pt;\n\tfont-family:\"Times New Roman\";}\n"
               "@page Section1\n\t{size:612.0pt 792.0pt;\n\tmargin:72.0pt 90.0pt 72.0pt 90.0pt;\n"
               "\tmso-header-margin:36.0pt;}\ndiv.Section1\n\t{page:Section1;}\n"
               "a:link, span.MsoHyperlink\n\t{color:blue;\n\ttext-decoration:underline;}\n-->"
            << "p.MsoNormal, li.MsoNormal, div.MsoNormal { margin: 0cm; font-size: 12.0pt; font-family: \"Times "
               "New Roman\" }\n@page Section1 { size: 612.0pt 792.0pt; margin: 72.0pt 90.0pt 72.0pt 90.0pt }\n"
               "a:link, span.MsoHyperlink { color: blue; text-decoration: underline }"
            << 3;
        // Combinators get one space on each side, and pseudo-classes are written in lower case
        // while element names keep their case. ::first-line is written as :first-line.
        QTest::newRow("plain selectors")
            << "BODY{font-family:Arial}\nTABLE>TR+td ~ TH , * .a#b:HOVER,p::first-line{color:red}"
            << "BODY { font-family: Arial }\nTABLE > TR + td ~ TH, * .a#b:hover, p:first-line { color: red }" << 0;
        // @media is written with its rules on separate lines inside the block. @page keeps its
        // :first selector.
        QTest::newRow("@media print, @page") << "@MEDIA print , screen{.noprint{display:none}}@page :first{margin:2cm}"
                                             << "@media print, screen {\n.noprint { display: none }\n}\n"
                                                "@page :first { margin: 2cm }"
                                             << 0;
        // size is accepted only inside @page; in an ordinary rule it is one drop, and the empty
        // rule is not written.
        QTest::newRow("page size only in @page") << "p { size: A4 }"
                                                 << "" << 1;
        QTest::newRow("escaped quote hides a url") << "body{x:\"\\\"; background:url(F); y:\"}"
                                                   << "" << 1;
        QTest::newRow("@import in both forms")
            << "@import url(file:///x.css); @import 'http://web/x.css' print; p { color: red }"
            << "p { color: red }" << 2;
        // @font-face is dropped as a whole, together with its url, which counts as one drop.
        QTest::newRow("@font-face") << "@font-face { font-family: x; src: url(http://web/x.woff) } p { font-family: x }"
                                    << "p { font-family: x }" << 1;
        // @namespace, @charset, the unknown @foo block and the escaped @import each count as one
        // drop, four in all.
        QTest::newRow("other at-rules") << "@namespace svg url(http://www.w3.org/2000/svg); @charset \"utf-8\";"
                                           " @foo bar { p { color: red } } @\\69mport 'x.css'; q { color: red }"
                                        << "q { color: red }" << 4;
        // Media queries with features, nested @media and @page inside @media are each dropped.
        // Only the rule q survives inside @media print.
        QTest::newRow("@media with a feature, nested @media") << "@media screen and (min-width: 1px) { p { color: red "
                                                                 "} } @media print { @media print { p { color: red } } "
                                                                 "@page { margin: 0 } q { color: red } }"
                                                              << "@media print {\nq { color: red }\n}" << 3;
        // Attribute selectors, :not, ::before, an escaped selector and :nth-child each drop their
        // whole rule.
        QTest::newRow("selectors that are not plain")
            << R"(a[href^="file:"] { color: red } a:not(.x) { color: red } p::before { color: red } \61 { color: red })"
               " p:nth-child(2) { color: red }"
            << "" << 5;
        // The nested rule and everything after it up to the block's end go as one drop, so
        // text-align: left is lost too.
        QTest::newRow("nested rule") << "p { color: red; q { color: blue } text-align: left; }"
                                     << "p { color: red }" << 1;
        QTest::newRow("url by policy") << "p { background: url(file:///x) } q { background: url(http://web/a.png) }"
                                       << R"(q { background: url("http://web/a.png") })" << 1;
        // The text that ends the STYLE element drops everything after it as one part, including
        // the p rule.
        QTest::newRow("end of STYLE") << "</style><script>alert(1)</script><style>p { color: red }"
                                      << "" << 1;
        // An end of STYLE inside an allowed address is percent-encoded and kept, so nothing is
        // dropped.
        QTest::newRow("end of STYLE in a url") << "p { background: url(http://web/</style>) }"
                                               << R"(p { background: url("http://web/%3C/style%3E") })" << 0;
        QTest::newRow("stray '}'") << "p { color: red } } q { color: blue }"
                                   << "p { color: red }" << 1;
        // The open rgb( bracket takes in the '}' and the rule after it, so nothing is left to
        // write.
        QTest::newRow("an open function holds the '}'") << "p { color: rgb(1, 2 } q { color: blue }"
                                                        << "" << 1;
        // A block still open at the end of the text is closed, and nothing counts as dropped.
        QTest::newRow("block left open") << "p { color: red; font-size: 10pt"
                                         << "p { color: red; font-size: 10pt }" << 0;
        // A selector with no block is one drop.
        QTest::newRow("rule without block") << "p { color: red } q"
                                            << "p { color: red }" << 1;
        // Comments are removed, including one left unclosed at the end, and count as no drop.
        QTest::newRow("comments only") << "/* a */ /* b"
                                       << "" << 0;
    }

    void styleSheet() { VerifyRow(CssSanitizer::StyleSheet); }

    // Hostile texts that made the reading go back over the text again and again are read in one
    // pass: each within a bound far above what a linear reading takes.
    void linear_data()
    {
        QTest::addColumn<QString>("css");
        // The tail checks that reading goes on correctly after the long run of var(.
        QTest::newRow("240,000 var(") << QStringLiteral("p { color: ") + Repeated("var(", "; } q { color: red }");
        QTest::newRow("240,000 open brackets") << Repeated("([{");
        QTest::newRow("240,000 url(") << Repeated("url(");
        QTest::newRow("240,000 url( quoted") << Repeated("url('");
        QTest::newRow("240,000 comments opened") << Repeated("/*");
        QTest::newRow("240,000 escaped quotes") << Repeated("\"\\\"");
        QTest::newRow("240,000 @media") << Repeated("@media print {");
        QTest::newRow("240,000 rules") << Repeated("p{color:red}");
        QTest::newRow("240,000 escapes") << Repeated("\\75 ");
        QString mixed;
        // Copies of the mixed block are added until the text reaches at least 1,048,576
        // characters.
        while (mixed.size() < 1024 * 1024)
            mixed += QStringLiteral(
                "p.MsoNormal, li.MsoNormal { margin: 0cm; font-family: 'Times New Roman'; mso-x: \"\\\"\" }\n"
                "td { border: solid windowtext .5pt; background: url(http://web/a.png) url(file:x) }"
                "@media print { .a:hover { color: rgb(1, 2, 3) } } @import url(x); /* note */ a{b:var(--x)}\n");
        QTest::newRow("1 MB mixed") << mixed;
    }

    void linear()
    {
        QFETCH(QString, css);
        // Processor time: a reading that grows with the square of these sizes takes minutes.
        CpuClock clock;
        // Both readers add to the same count, and only the time and the output are checked.
        int dropped = 0;
        const QString sheet = CssSanitizer::StyleSheet(css, OnTheWeb, &dropped);
        // The reading taken here is the style-sheet time, and declarationsTime covers the
        // Declarations call that follows.
        const qint64 sheetTime = clock.RestartMs();
        const QString declarations = CssSanitizer::Declarations(css, OnTheWeb, &dropped);
        const qint64 declarationsTime = clock.ElapsedMs();
        qInfo("%d characters: style sheet %lld ms, declarations %lld ms of processor time", int(css.size()), sheetTime,
              declarationsTime);
        // A bound of five seconds each, far above a reading that grows with the length of the
        // text.
        QVERIFY2(sheetTime < 5000 && declarationsTime < 5000, "a reading that should take milliseconds");
        VerifyPlain(sheet);
        VerifyPlain(declarations);
        // Without a count pointer the readers still accept their own output unchanged.
        QCOMPARE(CssSanitizer::StyleSheet(sheet, OnTheWeb), sheet);
        QCOMPARE(CssSanitizer::Declarations(declarations, OnTheWeb), declarations);
    }
};

// Runs the test without a GUI application, since the sanitizer needs no widgets.
QTEST_GUILESS_MAIN(tst_CssSanitizer)
#include "tst_CssSanitizer.moc"
