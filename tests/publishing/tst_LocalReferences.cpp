// A description's references to files on this computer, through the sanitizer with the picture
// rule: every element, attribute and style rule that loads a file, in every spelling of a path,
// against what stays (embedded pictures, the database's own pictures, links).

#include "publishing/LocalReferences.h"

#include "platform/HtmlSanitizer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Where each form puts the reference (%1), as a description would hold it, and how it reads the
// reference: an attribute (H), style text within an attribute or SVG (C), a STYLE block (B).
struct Form
{
    const char* name;
    char kind;
    const char* html;
};
const QList<Form> kForms{
    {"img src", 'H', "<img src=\"%1\">"},
    {"img srcset", 'H', "<img srcset=\"http://web/a.png 1x, %1 2x\">"},
    {"picture source srcset", 'H', "<picture><source srcset=\"%1\"><img src=\"http://web/a.png\"></picture>"},
    {"svg image href", 'H', "<svg><image href=\"%1\"/></svg>"},
    {"svg image xlink:href", 'H', "<svg><image xlink:href=\"%1\"/></svg>"},
    {"svg use href", 'H', "<svg><use href=\"%1#shape\"/></svg>"},
    {"svg fill url()", 'C', "<svg><rect fill=\"url(%1#paint)\"/></svg>"},
    {"input image", 'H', "<input type=image src=\"%1\">"},
    {"video poster", 'H', "<video poster=\"%1\"></video>"},
    {"video source and track", 'H', "<video><source src=\"%1\"><track src=\"%1\"></video>"},
    {"audio src", 'H', "<audio src=\"%1\"></audio>"},
    {"table background", 'H', "<table background=\"%1\"><tr><td>x</td></tr></table>"},
    {"td background", 'H', "<table><tr><td background=\"%1\">x</td></tr></table>"},
    {"body background", 'H', "<body background=\"%1\"><p>x</p>"},
    {"object data", 'H', "<object data=\"%1\"></object>"},
    {"object param", 'H', "<object><param name=\"movie\" value=\"%1\"></object>"},
    {"embed src", 'H', "<embed src=\"%1\">"},
    {"link href", 'H', "<link rel=stylesheet href=\"%1\">"},
    {"base href", 'H', "<base href=\"%1\">"},
    {"meta refresh", 'H', "<meta http-equiv=\"Refresh\" content=\"0; URL=%1\">"},
    {"meta refresh after white space", 'H', "<meta http-equiv=\"refresh\" content=\"0 %1\">"},
    {"meta refresh spelled with entities", 'H', "<meta http-equiv=\"&#82;efresh\" content=\"0,%1\">"},
    {"noscript read as text by a browser", 'H', "<noscript><p title=\"</noscript><img src=%1>\"></p></noscript>"},
    {"svg textarea read as text elsewhere", 'H',
     "<svg><textarea><a title=\"</textarea><img src=%1>\"></a></textarea></svg>"},
    {"svg animation of href", 'H',
     "<svg><image width=9 height=9><set attributeName=\"href\" to=\"%1\"/></image></svg>"},
    {"second src", 'H', "<img src=\"http://web/a.png\" SRC=\"%1\">"},
    {"style url()", 'C', "<p style=\"background: url(%1)\">x</p>"},
    {"style url('')", 'C', "<p style=\"background-image: URL('%1')\">x</p>"},
    {"style url() spelled with entities", 'C', "<li style=\"list-style: &#117;rl(%1)\">x</li>"},
    {"style escaped url()", 'C', "<p style=\"background: u\\72l(%1)\">x</p>"},
    {"style image-set()", 'C', "<p style=\"background-image: image-set('%1' 1x)\">x</p>"},
    {"style block url()", 'B', "<style>p { background: url(%1) }</style>"},
    {"style block escaped url()", 'B', "<style>p { background: \\75 rl(  %1  ) }</style>"},
    {"style block @import", 'B', "<style>@import \"%1\";</style>"},
    {"style block @import url()", 'B', "<style>@IMPORT url('%1');</style>"},
    {"svg style block", 'C', "<svg><style>rect { fill: url(%1) }</style></svg>"},
    {"iframe src", 'H', "<iframe src=\"%1\"></iframe>"},
    {"iframe srcdoc", 'H', "<iframe srcdoc=\"&lt;img src='%1'&gt;\"></iframe>"},
    {"frame src", 'H', "<frameset><frame src=\"%1\"></frameset>"},
};

}  // namespace

class tst_LocalReferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        for (const char* folder : {"pictures", "page", "other"})
            QVERIFY(QDir(m_root.path()).mkpath(folder));
        QFile red(Path("other/red.png"));
        QVERIFY(red.open(QIODevice::WriteOnly));
        red.write("red");
        red.close();
        QVERIFY(QFile::link(Path("other/red.png"), Path("pictures/link.png")));
        m_allowed.folders = {Path("pictures")};
    }

    void foreignFilesAreDropped_data();
    void foreignFilesAreDropped();
    void ownPicturesAndLinksStay_data();
    void ownPicturesAndLinksStay();
    void importAllowsNoLocalFile();
    void picturesKeptAsFiles();
    void onlyOwnPicturesOfTheFolder();
    void addressReadAsBrowsersRead_data();
    void addressReadAsBrowsersRead();

