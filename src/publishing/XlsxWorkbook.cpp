/*
 * Collects sheets, cells, column settings and chart sheets in memory and touches libxlsxwriter
 * only in Save. Save creates an empty temporary file beside the target to reserve a unique name.
 * It has libxlsxwriter write the workbook to that path through Fill, then gives the file its
 * permissions and renames it over the target. Fill adds the sheets in the order they were added,
 * so the index that AddSheet returns is a list position.
 */
#include "publishing/XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <variant>

namespace {

// A numeric cell value with its own number format; an empty format writes the number with no
// format.
struct Number
{
    double value = 0;
    QString format;
};

struct Cell
{
    int row = 0;
    int column = 0;
    std::variant<QString, Number> value;
};

struct ColumnSetting
{
    int column = 0;
    double width = -1;
    bool hidden = false;
};

// One worksheet or chart sheet as collected; only AddColumnChartSheet sets chart, and it leaves
// cells and columns empty.
struct Sheet
{
    QString name;
    QList<Cell> cells;
    QList<ColumnSetting> columns;
    // A chart sheet: the series range and its chart's title.
    bool chart = false;
    QString values;
    QString title;
    bool legend = true;
};

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

QString ErrorText(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

}  // namespace

struct XlsxWorkbook::Data
{
    QList<Sheet> sheets;
};

XlsxWorkbook::XlsxWorkbook() : d(std::make_unique<Data>()) {}

XlsxWorkbook::~XlsxWorkbook() = default;

int XlsxWorkbook::AddSheet(const QString& name)
{
    Sheet sheet;
    // The default name counts every sheet, chart sheets included: a worksheet added after one
    // chart sheet and one worksheet is "Sheet3".
    sheet.name = name.isEmpty() ? QStringLiteral("Sheet%1").arg(d->sheets.size() + 1) : name;
    d->sheets.append(sheet);
    return d->sheets.size() - 1;
}

void XlsxWorkbook::WriteText(int sheet, int row, int column, const QString& text)
{
    // sheet must be an index that AddSheet returned; cells are kept in call order, and Fill writes
    // them in that order.
    d->sheets[sheet].cells.append({row, column, text});
}

void XlsxWorkbook::WriteNumber(int sheet, int row, int column, double value, const QString& numberFormat)
{
    d->sheets[sheet].cells.append({row, column, Number{value, numberFormat}});
}

void XlsxWorkbook::SetColumn(int sheet, int column, double width, bool hidden)
{
    d->sheets[sheet].columns.append({column, width, hidden});
}

void XlsxWorkbook::AddColumnChartSheet(const QString& name, const QString& valuesRange, const QString& title, bool legend)
{
    Sheet sheet;
    sheet.name = name.isEmpty() ? QStringLiteral("Chart%1").arg(d->sheets.size() + 1) : name;
    sheet.chart = true;
    sheet.values = valuesRange;
    sheet.title = title;
    sheet.legend = legend;
    d->sheets.append(sheet);
}

namespace {

// Fills one libxlsxwriter workbook; returns the first error.
lxw_error Fill(lxw_workbook* book, const QList<Sheet>& sheets)
{
    // Formats are shared across all sheets by their format text, so each distinct number format is
    // added to the workbook once.
    QHash<QString, lxw_format*> formats;
    for (const Sheet& sheet : sheets) {
        const QByteArray name = Utf8(sheet.name);
        if (sheet.chart) {
            lxw_chartsheet* chartsheet = workbook_add_chartsheet(book, name.constData());
            lxw_chart* chart = workbook_add_chart(book, LXW_CHART_COLUMN);
            if (!chartsheet || !chart)
                return LXW_ERROR_MEMORY_MALLOC_FAILED;
            const QByteArray values = Utf8(sheet.values);
            chart_add_series(chart, nullptr, values.constData());
            if (!sheet.title.isEmpty()) {
                const QByteArray title = Utf8(sheet.title);
                chart_title_set_name(chart, title.constData());
            }
            if (!sheet.legend)
                chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
            if (const lxw_error error = chartsheet_set_chart(chartsheet, chart))
                return error;
            // The chart is what the workbook is for: it opens on it.
            chartsheet_activate(chartsheet);
            continue;
        }
        lxw_worksheet* worksheet = workbook_add_worksheet(book, name.constData());
        // A null worksheet is reported as LXW_ERROR_SHEETNAME_ALREADY_USED, whatever the cause.
        if (!worksheet)
            return LXW_ERROR_SHEETNAME_ALREADY_USED;
        for (const ColumnSetting& column : sheet.columns) {
            lxw_row_col_options options{};
            options.hidden = column.hidden ? 1 : 0;
            const lxw_error error = worksheet_set_column_opt(
                worksheet, lxw_col_t(column.column), lxw_col_t(column.column),
                column.width < 0 ? LXW_DEF_COL_WIDTH : column.width, nullptr, &options);
            if (error)
                return error;
        }
        for (const Cell& cell : sheet.cells) {
            lxw_error error = LXW_NO_ERROR;
            if (const QString* text = std::get_if<QString>(&cell.value)) {
                const QByteArray bytes = Utf8(*text);
                error = worksheet_write_string(worksheet, lxw_row_t(cell.row), lxw_col_t(cell.column), bytes.constData(),
                                               nullptr);
            } else {
                const Number& number = std::get<Number>(cell.value);
                lxw_format* format = nullptr;
                if (!number.format.isEmpty()) {
                    format = formats.value(number.format);
                    if (!format) {
                        format = workbook_add_format(book);
                        format_set_num_format(format, Utf8(number.format).constData());
                        formats.insert(number.format, format);
                    }
                }
                error = worksheet_write_number(worksheet, lxw_row_t(cell.row), lxw_col_t(cell.column), number.value,
                                               format);
            }
            // The first failing write ends the fill; the cells after it are not written.
            if (error)
                return error;
        }
    }
    return LXW_NO_ERROR;
}

}  // namespace

bool XlsxWorkbook::Save(const QString& path, QString* reason) const
{
    auto fail = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    const QFileInfo target(path);
    // The temporary name is the target's name behind a dot, in the target's directory, so the
    // rename stays within one directory; for example report.xlsx gets .report.xlsx followed by six
    // random characters.
    QTemporaryFile temporary(QDir(target.absolutePath()).filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        return fail(QStringLiteral("Path/File access error: ") + path);
    const QString temporaryPath = temporary.fileName();
    // Closed at once because only its unique name is needed; QTemporaryFile still removes the file
    // when it is destroyed unless auto-remove is turned off.
    temporary.close();

    const QByteArray file = QFile::encodeName(temporaryPath);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book)
        return fail(QStringLiteral("Path/File access error: ") + path);
    lxw_error error = Fill(book, d->sheets);
    // Closing also frees the workbook, whether it was filled or not.
    const lxw_error closed = workbook_close(book);
    // The fill's error is reported first; close's error is reported only when the fill succeeded.
    if (!error)
        error = closed;
    // On failure QTemporaryFile removes the temporary file, and the target is left as it was.
    if (error)
        return fail(ErrorText(error) + QStringLiteral(": ") + path);

    // The new file takes the old file's permissions, or the usual ones of a new file.
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(path)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther;
    // WriteOwner is always added, so the owner can write the new file even when the old one was
    // read-only.
    QFile::setPermissions(temporaryPath, permissions | QFileDevice::WriteOwner);
    if (std::rename(file.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QStringLiteral("Path/File access error: ") + path);
    // Auto-remove is turned off only after a successful rename, because the temporary name no
    // longer exists then.
    temporary.setAutoRemove(false);
    return true;
}
