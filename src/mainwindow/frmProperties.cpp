/*
 * Shows the shared property grid of the selected explorer node in a table above a read-only
 * description box, the two held in a vertical splitter whose lower frame height is kept in
 * settings. The view and model report edits, clicks, keys and mouse moves through callbacks, which
 * the handlers here pass on to the selected-property functions. A change of current row fills the
 * description with the bold caption and its help text, and a model reset clears it. Splitter drags
 * and pane resizes work out the frame height in twips through PropertySplitter, then apply it to
 * the splitter in pixels.
 */
#include "mainwindow/frmProperties.h"

#include "core/KeyHelpers.h"
#include "core/services/ExplorerNode.h"
#include "core/services/PropertyGrid.h"
#include "core/services/SelectedNode.h"
#include "core/ui/Twips.h"
#include "mainwindow/PropertyGridModel.h"
#include "mainwindow/PropertyGridView.h"
#include "mainwindow/PropertySplitter.h"
#include "mainwindow/frmMdi.h"
#include "model/PropertyCaptions.h"
#include "model/PropertyHelp.h"
#include "model/SelectedProperties.h"
#include "platform/Settings.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace C = PropertyCaptions;

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kSplitterKey = QStringLiteral("Splitter");

// Gives the caption column of a row, or an empty string for a row outside the grid, such as the -1
// that an invalid index yields.
QString CaptionOf(int row)
{
    const PropertyGrid& grid = gPropertyGrid();
    return row >= 0 && row < grid.Rows() ? grid.TextMatrix(row, PropertyGrid::kCaptionCol) : QString();
}

}  // namespace

frmProperties::frmProperties(frmMdi* main, QWidget* parent)
    : QWidget(parent),
      m_main(main),
      m_model(new PropertyGridModel(gPropertyGrid(), this)),
      m_grid(new PropertyGridView(m_model, this)),
      m_splitter(new QSplitter(Qt::Vertical, this)),
      m_shape(new QFrame(this)),
      m_description(new QTextEdit(m_shape))
{
    setObjectName(QStringLiteral("frmProperties"));
    // A margin of 40 twips is used for both layouts and for the splitter handle, so all the gaps
    // around the grid and the box match.
    const int margin = Pixels(this, 40);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(m_splitter);

    m_shape->setObjectName(QStringLiteral("shaShape"));
    m_shape->setFrameShape(QFrame::Box);
    auto* frameLayout = new QVBoxLayout(m_shape);
    frameLayout->setContentsMargins(margin, margin, margin, margin);
    frameLayout->addWidget(m_description);
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setReadOnly(true);
    m_description->setFrameShape(QFrame::NoFrame);
    m_description->setAcceptRichText(false);
    // The frame may be as low as the saved height asks; the box scrolls.
    m_description->setMinimumHeight(1);

    m_splitter->setObjectName(QStringLiteral("imgSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(margin);
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_shape);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // pos is the handle's place inside the splitter; adding the margin turns it into a place
    // inside the pane, which is what SizeControls clamps against the pane's heights.
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this, margin](int pos) { SizeControls(Twips(this, pos + margin, Qt::Vertical)); });

    m_grid->BeforeEdit = [this](int row, int col) { return grdProperties_BeforeEdit(row, col); };
    m_grid->ValidateEdit = [this](int row, int col, const QString& text) {
        return grdProperties_ValidateEdit(row, col, text);
    };
    m_model->AfterEdit = [this](int row, int col) { grdProperties_AfterEdit(row, col); };
    m_grid->CellButtonClick = [this](int row, int col) { grdProperties_CellButtonClick(row, col); };
    m_grid->Click = [this](const QModelIndex& index) { grdProperties_Click(index); };
    m_grid->KeyDown = [this](const QKeyEvent* event) { grdProperties_KeyDown(event); };
    m_grid->MouseMove = [this](const QModelIndex& index) { grdProperties_MouseMove(index); };
    // Moving the current cell by keyboard or mouse refreshes the description, even when the row is
    // unchanged and only the column moves.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmProperties::grdProperties_RowColChange);
    // Rows of another item: the old explanation goes with them.
    connect(m_model, &QAbstractItemModel::modelReset, m_description, &QTextEdit::clear);

    // Load: the saved height of the description frame.
    m_frame = SettingNumber(Settings::GetSetting(kSection, kSplitterKey)).value_or(PropertySplitter::kDefaultFrame);
    // m_frame is read before the grid is set up; when SettingNumber gives no value, the
    // PropertySplitter default height is used.
    grdProperties_Initialize();
}

frmProperties::~frmProperties()
{
    Detach();
}

void frmProperties::Detach()
{
    // The grid and its editor outlive the pane's body: nothing may call back into it.
    m_grid->BeforeEdit = nullptr;
    m_grid->ValidateEdit = nullptr;
    m_grid->CellButtonClick = nullptr;
    m_grid->Click = nullptr;
    m_grid->KeyDown = nullptr;
    m_grid->MouseMove = nullptr;
    m_model->AfterEdit = nullptr;
}

// Empties the shared grid down to zero rows and redraws it, then restyles the view: rows are the
// font's height plus 60 twips, and the margin and caption columns get fixed widths of 200 and 1400
// twips.
void frmProperties::grdProperties_Initialize()
{
    PropertyGrid& grid = gPropertyGrid();
    grid.Clear();
    grid.SetRows(0);
    grid.Refresh();
    // Where Tahoma is missing the font system puts its closest face in.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(QWidget::font().pointSizeF());
    m_grid->setFont(font);
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + Pixels(this, 60, Qt::Vertical));
    m_grid->setColumnWidth(PropertyGrid::kMarginCol, Pixels(this, 200));
    m_grid->setColumnWidth(PropertyGrid::kCaptionCol, Pixels(this, 1400));
}

