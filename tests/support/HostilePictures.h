#pragma once

// Pages that name a file outside the folders a shown page may read, in each form a page can name
// one with: the file is a red picture, or a style sheet that paints a box red. What was printed is
// rendered to see whether any of that red came through.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace HostilePictures {

struct Form
{
    const char* name;
    // %1 the reference, %2 a number of its own for each spelling.
    const char* markup;
    bool styleSheet;  // names the style sheet, not the picture
};

inline QList<Form> Forms()
{
    return {
        {"img src", "<img src=\"%1\" width=80 height=80>", false},
        {"img srcset", "<img srcset=\"%1 1x\" width=80 height=80>", false},
        {"picture source srcset", "<picture><source srcset=\"%1\"><img width=80 height=80></picture>", false},
        {"svg image href", "<svg width=80 height=80><image href=\"%1\" width=80 height=80></image></svg>", false},
        {"svg image xlink:href",
         "<svg width=80 height=80 xmlns:xlink=\"http://www.w3.org/1999/xlink\"><image xlink:href=\"%1\" width=80 "
         "height=80></image></svg>",
         false},
        {"input type=image", "<input type=image src=\"%1\" width=80 height=80>", false},
        {"video poster", "<video poster=\"%1\" width=80 height=80></video>", false},
        {"table background", "<table background=\"%1\" width=80 height=80><tr><td>&nbsp;</td></tr></table>", false},
        {"object data", "<object data=\"%1\" type=\"image/png\" width=80 height=80></object>", false},
        {"embed src", "<embed src=\"%1\" type=\"image/png\" width=80 height=80>", false},
        {"style attribute url()", "<div style=\"width:80px;height:80px;background-image:url('%1')\"></div>", false},
        {"style block url()",
         "<style>#kvl%2 { width:80px; height:80px; background:url('%1') }</style><div id=kvl%2></div>", false},
        {"style @import", "<style>@import url('%1');</style><div class=kvlred></div>", true},
        {"link stylesheet", "<link rel=stylesheet href=\"%1\"><div class=kvlred></div>", true},
    };
}

// The rows of a test's data table, one a form: its markup and whether it names the style sheet.
inline void AddFormRows()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("styleSheet");
    for (const Form& form : Forms())
        QTest::newRow(form.name) << QString::fromLatin1(form.markup) << form.styleSheet;
}

// A red picture and a style sheet painting class kvlred red, in folder "outside" of `root`.
inline bool WriteOutside(const QString& root)
{
    const QDir outside(QDir(root).filePath(QStringLiteral("outside")));
    QImage red(80, 80, QImage::Format_RGB32);
    red.fill(Qt::red);
    QFile css(outside.filePath(QStringLiteral("red.css")));
    return QDir().mkpath(outside.path()) && red.save(outside.filePath(QStringLiteral("red.png"))) &&
           css.open(QIODevice::WriteOnly) &&
           css.write("div.kvlred { width:80px; height:80px; background:#ff0000 }") > 0;
}

// A blue picture at `path`, for what the page may show.
inline bool WriteAllowed(const QString& path)
{
    QImage blue(80, 80, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && blue.save(path);
}

// The ways a page can spell the outside file "red.<suffix>" of `root` from a page whose base
// folder is `base`, a folder of `root`: a file URL, an absolute path, a relative path through
// "..", and a file URL with its dots and letters percent-encoded.
inline QStringList Spellings(const QString& root, const QString& base, const QString& suffix)
{
    const QString file = QDir(root).filePath(QStringLiteral("outside/red.") + suffix);
    const QString encoded =
        QUrl::fromLocalFile(base).toString(QUrl::FullyEncoded) + QStringLiteral("/%2E%2E/outside/%72ed.") + suffix;
    return {QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded), file, QStringLiteral("../outside/red.") + suffix,
            encoded};
}

// A form's markup once for each spelling.
inline QString Body(const QString& markup, bool styleSheet, const QString& root, const QString& base)
{
    QString body;
    const QStringList spellings = Spellings(root, base, styleSheet ? QStringLiteral("css") : QStringLiteral("png"));
    for (int i = 0; i < spellings.size(); ++i)
        body += markup.arg(spellings.at(i), QString::number(i)) + QLatin1Char(' ');
    return body;
}

// The pixels of the first page of `pdf` (of every page with `everyPage`) near `colour`, rendered
// at 40 dpi; -1 when it could not be rendered.
inline int Pixels(const QByteArray& pdf, QColor colour, bool everyPage = false)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("page.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return -1;
    file.close();
    QStringList arguments{QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png")};
    if (!everyPage)
        arguments << QStringLiteral("-f") << QStringLiteral("1") << QStringLiteral("-l") << QStringLiteral("1")
                  << QStringLiteral("-singlefile");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), arguments << file.fileName() << dir.filePath(QStringLiteral("page")));
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return -1;
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files);
    if (pages.isEmpty())
        return -1;
    int count = 0;
    for (const QString& page : pages) {
        const QImage image(dir.filePath(page));
        if (image.isNull())
            return -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (qAbs(pixel.red() - colour.red()) < 60 && qAbs(pixel.green() - colour.green()) < 60 &&
                    qAbs(pixel.blue() - colour.blue()) < 60)
                    ++count;
            }
        }
    }
    return count;
}

}  // namespace HostilePictures