private:
    QString Path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }

    QTemporaryDir m_root;
    LocalReferences::Allowed m_allowed;
};

void tst_LocalReferences::foreignFilesAreDropped_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("html");
    const QString other = Path("other");
    QString backslashed = other;
    backslashed.replace('/', '\\');
    // Each spelling with the forms that read it so: entities are text in a STYLE block, and
    // a backslash in style text escapes the next character.
    struct Spelling
    {
        const char* name;
        QString reference;
        const char* kinds;
    };
    const QList<Spelling> spellings{
        {"file URL", QUrl::fromLocalFile(other + "/red.png").toString(), "HCB"},
        {"file URL of localhost", "FILE://localhost" + other + "/red.png", "HCB"},
        {"absolute", other + "/red.png", "HCB"},
        {"relative", "../other/red.png", "HCB"},
        {"percent-encoded relative", "%2e%2E/other/red.png", "HCB"},
        {"percent-encoded way out of the pictures", Path("pictures") + "/%2E%2E/other/red.png", "HCB"},
        {"backslashed relative", "..\\other\\red.png", "H"},
        {"backslashed absolute", backslashed + "\\red.png", "H"},
        {"escaped backslashes", "..\\5c other\\5C red.png", "CB"},
        {"network share", "//host/share/red.png", "HCB"},
        {"entity-spelled scheme", "&#x66;ile://" + other + "/red.png", "HC"},
        {"link in the pictures", Path("pictures/link.png"), "HCB"},
    };
    for (const Form& form : kForms) {
        for (const Spelling& spelling : spellings) {
            if (!strchr(spelling.kinds, form.kind))
                continue;
            const QString html = QString::fromUtf8(form.html).arg(spelling.reference);
            // A frame set stands alone: within a body, the parser and browsers ignore it.
            QTest::addRow("%s, %s", form.name, spelling.name)
                << spelling.reference
                << (html.startsWith("<frameset") ? html : "<p>before</p>" + html + "<p>after</p>");
        }
    }
}

// Whatever loads it, a file outside the allowed folders is never named by the sanitized page.
void tst_LocalReferences::foreignFilesAreDropped()
{
    QFETCH(QString, reference);
    QFETCH(QString, html);
    const HtmlSanitizer::Result sanitized = HtmlSanitizer::Fragment(html, LocalReferences::PicturePolicy(m_allowed));
    // A title is text to show (a noscript's content is unwrapped as the parser read it), never loaded.
    const QString named = QString(sanitized.html).remove(QRegularExpression(" title=\"[^\"<>]*\""));
    QVERIFY2(!named.contains(reference), qPrintable(sanitized.html));
    QVERIFY2(!named.contains("red.png") && !named.contains("link.png"), qPrintable(sanitized.html));
    QVERIFY(sanitized.dropped > 0);
    if (html.startsWith("<p>")) {
        QVERIFY(sanitized.html.startsWith("<p>before</p>"));
        QVERIFY(sanitized.html.endsWith("<p>after</p>"));
    }
}

void tst_LocalReferences::ownPicturesAndLinksStay_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("kept");
    // The database's pictures are named by file URLs, which may hold "#" or "%" in the folder.
    const QString picture = QUrl::fromLocalFile(Path("pictures/12.png")).toString(QUrl::FullyEncoded);
    const QString data = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";
    QTest::newRow("own picture by file URL") << "<img src=\"" + picture + "\">" << picture;
    QTest::newRow("own picture by path") << "<img src=\"" + Path("pictures/12.png") + "\">" << Path("pictures/12.png");
    QTest::newRow("embedded picture") << "<img src=\"" + data + "\">" << data;
    QTest::newRow("own picture in a style") << "<p style=\"background: url('" + picture + "')\">x</p>" << picture;
    QTest::newRow("page break placeholder") << "<IMG src=\"PAGEBREAK.tag\">"
                                            << "<IMG src=\"PAGEBREAK.tag\">";
    QTest::newRow("web link") << "<a href=\"HTTPS://web/a?x=1&amp;y=2\">x</a>"
                              << "https://web/a?x=1&amp;y=2";
    QTest::newRow("anchor") << "<a href=\"#top\">x</a><a name=\"top\">y</a>"
                            << "href=\"#top\"";
    QTest::newRow("mail") << "<a href=\"mailto:a@b.c\">x</a>"
                          << "mailto:a@b.c";
}

void tst_LocalReferences::ownPicturesAndLinksStay()
{
    QFETCH(QString, html);
    QFETCH(QString, kept);
    const HtmlSanitizer::Result sanitized = HtmlSanitizer::Fragment(html, LocalReferences::PicturePolicy(m_allowed));
    QVERIFY2(sanitized.html.contains(kept, Qt::CaseInsensitive), qPrintable(sanitized.html));
    QCOMPARE(sanitized.dropped, 0);
}