// Rows outside the grid, such as -1 when nothing is current, are ignored. The model is told the
// row before the description is rebuilt from its caption.
void frmProperties::grdProperties_RowColChange()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= gPropertyGrid().Rows())
        return;
    m_model->SetCurrentRow(row);
    const QString caption = CaptionOf(row);
    m_description->clear();
    QTextCursor cursor(m_description->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(caption + QLatin1Char('\n'), bold);
    cursor.insertText(PropertyHelpText(caption), QTextCharFormat());
}

// With no selected node, or a column other than the value column, this returns true without asking
// the selected-property rules; only value cells of a node reach BeforeEditSelectedProperty.
bool frmProperties::grdProperties_BeforeEdit(int row, int col)
{
    if (!gSelectedNode() || col != PropertyGrid::kValueCol)
        return true;
    return BeforeEditSelectedProperty(row, col);
}

// The result is the negation of AcceptsTypedProperty for the row's caption; the column is not
// used.
bool frmProperties::grdProperties_ValidateEdit(int row, int, const QString& text)
{
    return !AcceptsTypedProperty(CaptionOf(row), text);
}

// Only when AfterEditSelectedProperty returns zero is status panel 4 set to the selected node's
// text.
void frmProperties::grdProperties_AfterEdit(int row, int col)
{
    // The item shows its rows again itself, with an edit the busy database could not take still
    // typed in its row: reading them again here would drop it.
    if (AfterEditSelectedProperty(row, col) != 0)
        return;
    if (const ExplorerNode* node = gSelectedNode())
        m_main->SetPanelText(4, node->Text());
}

// A single click starts editing only in the value column from row 1 down, and only for Name,
// Iteration, or Workload when the node is a procedure; every other cell is left to the view's own
// handling.
void frmProperties::grdProperties_Click(const QModelIndex& index)
{
    if (!index.isValid() || index.row() < 1 || index.column() != PropertyGrid::kValueCol)
        return;
    const QString caption = CaptionOf(index.row());
    const ExplorerNode* node = gSelectedNode();
    const bool procedure = node && node->Image() == kImageProcedure;
    if (caption != C::Text(C::kName) && caption != C::Text(C::kIteration) &&
        !(caption == C::Text(C::kWorkload) && procedure))
        return;
    m_grid->setCurrentIndex(index);
    if (m_grid->StartEdit(index))
        m_grid->CaretToEnd();
}

void frmProperties::grdProperties_KeyDown(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier)
        DeleteSelectedWordTemplate(m_grid->currentIndex().row());
}

void frmProperties::grdProperties_CellButtonClick(int row, int col)
{
    CellButtonSelectedProperty(row, col);
}

// Maps a hovered cell to a pointer: an I-beam on cells that can be typed into, an arrow elsewhere.
// An empty result for Name when CanModify is false leaves the current pointer as it is.
std::optional<Qt::CursorShape> frmProperties::PointerFor(int row, int col, const QString& caption)
{
    const ExplorerNode* node = gSelectedNode();
    if (row < 1 || col != PropertyGrid::kValueCol || !node)
        return Qt::ArrowCursor;
    if (caption == C::Text(C::kName)) {
        if (CanModify())
            return Qt::IBeamCursor;
        return std::nullopt;
    }
    if (caption == C::Text(C::kIteration))
        return Qt::IBeamCursor;
    if (caption == C::Text(C::kWorkload))
        return node->Image() == kImageProcedure && CanModify() ? Qt::IBeamCursor : Qt::ArrowCursor;
    return Qt::ArrowCursor;
}

void frmProperties::grdProperties_MouseMove(const QModelIndex& index)
{
    // An invalid index becomes row -1, which PointerFor answers with the arrow.
    const int row = index.isValid() ? index.row() : -1;
    if (const std::optional<Qt::CursorShape> shape = PointerFor(row, index.column(), CaptionOf(row)))
        m_grid->viewport()->setCursor(*shape);
}

double frmProperties::InnerHeight() const
{
    return Twips(this, height(), Qt::Vertical);
}

double frmProperties::OuterHeight() const
{
    const QWidget* outer = parentWidget() ? parentWidget() : this;
    return Twips(this, outer->height(), Qt::Vertical);
}

// y is in twips from the pane's top; it is clamped between the inner and outer heights, turned
// into the frame height below it, applied, and saved at once so a drag survives a crash or close.
void frmProperties::SizeControls(double y)
{
    const double inner = InnerHeight();
    m_frame = PropertySplitter::FrameBelow(PropertySplitter::Clamp(y, inner, OuterHeight()), inner);
    ApplyFrame();
    Settings::SaveSetting(kSection, kSplitterKey, SettingText(m_frame));
}

// The frame is converted to pixels and clamped to the space the splitter has; the grid takes the
// rest. Example: a splitter 400 px high with a 3 px handle leaves 397, so a 120 px frame gives
// sizes {277, 120}, and a 500 px frame is cut to 397, leaving the grid 0.
void frmProperties::ApplyFrame()
{
    const int total = m_splitter->height() - m_splitter->handleWidth();
    const int frame = std::clamp(Pixels(this, m_frame, Qt::Vertical), 0, std::max(0, total));
    m_splitter->setSizes({total - frame, frame});
}

// While the window is minimized the height is meaningless, so nothing changes. Otherwise the
// stored frame is fitted to the new height, and the layout is activated first so the splitter's
// height is current when ApplyFrame reads it.
void frmProperties::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (window()->isMinimized())
        return;
    m_frame = PropertySplitter::Fitted(m_frame, InnerHeight());
    layout()->activate();
    ApplyFrame();
}
