/*
 * Tests XlsxWorkbook by building workbooks, saving each into a QTemporaryDir and reading the saved
 * file back through WorkbookReader. The checks cover cell text with XML special characters,
 * numbers with and without a number format, hidden columns, and a column chart on its own chart
 * sheet. A failed save must leave the existing target file untouched and no stray files behind. A
 * save into a missing folder must report a reason that names the path.
 */
#include "publishing/XlsxWorkbook.h"

#include "WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_XlsxWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void cellsNumbersAndHiddenColumnsReadBack();
    void chartSheetHoldsAColumnChartOfTheRange();
    void failedSaveLeavesTheOldFile();
};

void tst_XlsxWorkbook::cellsNumbersAndHiddenColumnsReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.xlsx");
    XlsxWorkbook book;
    // The first added sheet is read back under the name "Sheet1".
    const int sheet = book.AddSheet();
    // The ampersand, angle brackets and é must survive escaping and come back as the same text.
    book.WriteText(sheet, 0, 0, "Test & <plan> é");
    book.WriteNumber(sheet, 1, 1, 1.5);
    book.WriteNumber(sheet, 1, 2, 0.0625, "0.0%");
    // Column index 3 is the one read back as hidden.
    book.SetColumn(sheet, 3, 2, true);
    // The string "1" is written as text, not as a number, in the hidden column.
    book.WriteText(sheet, 1, 3, "1");
    QString reason;
    QVERIFY2(book.Save(path, &reason), qPrintable(reason));

    const WorkbookReader reader(path);
    QVERIFY(reader.IsValid());
    QCOMPARE(reader.SheetNames(), QStringList{"Sheet1"});
    const auto cells = reader.Cells("Sheet1");
    QCOMPARE(cells.value("A1").text, QString("Test & <plan> é"));
    QVERIFY(!cells.value("A1").number);
    QVERIFY(cells.value("B2").number);
    QCOMPARE(cells.value("B2").value, 1.5);
    QCOMPARE(cells.value("C2").value, 0.0625);
    QCOMPARE(cells.value("C2").format, QString("0.0%"));
    QCOMPARE(reader.HiddenColumns("Sheet1"), QList<int>{3});
    // Row index 1 is read four columns wide, so the empty A2 gives "" before B2, C2 and D2.
    QCOMPARE(reader.Rows("Sheet1", 4).value(1), (QStringList{"", "1.5", "0.0625", "1"}));
    // Only the target remains in the folder: the temporary file was renamed over it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.xlsx"});
}

void tst_XlsxWorkbook::chartSheetHoldsAColumnChartOfTheRange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.xlsx");
    XlsxWorkbook book;
    const int sheet = book.AddSheet();
    for (int row = 0; row < 3; ++row)
        book.WriteNumber(sheet, row, 0, row * 10);
    // The title must appear escaped in the chart XML, and with false passed no legend element is
    // written.
    book.AddColumnChartSheet(QString(), "=Sheet1!$A$1:$A$30", "R&D <draft>", false);
    QVERIFY(book.Save(path));

    const WorkbookReader reader(path);
    QCOMPARE(reader.SheetNames().size(), 2);
    QVERIFY(reader.SheetPart(reader.SheetNames().at(1)).startsWith("xl/chartsheets/"));
    const QString chart = QString::fromUtf8(reader.Part("xl/charts/chart1.xml"));
    QVERIFY(chart.contains("<c:barChart>"));
    QVERIFY(chart.contains("<c:barDir val=\"col\"/>"));
    QVERIFY(chart.contains("<c:grouping val=\"clustered\"/>"));
    QVERIFY(chart.contains("Sheet1!$A$1:$A$30"));
    QVERIFY(chart.contains("R&amp;D &lt;draft&gt;"));
    QVERIFY(!chart.contains("<c:legend>"));
}

void tst_XlsxWorkbook::failedSaveLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.xlsx");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older export");
    old.close();

    XlsxWorkbook book;
    book.AddSheet("Same");
    book.AddSheet("Same");  // refused by the writer: the save fails after the file was begun
    QString reason;
    QVERIFY(!book.Save(path, &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older export"));
    old.close();
    // Nothing from the failed save remains beside the old file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.xlsx"});

    XlsxWorkbook fine;
    fine.AddSheet();
    // The save fails because the parent folders do not exist.
    QVERIFY(!fine.Save(dir.filePath("missing/folder/new.xlsx"), &reason));
    QVERIFY(reason.contains("missing/folder/new.xlsx"));
}

QTEST_GUILESS_MAIN(tst_XlsxWorkbook)
#include "tst_XlsxWorkbook.moc"
