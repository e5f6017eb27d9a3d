#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads back a written .xlsx file for tests: the parts come out of the zip through python3's
// zipfile, and the sheets' cells are resolved (shared strings, number formats) here.
class WorkbookReader
{
public:
    struct Cell
    {
        bool number = false;
        double value = 0;
        QString text;    // the string, or the number as stored
        QString format;  // the number format code, empty for General
    };

    explicit WorkbookReader(const QString& path);

    // False when the file is missing or not a zip of parts.
    bool IsValid() const { return m_valid; }
    QStringList PartNames() const { return m_parts.keys(); }
    QByteArray Part(const QString& name) const { return m_parts.value(name); }

    // Sheet names in workbook order, worksheets and chart sheets alike.
    QStringList SheetNames() const { return m_sheetNames; }
    // The part behind a sheet name, e.g. "xl/worksheets/sheet1.xml" or "xl/chartsheets/sheet1.xml".
    QString SheetPart(const QString& sheet) const { return m_sheetParts.value(sheet); }
    // Cells by reference ("A1").
    QMap<QString, Cell> Cells(const QString& sheet) const;
    // The rows of a worksheet as texts, padded to `columns` (numbers as stored, e.g. "0.5").
    QList<QStringList> Rows(const QString& sheet, int columns) const;
    // Zero-based indexes of the hidden columns.
    QList<int> HiddenColumns(const QString& sheet) const;

    // "B3" -> row 2, column 1.
    static bool SplitReference(const QString& reference, int* row, int* column);

private:
    void ReadWorkbook();
    void ReadStyles();

    bool m_valid = false;
    QMap<QString, QByteArray> m_parts;
    QStringList m_sheetNames;
    QMap<QString, QString> m_sheetParts;
    QStringList m_sharedStrings;
    // By cell style index: the number format code.
    QStringList m_styleFormats;
};
