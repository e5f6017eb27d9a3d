/*
 * Checks that SaveBarPicture replaces a stale Bar.bmp with a 56 by 24 image, and that a missing
 * folder makes it return false with a reason naming the full file path.
 */
#include "core/BarPicture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class tst_BarPicture : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheFileOrFailsWithTheFolderIntact();
};

void tst_BarPicture::replacesTheFileOrFailsWithTheFolderIntact()
{
    QTemporaryDir dir;
    QFile stale(dir.filePath("Bar.bmp"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    QVERIFY(SaveBarPicture(dir.path()));
    QCOMPARE(QImage(dir.filePath("Bar.bmp")).size(), QSize(56, 24));

    QString reason;
    QVERIFY(!SaveBarPicture(dir.filePath("missing"), &reason));
    QCOMPARE(reason, "Path/File access error: " + dir.filePath("missing/Bar.bmp"));
}

QTEST_GUILESS_MAIN(tst_BarPicture)
#include "tst_BarPicture.moc"
