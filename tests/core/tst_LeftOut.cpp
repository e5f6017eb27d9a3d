/*
 * Builds LeftOut summaries from sanitized HTML fragments and checks Within, the += merge, the
 * Kinds wording and the SaveQuestion text. Each data row pairs a fragment the user was told about
 * with a later saved one, and states whether what the save drops stays inside what was reported.
 * Every row also checks that a summary is within itself.
 */
#include "core/LeftOut.h"
#include "platform/HtmlDocument.h"

#include <QtTest>

namespace {

// Sanitizes the fragment first and then summarizes what the sanitizer dropped, so every test sees
// the same removal rules.
LeftOut Of(const QString& html)
{
    return LeftOut::Of(HtmlSanitizer::Fragment(html));
}

// A script body of 40 repeated calls (160 characters). The row that changes only its final call
// expects false, so a comparison that looked at just a prefix would fail.
const QString kLongScript = "<script>" + QString("x();").repeated(40) + "</script>";

}  // namespace

// What a save leaves out against what the user was told: the same things left out again are no
// news, anything else is, whatever the counts by kind say.
class tst_LeftOut : public QObject
{
    Q_OBJECT

private slots:
    void within_data()
    {
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("within");
        const QString a = "<img src=\"http://host/a.png\">";
        const QString b = "<img src=\"http://host/b.png\">";
        // Surrounding text, order and nesting position do not matter, and removing reported items
        // is fine. An extra copy, or any changed script, handler, style setting or link address,
        // is not within.
        QTest::newRow("the same picture") << "<p>x</p>" + a << "<p>x</p>" + a << true;
        QTest::newRow("the same picture, the text edited") << "<p>x</p>" + a << "<p>y</p><p>z" + a + "</p>" << true;
        QTest::newRow("a picture swapped for another") << a << b << false;
        QTest::newRow("the same picture once more") << a << a + a << false;
        QTest::newRow("one of two pictures removed") << a + b << b << true;
        QTest::newRow("another script") << "<script>a()</script>"
                                        << "<script>b()</script>" << false;
        QTest::newRow("a handler's value changed") << "<p onclick=\"a()\">x</p>"
                                                   << "<p onclick=\"b()\">x</p>" << false;
        QTest::newRow("a handler moved to another paragraph") << "<p onclick=\"a()\">x</p><p>y</p>"
                                                              << "<p>x</p><p onclick=\"a()\">y</p>" << true;
        QTest::newRow("a style setting swapped") << "<p style=\"color:red;mso-x:1\">x</p>"
                                                 << "<p style=\"color:red;mso-y:1\">x</p>" << false;
        QTest::newRow("a link's address swapped") << "<a href=\"javascript:a()\">x</a>"
                                                  << "<a href=\"javascript:b()\">x</a>" << false;
        QTest::newRow("a long script, the same") << kLongScript << "<p>x</p>" + kLongScript << true;
        QTest::newRow("a long script, its end changed")
            << kLongScript << QString(kLongScript).replace("x();</script>", "y();</script>") << false;
        QTest::newRow("nothing left out") << a << "<p>x</p>" << true;
        // Markup nested deeper than HtmlDocument::kMaxNesting is never within, even though it
        // holds no picture or script.
        QTest::newRow("nested too deeply") << a << QString("<div>").repeated(HtmlDocument::kMaxNesting + 8) << false;
    }

    void within()
    {
        QFETCH(QString, told);
        QFETCH(QString, saved);
        QFETCH(bool, within);
        const LeftOut before = Of(told);
        const LeftOut now = Of(saved);
        QCOMPARE(now.Within(before), within);
        // Every summary must be within itself.
        QVERIFY(before.Within(before));
    }

    // Two panes told together: each one's items count, and the words count them by kind.
    void addsUp()
    {
        LeftOut both = Of("<img src=\"http://host/a.png\"><script>a()</script>");
        // After +=, the merged summary counts both panes' items, one per occurrence.
        both += Of("<img src=\"http://host/b.png\">");
        QCOMPARE(both.Kinds(), QString("2 pictures and 1 script"));
        // Order does not matter, but counts do. Two copies of b exceed the single b that was
        // reported.
        QVERIFY(Of("<img src=\"http://host/b.png\"><img src=\"http://host/a.png\">").Within(both));
        QVERIFY(!Of("<img src=\"http://host/b.png\"><img src=\"http://host/b.png\">").Within(both));
        // The question quotes the item name, lists the kinds, and explains what OK and Cancel
        // store.
        const QString question = both.SaveQuestion("Item");
        QVERIFY2(question.contains("\"Item\"") && question.contains(": 2 pictures and 1 script.") &&
                     question.contains("OK stores") && question.contains("Cancel stores nothing"),
                 qPrintable(question));
    }
};

QTEST_GUILESS_MAIN(tst_LeftOut)
#include "tst_LeftOut.moc"
