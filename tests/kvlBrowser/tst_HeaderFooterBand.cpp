// The header and footer of a printed page are laid out by Qt's text document, which reads any
// local file an IMG, a style sheet link or an @import names: the bands read none but the pictures
// of the files the page may load.

#include "HostilePictures.h"

#include "kvlBrowser/HeaderFooterBand.h"
#include "kvlBrowser/PageGeometry.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The files of a folder that anything opens, this process included, as the kernel reports them.
class OpenWatch
{
public:
    explicit OpenWatch(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Watching() const { return m_watching; }

    // The names of the files opened since the last call.
    QStringList Opened()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (const char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0)
                    names << QFile::decodeName(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
    bool m_watching = false;
};

PrintTemplateValues Letter()
{
    PrintTemplateValues values;
    values.Orientation = QStringLiteral("portrait");
    values.PageWidth = 850;
    values.PageHeight = 1100;
    values.MarginLeft = values.MarginRight = 75;
    values.MarginTop = values.MarginBottom = 30;
    values.HeaderHeight = values.FooterHeight = 100;
    return values;
}

QString PictureUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

}  // namespace

class tst_HeaderFooterBand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outsideFilesNeverRead_data();
    void outsideFilesNeverRead();
    void onlyPicturesOfAllowedFiles();
    void templateOwnPicturesShow();

private:
    // The first page of the bands' PDF, with `header` and `footer`.
    QByteArray Bands(const QString& header, const QString& footer = QString());

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pictures;  // the folder the page may load
    QString m_blue;      // a picture in it
    QString m_folder;    // the working folder
};

void tst_HeaderFooterBand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(HostilePictures::WriteOutside(m_dir->path()));
    m_pictures = m_dir->filePath(QStringLiteral("pictures"));
    m_blue = QDir(m_pictures).filePath(QStringLiteral("12.png"));
    QVERIFY(HostilePictures::WriteAllowed(m_blue));
    // A relative name would be read from the working folder, whence "../outside" is the red one.
    m_folder = QDir::currentPath();
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("page"))));
    QVERIFY(QDir::setCurrent(m_dir->filePath(QStringLiteral("page"))));
}

void tst_HeaderFooterBand::cleanup()
{
    QDir::setCurrent(m_folder);
    m_dir.reset();
}

QByteArray tst_HeaderFooterBand::Bands(const QString& header, const QString& footer)
{
    const PageGeometry geometry(Letter(), QMarginsF());
    QByteArray pdf;
    QString error;
    if (!WriteBandPdf(geometry, header, footer, {{1, 1, QString(), QString()}}, {m_pictures}, pdf, error))
        qWarning() << error;
    return pdf;
}

void tst_HeaderFooterBand::outsideFilesNeverRead_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("styleSheet");
    // An IMG of the band is its template's own picture: templateOwnPicturesShow.
    for (const HostilePictures::Form& form : HostilePictures::Forms()) {
        if (QLatin1String(form.name) != QLatin1String("img src"))
            QTest::newRow(form.name) << QString::fromLatin1(form.markup) << form.styleSheet;
    }
}

// Whatever names a file outside the allowed folder and however it is spelled, the bands never open
// it, while the allowed picture beside it is drawn.
void tst_HeaderFooterBand::outsideFilesNeverRead()
{
    QFETCH(QString, markup);
    QFETCH(bool, styleSheet);
    const QString outside = m_dir->filePath(QStringLiteral("outside"));
    OpenWatch watch(outside);
    QVERIFY(watch.Watching());
    QString hostile = HostilePictures::Body(markup, styleSheet, m_dir->path(), QDir::currentPath());
    // Qt's HTML reader loads a LINK's style sheet only with its type, and takes what follows an
    // open LINK as its content, which would hide the spellings after the first.
    hostile.replace(QRegularExpression(QStringLiteral("<link ([^>]*[^/])>")),
                    QStringLiteral("<link type=\"text/css\" \\1/>"));
    // One cell, as the header texts hold theirs.
    const QString header = QStringLiteral("<table><tr><td><img src=\"%1\" width=40 height=40>%2</td></tr></table>")
                               .arg(PictureUrl(m_blue), hostile);
    const QByteArray pdf = Bands(header, hostile);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(watch.Opened(), QStringList());
    QCOMPARE(HostilePictures::Pixels(pdf, Qt::red), 0);
    QVERIFY(HostilePictures::Pixels(pdf, Qt::blue) > 50);

    // The watch sees an open of that folder's file.
    QFile red(QDir(outside).filePath(styleSheet ? QStringLiteral("red.css") : QStringLiteral("red.png")));
    QVERIFY(red.open(QIODevice::ReadOnly));
    QVERIFY(!watch.Opened().isEmpty());
}

