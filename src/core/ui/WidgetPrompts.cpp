#include "core/ui/WidgetPrompts.h"

#include "core/ui/FileDialogs.h"
#include "core/ui/TextLimit.h"

#include "core/ui/frmInputText.h"
#include "platform/DatabaseFiles.h"
#include "platform/FileNames.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

namespace {

constexpr QChar kBreak(0x200B);  // zero-width space

// A run without spaces (a long path, a pasted name) is not wrapped by the box but cut at its edge:
// shown with places to break after its separators, or every 40 characters where it has none.
QString WithBreaks(const QString& text)
{
    constexpr int kAfterSeparator = 16;
    constexpr int kAnywhere = 40;
    QString shown;
    shown.reserve(text.size() + text.size() / kAfterSeparator);
    int sinceBreak = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        shown += c;
        sinceBreak = c.isSpace() ? 0 : sinceBreak + 1;
        const bool separator = c == u'/' || c == u'\\' || c == u'.' || c == u'_' || c == u'-' || c == u';';
        // Never inside a character written as two code units, nor before a combining mark.
        const bool between = i + 1 < text.size() && !c.isHighSurrogate() && !text[i + 1].isMark();
        if (between && ((separator && sinceBreak >= kAfterSeparator) || sinceBreak >= kAnywhere)) {
            shown += kBreak;
            sinceBreak = 0;
        }
    }
    return shown;
}

// Qt lets Escape and the close box answer No where no Cancel is offered; a box that must be
// answered with its buttons takes neither.
class MessageBox final : public QMessageBox
{
public:
    MessageBox(QWidget* parent, bool escapeAnswers) : QMessageBox(parent), m_escapeAnswers(escapeAnswers)
    {
        if (!m_escapeAnswers)
            setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_escapeAnswers && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (!m_escapeAnswers) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_escapeAnswers;
};

}  // namespace

Prompts::Answer WidgetPrompts::Message(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                                       Answer preselected)
{
    MessageBox box(m_parent, EscapeAnswer(buttons).has_value());
    box.setWindowTitle(caption.isEmpty() ? ProgramTitle() : caption);
    // Messages quote names and paths the user typed: markup in them is shown, never rendered.
    box.setTextFormat(Qt::PlainText);
    box.setText(WithBreaks(text));
    // What is copied from the box is the text as given, without the places to break.
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, &box, [clipboard] {
        QString copied = clipboard->text();
        if (copied.contains(kBreak))
            clipboard->setText(copied.remove(kBreak));
    });
    switch (icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::None:
            break;
    }
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    const QMessageBox::StandardButton preselectedButton = preselected == Answer::Ok    ? QMessageBox::Ok
                                                          : preselected == Answer::Yes ? QMessageBox::Yes
                                                          : preselected == Answer::No  ? QMessageBox::No
                                                                                       : QMessageBox::Cancel;
    if (box.standardButtons() & preselectedButton)
        box.setDefaultButton(preselectedButton);
    // The box waits for the user: the pointer says so, not the hourglass of the work around it,
    // which comes back once the box is answered.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const int pressed = box.exec();
    if (busy && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    switch (pressed) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

// The prompt has no place on the one-line popup: the caption says what is asked.
std::optional<QString> WidgetPrompts::InputText(const QString& caption, const QString& /*prompt*/,
                                                const QString& defaultText, int maxLength)
{
    frmInputText form(m_parent);
    form.setWindowTitle(caption);
    LimitText(form.txtFilled, maxLength);
    form.txtFilled->setText(defaultText);
    form.exec();
    if (!form.mblnOK)
        return std::nullopt;
    return form.mstrText;
}

QString WidgetPrompts::OpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    const auto dialog = FileDialogs::Make(m_parent, caption, folder, filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return Chosen(*dialog);
}

QString WidgetPrompts::SaveFile(const QString& caption, const QString& folder, const QString& filter,
                                const QString& fileName)
{
    const auto dialog = FileDialogs::Make(m_parent, caption, folder, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without extension gets the filter's, and the overwrite question asks about
    // the file that will really be written.
    dialog->setDefaultSuffix(FileNames::FilterSuffix(filter));
    if (!fileName.isEmpty())
        dialog->selectFile(QDir(dialog->directory()).filePath(fileName));
    for (;;) {
        const QString chosen = Chosen(*dialog);
        // Written over, the open database would be lost with every change made since it opened.
        if (chosen.isEmpty() || !DatabaseFiles::IsHeld(chosen))
            return chosen;
        Message(QStringLiteral("%1 is the open database.").arg(QDir::toNativeSeparators(chosen)), QString(),
                Icon::Exclamation, Buttons::Ok, Answer::Ok);
    }
}

QString WidgetPrompts::Folder(const QString& caption, const QString& folder)
{
    const auto dialog = FileDialogs::Make(m_parent, caption, folder, QString());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return Chosen(*dialog);
}

QString WidgetPrompts::Chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    FileDialogs::Accepted(dialog);
    return dialog.selectedFiles().constFirst();
}

std::optional<QColor> WidgetPrompts::Colour(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, m_parent);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

std::optional<QFont> WidgetPrompts::Font(const QFont& initial)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, m_parent);
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}
