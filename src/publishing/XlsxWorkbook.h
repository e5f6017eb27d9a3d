#pragma once

#include <QList>
#include <QString>

#include <memory>

// The one writer of .xlsx workbooks. Cells and charts are collected first and the file is written
// by Save, into a temporary file beside the target that is renamed over it, so that a failed
// export leaves the user's older file as it was.
class XlsxWorkbook
{
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Adds a worksheet ("Sheet1", "Sheet2", ... when unnamed) and returns its index.
    int AddSheet(const QString& name = QString());
    // Rows and columns count from 0. A number format such as "0.0%" applies to that cell only.
    void WriteText(int sheet, int row, int column, const QString& text);
    void WriteNumber(int sheet, int row, int column, double value, const QString& numberFormat = QString());
    // Width in characters (negative keeps the default).
    void SetColumn(int sheet, int column, double width, bool hidden = false);

    // A chart sheet holding a clustered column chart of one series, e.g. "=Sheet1!$A$1:$A$30"; the
    // workbook opens on it.
    void AddColumnChartSheet(const QString& name, const QString& valuesRange, const QString& title, bool legend);

    // Writes the workbook to `path`; false with the reason when it could not, the old file intact.
    bool Save(const QString& path, QString* reason = nullptr) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