// Of the allowed folder only pictures are drawn, by their content: a style sheet there is never
// read, and a drawing or a page named as a picture is not drawn. A picture the header holds
// itself needs no file and is drawn.
void tst_HeaderFooterBand::onlyPicturesOfAllowedFiles()
{
    const QDir pictures(m_pictures);
    const auto write = [&pictures](const QString& name, const QByteArray& bytes) {
        QFile file(pictures.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(QStringLiteral("sheet.css"), "div, td, p { background: #ff0000; color: #ff0000 }"));
    QVERIFY(write(QStringLiteral("drawing.png"),
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" height=\"80\">"
                  "<rect width=\"80\" height=\"80\" fill=\"#ff0000\"/></svg>"));
    QVERIFY(write(QStringLiteral("page.png"), "<html><body style=\"background:#ff0000\">x</body></html>"));
    QImage green(40, 40, QImage::Format_RGB32);
    green.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && green.save(&buffer, "PNG"));

    OpenWatch watch(m_pictures);
    QVERIFY(watch.Watching());
    QString header = QStringLiteral(
                         "<link rel=stylesheet type=\"text/css\" href=\"%1\"/><style>@import url(\"%1\");</style>"
                         "<div class=kvlred><img src=\"%2\" width=40 height=40>")
                         .arg(PictureUrl(pictures.filePath(QStringLiteral("sheet.css"))), PictureUrl(m_blue));
    for (const QString& name : {QStringLiteral("drawing.png"), QStringLiteral("page.png")})
        header += QStringLiteral("<img src=\"%1\" width=40 height=40>").arg(pictures.filePath(name));
    const QString footer = QStringLiteral("<img src=\"data:image/png;base64,%1\" width=40 height=40>")
                               .arg(QString::fromLatin1(png.toBase64()));
    const QByteArray pdf = Bands(header, footer);
    QVERIFY(!pdf.isEmpty());
    QVERIFY2(!watch.Opened().contains(QStringLiteral("sheet.css")), "the style sheet was read");
    QCOMPARE(HostilePictures::Pixels(pdf, Qt::red), 0);
    QVERIFY(HostilePictures::Pixels(pdf, Qt::blue) > 50);
    QVERIFY(HostilePictures::Pixels(pdf, Qt::green) > 50);
}

// A header template may show a logo from wherever the company keeps it: its IMG elements' files
// are drawn when they are pictures, by an absolute name only; what else it names is not read.
void tst_HeaderFooterBand::templateOwnPicturesShow()
{
    const QString outside = m_dir->filePath(QStringLiteral("outside"));
    const QString logo = QDir(outside).filePath(QStringLiteral("red.png"));
    const QString header = QStringLiteral("<img src=\"%1\" width=40 height=40>").arg(PictureUrl(logo));
    QVERIFY(HostilePictures::Pixels(Bands(header, QString()), Qt::red) > 50);
    QVERIFY(HostilePictures::Pixels(Bands(QStringLiteral("<img src=\"%1\" width=40 height=40>").arg(logo), QString()),
                                    Qt::red) > 50);

    OpenWatch watch(outside);
    QVERIFY(watch.Watching());
    const QString named = QStringLiteral("<img src=\"../outside/red.png\" width=40 height=40>"
                                         "<link rel=stylesheet type=\"text/css\" href=\"%1\"/>"
                                         "<table background=\"%2\"><tr><td>x</td></tr></table>")
                              .arg(PictureUrl(QDir(outside).filePath(QStringLiteral("red.css"))), logo);
    QCOMPARE(HostilePictures::Pixels(Bands(named, QString()), Qt::red), 0);
    QCOMPARE(watch.Opened(), QStringList());
}

QTEST_MAIN(tst_HeaderFooterBand)
#include "tst_HeaderFooterBand.moc"
