/*
 * Runs a modal font dialog covering family, HTML size 1 to 7, bold, italic, underline and a
 * colour. It is seeded from a FontChoice and read back through Choice. Ask is the entry point:
 * once an asker is installed with SetAsker, Ask returns that asker's answer and shows no dialog;
 * otherwise it runs the dialog and returns Choice only on OK. The colour lives as text in
 * m_colour, changes only through ChooseColour, and ShowColour repaints the sample label from it.
 */
#include "editor/FontDialog.h"

#include "platform/Prompts.h"
#include "publishing/modEdition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The point sizes of the size list; position i is HTML size i + 1.
const QStringList kPointSizes = {QStringLiteral("8"),  QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                                 QStringLiteral("18"), QStringLiteral("24"), QStringLiteral("36")};

// A single asker shared by every call, built on first use. Ask tests it as a bool and uses it only
// once one has been installed.
FontDialog::Asker& InstalledAsker()
{
    static FontDialog::Asker asker;
    return asker;
}

}  // namespace

FontDialog::FontDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent),
      m_family(new QComboBox(this)),
      m_size(new QComboBox(this)),
      m_bold(new QCheckBox(QStringLiteral("&Bold"), this)),
      m_italic(new QCheckBox(QStringLiteral("&Italic"), this)),
      m_underline(new QCheckBox(QStringLiteral("&Underline"), this)),
      m_colourSample(new QLabel(this)),
      m_colour(initial.colour)
{
    setWindowTitle(QStringLiteral("Font"));
    m_family->setObjectName(QStringLiteral("cboFamily"));
    // The blank first entry means no family. When findText finds nothing it returns -1, and
    // std::max turns that into 0, the blank. MatchFixedString compares without regard to case, so
    // "arial" selects "Arial".
    m_family->addItem(QString());
    m_family->addItems(gFontNames);
    m_family->setCurrentIndex(std::max(0, m_family->findText(initial.family, Qt::MatchFixedString)));
    m_size->setObjectName(QStringLiteral("cboSize"));
    // The blank at index 0 makes each index equal its HTML size. Example: size 3 selects index 3,
    // "12". A size of 0 or 8 selects the blank, which Choice then reads back as size 0.
    m_size->addItem(QString());
    m_size->addItems(kPointSizes);
    m_size->setCurrentIndex(initial.size >= 1 && initial.size <= 7 ? initial.size : 0);
    m_bold->setObjectName(QStringLiteral("chkBold"));
    m_bold->setChecked(initial.bold);
    m_italic->setObjectName(QStringLiteral("chkItalic"));
    m_italic->setChecked(initial.italic);
    m_underline->setObjectName(QStringLiteral("chkUnderline"));
    m_underline->setChecked(initial.underline);

    auto* colourButton = new QPushButton(QStringLiteral("..."), this);
    colourButton->setObjectName(QStringLiteral("cmdColor"));
    connect(colourButton, &QPushButton::clicked, this, &FontDialog::ChooseColour);
    m_colourSample->setObjectName(QStringLiteral("lblColor"));
    m_colourSample->setMinimumWidth(80);
    m_colourSample->setFrameShape(QFrame::Box);
    ShowColour();
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_colourSample, 1);
    colourRow->addWidget(colourButton);

    auto* styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Font:"), m_family);
    form->addRow(QStringLiteral("&Size:"), m_size);
    form->addRow(QString(), styles);
    // The row holds a layout, to which the form gives no buddy: the label names the button itself.
    auto* colourLabel = new QLabel(QStringLiteral("&Color:"), this);
    colourLabel->setBuddy(colourButton);
    form->addRow(colourLabel, colourRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

FontChoice FontDialog::Choice() const
{
    FontChoice choice;
    choice.family = m_family->currentText();
    choice.size = m_size->currentIndex();
    choice.bold = m_bold->isChecked();
    choice.italic = m_italic->isChecked();
    choice.underline = m_underline->isChecked();
    choice.colour = m_colour;
    return choice;
}

void FontDialog::ChooseColour()
{
    // An empty or unknown colour text starts the picker at black.
    const QColor initial = QColor::isValidColorName(m_colour) ? QColor(m_colour) : QColor(Qt::black);
    // A cancelled colour keeps the one shown.
    if (const std::optional<QColor> chosen = prompts().Colour(initial)) {
        // Kept as upper-case #RRGGBB, for example "#FF8000".
        m_colour = chosen->name(QColor::HexRgb).toUpper();
        ShowColour();
    }
}

void FontDialog::ShowColour()
{
    m_colourSample->setText(m_colour);
    // An empty colour clears the style. Otherwise the colour fills the label and the text is white
    // below lightness 128, black from 128 up. Example: #000080 has lightness (128+0)/2 = 64, so
    // its text is white.
    m_colourSample->setStyleSheet(m_colour.isEmpty() ? QString()
                                                     : QStringLiteral("background-color: %1; color: %2")
                                                           .arg(m_colour, QColor(m_colour).lightness() < 128
                                                                              ? QStringLiteral("white")
                                                                              : QStringLiteral("black")));
}

std::optional<FontChoice> FontDialog::Ask(const FontChoice& initial, QWidget* parent)
{
    if (InstalledAsker())
        return InstalledAsker()(initial);
    FontDialog dialog(initial, parent);
    // Cancel or closing the window gives nullopt, so the caller changes nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

void FontDialog::SetAsker(Asker asker)
{
    // Installing an asker that tests false brings the real dialog back.
    InstalledAsker() = std::move(asker);
}
