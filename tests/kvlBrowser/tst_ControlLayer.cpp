// The print control library is loaded by the program, never the other way round: its sources
// include only its own headers and those of the platform layer, whatever the program links.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class tst_ControlLayer : public QObject
{
    Q_OBJECT

private slots:
    void includesOnlyPlatform();
};

void tst_ControlLayer::includesOnlyPlatform()
{
    const QDir source(QStringLiteral(KORAVEL_SRC_ROOT));
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                     QRegularExpression::MultilineOption);
    QStringList outside;
    int files = 0;
    QDirIterator it(source.filePath(QStringLiteral("kvlBrowser")), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const QString header = match.next().captured(1);
            const QString folder = header.section(QLatin1Char('/'), 0, 0);
            if (header.contains(QLatin1Char('/')) && folder != QLatin1String("kvlBrowser") &&
                folder != QLatin1String("platform"))
                outside << source.relativeFilePath(file.fileName()) + QStringLiteral(": ") + header;
        }
    }
    QVERIFY(files > 20);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_ControlLayer)
#include "tst_ControlLayer.moc"
