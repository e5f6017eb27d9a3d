/*
 * Holds the property-grid steps the item classes share. Layout filters a row table by the
 * user-management state, and Write fills the grid from an ItemRecord plus a callback for each
 * class's own rows. ChooseEditor sets the cell editor for an edit. The text helpers convert
 * between stored values and what a cell shows or accepts. Each Shown value carries both the text
 * and the stored value. The grid keeps the stored value, so Unchanged can later give an update the
 * value the user saw. Texts that are not numbers, and overflows, raise KvlError.
 */
#include "model/PropertyRows.h"

#include "core/KeyHelpers.h"
#include "core/services/PropertyGrid.h"
#include "model/ItemRecord.h"
#include "model/PropertyCaptions.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

namespace PropertyRows {

namespace {

constexpr long kTypeMismatch = 13;
constexpr long kOverflow = 6;

double NumberFromText(const QString& text)
{
    bool ok = false;
    // Read in the system locale after trimming; a text it cannot read, or one giving infinity or
    // NaN, raises instead of turning into 0.
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw KvlError(kTypeMismatch, QStringLiteral("Type mismatch"));
    return value;
}

// The pick list of the status row, in the order the testers expect.
QString StatusList()
{
    return QStringList{StatusName(kPassed), StatusName(kWarning), StatusName(kFailed), StatusName(kCanceled)}.join(
        QLatin1Char('|'));
}

}  // namespace

QList<Row> Layout(std::initializer_list<Row> table)
{
    QList<Row> rows;
    for (const Row& row : table) {
        // A users-only row is kept only while user management is on; every other row is always
        // kept.
        if (!row.withUsers || gUserManagement)
            rows << row;
    }
    return rows;
}

Row At(const QList<Row>& rows, int row)
{
    // A row of -1 or one equal to the size gives a default Row: caption 0, refused, not a group,
    // so ChooseEditor refuses its edit.
    return (row >= 0 && row < rows.size()) ? rows[row] : Row{};
}

void Write(PropertyGrid& grid, const QList<Row>& rows, const ItemRecord& item,
           const std::function<Shown(int caption)>& own)
{
    namespace C = PropertyCaptions;
    grid.SetRows(static_cast<int>(rows.size()));
    grid.Clear();
    for (int i = 0; i < rows.size(); ++i) {
        grid.SetTextMatrix(i, PropertyGrid::kCaptionCol, C::Text(rows[i].caption));
        // A group row is a bold caption marked as subtotal at outline level 0, and gets an empty
        // value below.
        if (rows[i].group) {
            grid.SetCellFontBold(i, PropertyGrid::kCaptionCol, i, PropertyGrid::kCaptionCol, true);
            grid.SetIsSubtotal(i, true);
            grid.SetRowOutlineLevel(i, 0);
        }
    }
    // Captions are written for every row but values only for a stored item, so an item without an
    // id shows its captions with no values.
    for (int i = 0; !item.Id().isEmpty() && i < rows.size(); ++i) {
        Shown value = QString();
        switch (rows[i].caption) {
            case C::kName:
                value = item.Name();
                break;
            case C::kTitle:
                value = item.Title();
                break;
            case C::kDescription:
                value = DocumentText(item.HasDescription());
                break;
            case C::kCreationDate:
                value = DateText(item.DateCreation());
                break;
            case C::kUpdateDate:
                value = DateText(item.DateUpdate());
                break;
            case C::kAuthor:
                value = item.Author();
                break;
            default:
                // Group rows get an empty value without calling `own`, so a callback never sees a
                // group caption.
                value = rows[i].group ? QString() : own(rows[i].caption);
                break;
        }
        grid.SetTextMatrix(i, PropertyGrid::kValueCol, value.text);
        // The stored value stays with the row; Unchanged later reads it back as what the row
        // showed.
        grid.SetShownValue(i, value.stored);
    }
    // A grid without rows is left unaligned, as the range up to Rows() - 1 would be empty.
    if (grid.Rows() > 0)
        grid.SetCellAlignment(0, PropertyGrid::kValueCol, grid.Rows() - 1, PropertyGrid::kValueCol,
                              Qt::AlignLeft | Qt::AlignTop);
    grid.Refresh();
}

QString SetMainText(ItemRecord& item, int caption, const QString& text)
{
    if (caption == PropertyCaptions::kName) {
        item.SetName(Fit(text));
        return QStringLiteral("NAME");
    }
    if (caption == PropertyCaptions::kTitle) {
        item.SetTitle(Fit(text));
        return QStringLiteral("TITLE");
    }
    return {};
}

std::optional<UnchangedColumn> Unchanged(const PropertyGrid& grid, int row, const QString& column)
{
    // Without a column the update gets no value to compare with.
    if (column.isEmpty())
        return std::nullopt;
    return UnchangedColumn{column, grid.ShownValue(row)};
}

void TellNotStored(WriteOutcome answer)
{
    QString text;
    switch (answer) {
        case kChangedByOther:
            text = QStringLiteral(
                "Another user changed this value since it was shown here; nothing was written, so "
                "that their value stays stored. The rows now show the stored values.");
            break;
        case kDatabaseBusy:
            text =
                DatabaseBusy::Message() + QStringLiteral(" Your edit stays in its row: confirm it again to store it.");
            break;
        case kWriteFailed:
            text = QStringLiteral(
                "The value could not be stored; nothing was written. The rows show the stored values, "
                "and the error is in the log.");
            break;
        default:
            // Done, kPlaceChanged and any other outcome end here without a message.
            return;
    }
    prompts().Message(text, Prompts::ProgramTitle(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
}

void KeepTypedIfBusy(PropertyGrid& grid, int row, int col, const QString& text, WriteOutcome answer)
{
    // Only a busy outcome keeps the typed text, and only for a row inside the grid.
    if (answer == kDatabaseBusy && row >= 0 && row < grid.Rows())
        grid.KeepUnstored(row, col, text);
}

int TextWidth(int caption)
{
    switch (caption) {
        case PropertyCaptions::kName:
        case PropertyCaptions::kTitle:
        case PropertyCaptions::kFirst:
        case PropertyCaptions::kSecond:
        case PropertyCaptions::kThird:
            return kNameWidth;
        case PropertyCaptions::kComment:
            return kCommentWidth;
        default:
            return 0;
    }
}

bool ChooseEditor(PropertyGrid& grid, int row, const Row& entry, bool hasLinks)
{
    // A row outside the grid refuses the edit before any editor is touched.
    if (row < 0 || row >= grid.Rows())
        return true;
    // Every row in range starts from a plain editor limited to its column width (0 for a caption
    // without free text); the cases below only replace the editor.
    grid.SetEditor(row, PropertyGrid::kPlainEditor);
    grid.SetMaxLength(row, TextWidth(entry.caption));
    switch (entry.editor) {
        case Editor::Refused:
            return true;
        case Editor::Plain:
            return false;
        case Editor::Button:
            grid.SetEditor(row, PropertyGrid::kButtonEditor, PropertyGrid::ButtonPicture::None);
            return false;
        case Editor::DocumentButton:
            grid.SetEditor(row, PropertyGrid::kButtonEditor, PropertyGrid::ButtonPicture::Edit);
            return false;
        case Editor::ListButton:
            // Without links there is no list to open, so the edit is refused.
            if (!hasLinks)
                return true;
            grid.SetEditor(row, PropertyGrid::kButtonEditor, PropertyGrid::ButtonPicture::None);
            return false;
        case Editor::StatusList:
            grid.SetEditor(row, StatusList());
            return false;
    }
    // Reached only by a value outside the listed enumerators, which is refused.
    return true;
}

QString DocumentText(bool present)
{
    return PropertyCaptions::Text(present ? PropertyCaptions::kDocument : PropertyCaptions::kNone);
}

QString ListText(bool present)
{
    return PropertyCaptions::Text(present ? PropertyCaptions::kList : PropertyCaptions::kNone);
}

QString DateText(const QDate& date)
{
    // An invalid date, as for a value never set, shows as an empty cell.
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

QString NumberText(double value)
{
    QLocale locale;
    // Without group separators 1234.5 is not shown with a thousands separator, so the text reads
    // back as typed.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Single-precision values: seven digits give back the number typed.
    return locale.toString(value, 'g', 7);
}

QString Fit(const QString& text, int width)
{
    // A character outside the basic plane takes two units: it is kept whole or left out.
    if (text.size() > width && width > 0 && text[width - 1].isHighSurrogate())
        return text.left(width - 1);
    return text.left(width);
}

float WorkLoadFromText(const QString& text)
{
    // Typed with either separator, the number means the same whatever the system's separator is.
    const QString separator = QLocale().decimalPoint();
    QString typed = text;
    // Both separators become the locale's: in a comma locale "2.5" becomes "2,5", in a dot locale
    // "2,5" becomes "2.5".
    typed.replace(QLatin1Char(','), separator).replace(QLatin1Char('.'), separator);
    // A negative load is stored as its absolute value: "-3" gives 3.
    const double value = std::abs(NumberFromText(typed));
    // Checked before narrowing, so a value past the largest float raises instead of becoming
    // infinity.
    if (value > std::numeric_limits<float>::max())
        throw KvlError(kOverflow, QStringLiteral("Overflow"));
    return static_cast<float>(value);
}

int IterationFromText(const QString& text)
{
    // Sign and fraction are dropped: "-2.7" gives 2.
    const double value = std::floor(std::abs(NumberFromText(text)));
    // Checked before the cast, so a value past the largest int raises instead of wrapping.
    if (value > std::numeric_limits<int>::max())
        throw KvlError(kOverflow, QStringLiteral("Overflow"));
    return static_cast<int>(value);
}

}  // namespace PropertyRows