// An exchange file brings no file, nor a web picture: nothing of this computer is allowed, not
// even a relative name. The page-break placeholder names no file: the generators fill it in.
void tst_LocalReferences::importAllowsNoLocalFile()
{
    const HtmlSanitizer::Result sanitized =
        HtmlSanitizer::Fragment("<img src=\"Bar.bmp\"><img src=\"" + Path("pictures/12.png") +
                                    "\"><img src=\"http://web/a.png\"><IMG src=\"PAGEBREAK.tag\"><p "
                                    "style=\"background: url(/etc/a.png)\">x</p>",
                                LocalReferences::PicturePolicy({}));
    QCOMPARE(sanitized.html, QString("<IMG src=\"PAGEBREAK.tag\"><p>x</p>"));
    QCOMPARE(sanitized.dropped, 4);
}

// Pictures kept as files are named where the user put them, when they are pictures by content.
void tst_LocalReferences::picturesKeptAsFiles()
{
    LocalReferences::Allowed allowed;
    allowed.pictureFiles = true;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(Path("other/real.png")));
    const QString real = Path("other/real.png");
    const QString fake = Path("other/red.png");  // text named .png
    const HtmlSanitizer::Result sanitized = HtmlSanitizer::Fragment(
        "<img src=\"" + real + "\"><img src=\"" + fake + "\"><video poster=\"" + real + "\"></video>",
        LocalReferences::PicturePolicy(allowed));
    QCOMPARE(sanitized.html, "<img src=\"" + real + "\">");

    // A file absent here may be on another user's share: the window and its save keep it, an
    // output leaves it out. Another computer's share is never named.
    const QString absent = "/kvl-share-not-mounted/pictures/a.png";
    const QString page = "<img src=\"" + absent + "\"><img src=\"" + QUrl::fromLocalFile(absent).toString() +
                         "\"><img src=\"file://server/share/a.png\"><img src=\"\\\\server\\share\\a.png\">";
    QCOMPARE(HtmlSanitizer::Fragment(page, LocalReferences::PicturePolicy(allowed)).html, QString());
    allowed.absentKept = true;
    QCOMPARE(HtmlSanitizer::Fragment(page, LocalReferences::PicturePolicy(allowed)).html,
             "<img src=\"" + absent + "\"><img src=\"" + QUrl::fromLocalFile(absent).toString() + "\">");
}

// In a shared database the folder holds every item's pictures: an IMG and a style name only the
// described item's own.
void tst_LocalReferences::onlyOwnPicturesOfTheFolder()
{
    LocalReferences::Allowed allowed = m_allowed;
    allowed.owns = [](const QString& file) { return QFileInfo(file).fileName() == "12.png"; };
    const QString own = Path("pictures/12.png");
    const QString other = QUrl::fromLocalFile(Path("pictures/13.png")).toString();
    const HtmlSanitizer::Result sanitized =
        HtmlSanitizer::Fragment("<img src=\"" + own + "\"><img src=\"" + other + "\"><p style=\"background-image:url(" +
                                    other + ")\">x</p><p style=\"background-image:url(" + own + ")\">y</p>",
                                LocalReferences::PicturePolicy(allowed));
    QCOMPARE(sanitized.html,
             "<img src=\"" + own + "\"><p>x</p><p style=\"background-image: url(&quot;" + own + "&quot;)\">y</p>");
}

void tst_LocalReferences::addressReadAsBrowsersRead_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("kept");
    // Browsers drop controls and the space around an address, and nothing else.
    QTest::newRow("blanks and controls") << QString(" \t ") << QString("\t ") << true;
    for (const char16_t space : {u'\u00a0', u'\u2000', u'\u2003', u'\u200a', u'\u3000', u'\ufeff', u'\u0085'}) {
        const QString text(QChar{space});
        QTest::addRow("U+%04X before", unsigned(space)) << text << QString() << false;
        QTest::addRow("U+%04X after", unsigned(space)) << QString() << text << false;
        QTest::addRow("U+%04X within blanks", unsigned(space)) << " " + text << text + " " << false;
    }
}

// What the picture rule judges is the address a browser reads, which is also what is written: a
// Unicode space is part of the address, never a picture file's name with it.
void tst_LocalReferences::addressReadAsBrowsersRead()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, kept);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString real = Path("other/spaced.png");
    QVERIFY(image.save(real));
    // Pictures kept as files, where only a picture file stays.
    LocalReferences::Allowed allowed;
    allowed.pictureFiles = true;
    {
        for (const QString& address : {real, QUrl::fromLocalFile(real).toString()}) {
            const HtmlSanitizer::Result sanitized =
                HtmlSanitizer::Fragment("<img src=\"" + before + address + after + "\"><p style=\"background: url('" +
                                            before + address + after + "')\">x</p>",
                                        LocalReferences::PicturePolicy(allowed));
            // Kept only as the very file it names.
            QString rest = sanitized.html;
            rest.remove("\"" + address + "\"").remove("&quot;" + address + "&quot;");
            QVERIFY2(!rest.contains("spaced.png"), qPrintable(sanitized.html));
            if (kept)
                QCOMPARE(sanitized.html.count(address), 2);
        }
    }
}

QTEST_GUILESS_MAIN(tst_LocalReferences)
#include "tst_LocalReferences.moc"
