/*
 * Reads an .xlsx file in two stages. The constructor runs python3 with an inline script that
 * prints every zip member as base64 in one JSON object, decodes the members into m_parts, and then
 * builds lookup tables. ReadWorkbook fills sheet names, sheet parts and shared strings; ReadStyles
 * fills a number format for each cell style. Cells, Rows and HiddenColumns parse a sheet's part on
 * each call and resolve it through those tables. If python3 fails or exceeds 30 seconds, or the
 * zip has no xl/workbook.xml, the tables stay empty and every query returns nothing.
 */
#include "WorkbookReader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

// The script takes the zip's path as its argument and writes {member name: base64 bytes}. Base64
// carries binary parts intact through JSON text.
const char* const kDumpParts = R"(import base64, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    json.dump({n: base64.b64encode(z.read(n)).decode() for n in z.namelist()}, sys.stdout)
)";

// Built-in number formats that the writer refers to by id.
QString BuiltInFormat(int id)
{
    switch (id) {
    // Id 0 (General) gives an empty code. Any id without a case comes back as "#" plus the id, so
    // 14 gives "#14" and tests can still tell such formats apart.
    case 0: return QString();
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    default: return QStringLiteral("#%1").arg(id);
    }
}

}  // namespace

WorkbookReader::WorkbookReader(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kDumpParts), path});
    // On any failure m_parts stays empty and m_valid stays false.
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return;
    const QJsonObject parts = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (auto it = parts.begin(); it != parts.end(); ++it)
        m_parts.insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
    // Without the workbook part, any parts read are kept, but sheets and styles are not read.
    m_valid = m_parts.contains(QStringLiteral("xl/workbook.xml"));
    if (!m_valid)
        return;
    ReadWorkbook();
    ReadStyles();
}

void WorkbookReader::ReadWorkbook()
{
    // Targets are relative to the xl folder, so "worksheets/sheet1.xml" is stored as
    // "xl/worksheets/sheet1.xml".
    QMap<QString, QString> targets;
    QXmlStreamReader rels(Part(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship"))
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                           QStringLiteral("xl/") + rels.attributes().value(QLatin1String("Target")).toString());
    }
    QXmlStreamReader book(Part(QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd()) {
        book.readNext();
        if (book.isStartElement() && book.name() == QLatin1String("sheet")) {
            const QString name = book.attributes().value(QLatin1String("name")).toString();
            m_sheetNames.append(name);
            // The relationship attribute carries a namespace prefix (r:id). It is matched by its
            // local name because an unqualified lookup of "id" would not find it.
            for (const QXmlStreamAttribute& attribute : book.attributes())
                if (attribute.name() == QLatin1String("id"))
                    m_sheetParts.insert(name, targets.value(attribute.value().toString()));
        }
    }
    // A missing sharedStrings part parses as empty. The t runs of a rich-text item are joined into
    // one string.
    QXmlStreamReader strings(Part(QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inItem = false;
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (strings.isStartElement() && strings.name() == QLatin1String("t") && inItem) {
            current += strings.readElementText();
        } else if (strings.isEndElement() && strings.name() == QLatin1String("si")) {
            // A string's index here equals its si position, which is the number an "s" cell
            // stores.
            m_sharedStrings.append(current);
            inItem = false;
        }
    }
}

void WorkbookReader::ReadStyles()
{
    QMap<int, QString> custom;
    QXmlStreamReader styles(Part(QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        // Custom formats must be known before the xf records are read. This relies on numFmts
        // coming before cellXfs in the part.
        if (styles.isStartElement() && styles.name() == QLatin1String("numFmt"))
            custom.insert(styles.attributes().value(QLatin1String("numFmtId")).toInt(),
                          styles.attributes().value(QLatin1String("formatCode")).toString());
        else if (styles.isStartElement() && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (styles.isEndElement() && styles.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && styles.isStartElement() && styles.name() == QLatin1String("xf")) {
            const int id = styles.attributes().value(QLatin1String("numFmtId")).toInt();
            m_styleFormats.append(custom.contains(id) ? custom.value(id) : BuiltInFormat(id));
        }
    }
}

bool WorkbookReader::SplitReference(const QString& reference, int* row, int* column)
{
    int col = 0;
    int i = 0;
    // Letters are read in base 26 with A as 1: "AB3" gives col 1*26+2 = 28, hence row 2 and column
    // 27.
    while (i < reference.size() && reference.at(i).isLetter())
        col = col * 26 + (reference.at(i++).toUpper().unicode() - 'A' + 1);
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    // Fails on a reference with no letters ("3"), no digits ("AB") or a non-numeric tail.
    if (!ok || col == 0 || i == 0)
        return false;
    *row = r - 1;
    *column = col - 1;
    return true;
}

QMap<QString, WorkbookReader::Cell> WorkbookReader::Cells(const QString& sheet) const
{
    QMap<QString, Cell> cells;
    QXmlStreamReader xml(Part(SheetPart(sheet)));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
            continue;
        const QString reference = xml.attributes().value(QLatin1String("r")).toString();
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        // A cell without an s attribute uses style 0. An index beyond the table gives an empty
        // format.
        const int style = xml.attributes().value(QLatin1String("s")).toInt();
        Cell cell;
        cell.format = m_styleFormats.value(style);
        // Reads up to the cell's end tag. The v of a value or formula cell, and the t inside an
        // inline string, supply the text; other children are skipped.
        while (!(xml.isEndElement() && xml.name() == QLatin1String("c")) && !xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
                const QString value = xml.readElementText();
                if (type == QLatin1String("s")) {
                    cell.text = m_sharedStrings.value(value.toInt());
                } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
                    cell.text = value;
                } else {
                    cell.number = true;
                    cell.value = value.toDouble();
                    cell.text = value;
                }
            }
        }
        // The map orders references as strings ("A10" before "A2"). Rows places cells by parsed
        // position, so that order does not matter there.
        cells.insert(reference, cell);
    }
    return cells;
}

QList<QStringList> WorkbookReader::Rows(const QString& sheet, int columns) const
{
    QList<QStringList> rows;
    const QMap<QString, Cell> cells = Cells(sheet);
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        int row = 0;
        int column = 0;
        // Cells at or beyond `columns`, or with an unreadable reference, are dropped.
        if (!SplitReference(it.key(), &row, &column) || column >= columns)
            continue;
        // Rows grow to the highest row seen. Rows without any cell stay as `columns` empty
        // strings.
        while (rows.size() <= row)
            rows.append(QStringList(QList<QString>(columns)));
        rows[row][column] = it.value().text;
    }
    return rows;
}

QList<int> WorkbookReader::HiddenColumns(const QString& sheet) const
{
    QList<int> hidden;
    QXmlStreamReader xml(Part(SheetPart(sheet)));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("col")
            && xml.attributes().value(QLatin1String("hidden")) == QLatin1String("1")) {
            const int min = xml.attributes().value(QLatin1String("min")).toInt();
            const int max = xml.attributes().value(QLatin1String("max")).toInt();
            // min and max are one-based and inclusive: min 2, max 4 gives indexes 1, 2 and 3.
            for (int column = min; column <= max; ++column)
                hidden.append(column - 1);
        }
    }
    return hidden;
}
