// Which local files a shown page may load: only those below an allowed folder, however the page
// spells them.
#include "platform/LocalFileGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class tst_LocalFileGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void allows_data();
    void allows();

private:
    // Temporary folder removed with the test object; initTestCase fills it and every row's URL
    // points into it.
    QTemporaryDir m_dir;
};

void tst_LocalFileGuard::initTestCase()
{
    const QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("pictures/sub")));
    // Shares the start of "pictures", so the row for pictures-other/14.png expects a refusal that
    // a plain string prefix check on the path would not give.
    QVERIFY(root.mkpath(QStringLiteral("pictures-other")));
    for (const char* name : {"pictures/12.png", "pictures/sub/13.png", "pictures-other/14.png", "secret.png"}) {
        QFile file(root.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The link lies inside pictures but points at secret.png beside it, so its row expects the
    // guard to judge where the link leads, not where it sits.
    QVERIFY(
        QFile::link(root.filePath(QStringLiteral("secret.png")), root.filePath(QStringLiteral("pictures/link.png"))));
    // The reverse case: "linked" leads into pictures, so 12.png reached through it is expected to
    // be allowed.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("pictures")), root.filePath(QStringLiteral("linked"))));
}

void tst_LocalFileGuard::allows_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    // The temp folder as a file URL; each row appends a path spelled the way a page might spell
    // it.
    const QString root = QUrl::fromLocalFile(m_dir.path()).toString();
    QTest::newRow("in the folder") << root + QStringLiteral("/pictures/12.png") << true;
    QTest::newRow("below the folder") << root + QStringLiteral("/pictures/sub/13.png") << true;
    QTest::newRow("the folder through a link") << root + QStringLiteral("/linked/12.png") << true;
    QTest::newRow("percent-encoded in the folder") << root + QStringLiteral("/pictures/%31%32.png") << true;
    QTest::newRow("out through ..") << root + QStringLiteral("/pictures/../secret.png") << false;
    QTest::newRow("out through encoded ..") << root + QStringLiteral("/pictures/%2E%2E/secret.png") << false;
    QTest::newRow("link out of the folder") << root + QStringLiteral("/pictures/link.png") << false;
    QTest::newRow("folder sharing the name's start") << root + QStringLiteral("/pictures-other/14.png") << false;
    QTest::newRow("beside the folder") << root + QStringLiteral("/secret.png") << false;
    // Within the folder but never written, and expected to be refused.
    QTest::newRow("missing file") << root + QStringLiteral("/pictures/15.png") << false;
    QTest::newRow("the folder itself") << root + QStringLiteral("/pictures") << true;
    // A host part makes the URL name another machine's file even though the path matches the
    // folder.
    QTest::newRow("another computer's share")
        << QStringLiteral("file://server") + m_dir.path() + "/pictures/12.png" << false;
    QTest::newRow("scheme in capitals") << QStringLiteral("FILE://") + m_dir.path() + "/secret.png" << false;
    // Schemes other than file are expected to pass untouched.
    QTest::newRow("embedded data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=") << true;
    QTest::newRow("program resource") << QStringLiteral("qrc:/editor/editor-bridge.js") << true;
}

void tst_LocalFileGuard::allows()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    // The empty entry and the folder "gone", which is never created, sit beside pictures; the rows
    // expect neither of them to let anything more through.
    const QStringList folders{QDir(m_dir.path()).filePath(QStringLiteral("pictures")), QString(),
                              QDir(m_dir.path()).filePath(QStringLiteral("gone"))};
    QCOMPARE(LocalFileGuard::Allows(QUrl(url), folders), allowed);
}

QTEST_GUILESS_MAIN(tst_LocalFileGuard)
#include "tst_LocalFileGuard.moc"
