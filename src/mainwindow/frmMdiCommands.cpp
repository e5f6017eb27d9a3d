// The main window's commands: menus and toolbar bands built from their tables, the handlers
// other windows install, the opening rules and the edit mode.
#include "core/MainToolbars.h"
#include "core/MenuRules.h"
#include "mainwindow/MenuTable.h"
#include "mainwindow/frmMdi.h"
#include "platform/BugLog.h"
#include "platform/KvlError.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolBar>

#include <functional>

namespace {

// Window-wide, these keys would delete or move an explorer item while the user types in a
// description or a grid cell: they act from the open menu only (the explorer has its own keys).
bool IsMenuOnlyShortcut(const QString& name)
{
    // Only these three names count. BuildMenus writes their shortcut into the caption instead of
    // registering it, and eventFilter matches key presses against that caption text while a menu
    // is open.
    return name == QLatin1String("mnuItemDelete") || name == QLatin1String("mnuItemUp") ||
           name == QLatin1String("mnuItemDown");
}

// The menu command a Standard toolbar button runs.
QString StandardRoute(const QString& key)
{
    // Built on first use. A key not listed maps to an empty command, so tlbStandard_ButtonClick
    // does nothing with it and ShowCommand finds no handler of that name. For example, "Save" runs
    // mnuFileSave.
    static const QHash<QString, QString> routes = {
        {QStringLiteral("Preview"), QStringLiteral("mnuFilePreview")},
        {QStringLiteral("Properties"), QStringLiteral("mnuViewProperties")},
        {QStringLiteral("HTMLView"), QStringLiteral("mnuToolsHTML")},
        {QStringLiteral("Save"), QStringLiteral("mnuFileSave")},
        {QStringLiteral("SaveAll"), QStringLiteral("mnuFileSaveAll")},
        {QStringLiteral("Connect"), QStringLiteral("mnuDatabaseOpen")},
        {QStringLiteral("Print"), QStringLiteral("mnuFilePrint")},
    };
    return routes.value(key);
}

// Points into the shared MainToolbars. Any other name gives null, which choose checks before use.
ComboModel* Combo(const QString& name)
{
    MainToolbars& bars = gMainToolbars();
    if (name == QLatin1String("cboStyles"))
        return &bars.cboStyles;
    if (name == QLatin1String("cboFontName"))
        return &bars.cboFontName;
    if (name == QLatin1String("cboFontSize"))
        return &bars.cboFontSize;
    return nullptr;
}

// Null for tlbStandard and any unknown band, which is how ShowEditingBands leaves the Standard
// buttons to ShowCommand.
ToolbarModel* EditingModel(const QString& toolbar)
{
    MainToolbars& bars = gMainToolbars();
    if (toolbar == QLatin1String("tlbEdit"))
        return &bars.tlbEdit;
    if (toolbar == QLatin1String("tlbFormat"))
        return &bars.tlbFormat;
    if (toolbar == QLatin1String("tlbTable"))
        return &bars.tlbTable;
    return nullptr;
}

// An action without this property is enabled by its command state alone, as submenu actions are.
// One with it is also disabled while no handler is installed under the name it holds.
const char* const kHandler = "koravelHandler";  // the command whose handler enables the action

// A format combo's keys: Return applies the text typed, as a choice from the list does, and
// Escape leaves the choice as it was. The list's own keys, while it is open, go to the list.
class ComboKeys : public QObject
{
public:
    // Parented to the combo, so the filter is destroyed with it and needs no other owner.
    ComboKeys(QComboBox* combo, std::function<void(int)> choose, std::function<void()> leave)
        : QObject(combo), m_combo(combo), m_choose(std::move(choose)), m_leave(std::move(leave))
    {
        combo->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_combo || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only editable combos take Return here; the Styles combo, which accepts no typing, keeps
        // its default handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_combo->isEditable()) {
            // The combo itself acts only on a name that changes its entry.
            m_choose(m_combo->findText(m_combo->currentText().trimmed(), Qt::MatchFixedString));
            // Consumed, so the combo does not also handle the key after choose has run.
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_leave();
            return true;
        }
        return false;
    }

private:
    QComboBox* m_combo;
    std::function<void(int)> m_choose;
    std::function<void()> m_leave;
};

// The keys go back to the document window's pane that had them, the caret where it was.
void ReturnFocusToDocument(const QMdiArea* area)
{
    const QMdiSubWindow* child = area->currentSubWindow();
    // focusWidget keeps the child's last focused widget even while the combo holds focus. With no
    // current child or no such widget, nothing moves.
    QWidget* pane = child && child->widget() ? child->widget()->focusWidget() : nullptr;
    if (pane)
        pane->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// Parents must come before their children in MenuTable, because each parent is looked up among the
// menus already built. An empty parent name puts the menu on the menu bar. A check value of -1
// leaves the item uncheckable, 0 starts it unchecked and 1 checked.
void frmMdi::BuildMenus()
{
    for (const MenuEntry& entry : MenuTable()) {
        const QString name = QString::fromLatin1(entry.name);
        const QString parentName = QString::fromLatin1(entry.parent);
        QMenu* parent = m_menus.value(parentName);
        if (name == QLatin1String("-")) {
            parent->addSeparator();
            continue;
        }
        // An entry becomes a submenu exactly when some other entry names it as parent. It then
        // gets no handler property, so ShowCommand never disables it for want of a handler.
        const bool submenu = std::any_of(MenuTable().begin(), MenuTable().end(),
                                         [&](const MenuEntry& other) { return name == QLatin1String(other.parent); });
        const QString caption = QString::fromUtf8(entry.caption);
        QAction* action = nullptr;
        if (submenu) {
            QMenu* menu = parentName.isEmpty() ? menuBar()->addMenu(caption) : parent->addMenu(caption);
            menu->setObjectName(name);
            // Lets eventFilter see this menu's keys, for F1 help and the menu-only shortcuts.
            menu->installEventFilter(this);
            m_menus.insert(name, menu);
            action = menu->menuAction();
        } else {
            action = parent->addAction(caption);
            action->setProperty(kHandler, name);
            connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
        }
        action->setObjectName(name);
        action->setProperty("helpTopic", entry.helpTopic);
        const QString shortcut = QString::fromLatin1(entry.shortcut);
        // These items show their shortcut in the caption but get no QAction shortcut, so the key
        // does nothing outside an open menu.
        if (IsMenuOnlyShortcut(name))
            action->setText(caption + QLatin1Char('\t') + shortcut);
        else if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
        if (entry.check >= 0)
            action->setCheckable(true);
        m_actions.insert(name, action);
        // Every menu entry, submenus included, starts enabled in the command states.
        m_commands.Add(name, true, entry.check == 1);
    }
    // The opening rules recompute the command states just before each of these four menus appears.
    // All four names must exist in MenuTable, since Menu returns null for a missing one.
    connect(Menu("mnuFile"), &QMenu::aboutToShow, this, &frmMdi::mnuFile_Click);
    connect(Menu("mnuItem"), &QMenu::aboutToShow, this, &frmMdi::mnuItem_Click);
    connect(Menu("mnuTestPlan"), &QMenu::aboutToShow, this, &frmMdi::mnuTestPlan_Click);
    connect(Menu("mnuTools"), &QMenu::aboutToShow, this, &frmMdi::mnuTools_Click);
}

void frmMdi::BuildBands()
{
    const QStringList bands = {QStringLiteral("tlbStandard"), QStringLiteral("tlbEdit"), QStringLiteral("tlbFormat"),
                               QStringLiteral("tlbTable")};
    // Standard and Edit share the first row; the break before Format and Table puts each of them
    // on a row of its own.
    for (const QString& name : bands) {
        // The Format and Table bands each start a row of their own.
        if (name == QLatin1String("tlbFormat") || name == QLatin1String("tlbTable"))
            addToolBarBreak();
        auto* band = addToolBar(name);
        band->setObjectName(name);
        band->setFloatable(false);
        band->setIconSize(QSize(22, 22));
        m_bands.insert(name, band);
    }

    QToolBar* format = Band("tlbFormat");
    const QList<std::pair<QString, QString>> combos = {{QStringLiteral("cboStyles"), QString()},
                                                       {QStringLiteral("cboFontName"), QStringLiteral("Font name")},
                                                       {QStringLiteral("cboFontSize"), QStringLiteral("Font size")}};
    for (const auto& [name, tip] : combos) {
        auto* combo = new QComboBox(format);
        combo->setObjectName(name);
        combo->setToolTip(tip);
        // The Styles combo only chooses from its list, while the font combos also accept a typed
        // name or size.
        combo->setEditable(name != QLatin1String("cboStyles"));
        // NoInsert keeps typing out of the list, whose items come only from the models in
        // ShowEditingBands.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(name == QLatin1String("cboFontSize") ? 3 : 12);
        format->addWidget(combo);
        m_combos.insert(name, combo);
        // The chosen index goes to the model first. When the model refuses it, for example -1 for
        // typed text that matches no item, the combo's text is stored instead. The command named
        // after the combo then runs, and the keys go back to the document.
        const auto choose = [this, name, combo](int index) {
            ComboModel* model = Combo(name);
            if (model && !model->SetListIndex(index))
                model->SetText(combo->currentText());
            RunCommand(name);
            ReturnFocusToDocument(m_mdiArea);
        };
        // The user's choice only: the combos also follow the caret, which must not edit.
        connect(combo, &QComboBox::activated, this, choose);
        // Escape rewrites every combo from its model through ShowEditingBands, discarding what was
        // typed, then returns the keys to the document.
        new ComboKeys(combo, choose, [this] {
            ShowEditingBands();
            ReturnFocusToDocument(m_mdiArea);
        });
    }

    // Table order sets button positions, and "|" gives a separator. Standard buttons join the
    // command states under their own key, but their handler property holds the routed menu
    // command. Other bands stay out of the command states and are refreshed by ShowEditingBands.
    for (const ToolButtonEntry& entry : ToolButtonTable()) {
        const QString toolbar = QString::fromLatin1(entry.toolbar);
        const QString key = QString::fromLatin1(entry.key);
        QToolBar* band = Band(toolbar);
        if (key == QLatin1String("|")) {
            band->addSeparator();
            continue;
        }
        QAction* action = band->addAction(QIcon(QStringLiteral(":/icons/toolbar/%1.png").arg(key)),
                                          QString::fromLatin1(entry.toolTip));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(entry.toolTip));
        action->setCheckable(entry.checkable);
        m_actions.insert(key, action);
        if (toolbar == QLatin1String("tlbStandard")) {
            action->setProperty(kHandler, StandardRoute(key));
            m_commands.Add(key, entry.enabled, entry.checkable);
            connect(action, &QAction::triggered, this, [this, key] { tlbStandard_ButtonClick(key); });
        } else {
            action->setProperty(kHandler, key);
            connect(action, &QAction::triggered, this, [this, key] { RunCommand(key); });
        }
    }

    // The progress strip sits in the Edit band; long commands show it.
    m_picProgress = new QWidget(Band("tlbEdit"));
    m_picProgress->setObjectName(QStringLiteral("picProgress"));
    m_prgProgress = new QProgressBar(m_picProgress);
    m_prgProgress->setObjectName(QStringLiteral("prgProgress"));
    m_prgProgress->setRange(0, 100);
    m_prgProgress->setFixedWidth(160);
    auto* layout = new QHBoxLayout(m_picProgress);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(m_prgProgress);
    // A toolbar shows or hides its widgets through their actions.
    m_picProgressAction = Band("tlbEdit")->addWidget(m_picProgress);

    // The Table band starts hidden.
    Band("tlbTable")->hide();
    // A change to one command state refreshes only that action; any change to the editing models
    // refreshes every editing button and combo.
    connect(&m_commands, &CommandStates::Changed, this, &frmMdi::ShowCommand);
    connect(&gMainToolbarsNotifier(), &MainToolbarsNotifier::Changed, this, &frmMdi::ShowEditingBands);
}

void frmMdi::InstallHandler(const QString& name, Handler handler)
{
    // An empty handler removes the command's entry, so its controls become disabled.
    if (handler)
        m_handlers.insert(name, std::move(handler));
    else
        m_handlers.remove(name);
    // A Standard button follows the handler of the menu command it runs.
    for (const QString& command : m_commands.Names())
        ShowCommand(command);
    ShowEditingBands();
}

bool frmMdi::RunCommand(const QString& name)
{
    const auto it = m_handlers.constFind(name);
    if (it == m_handlers.constEnd())
        return false;
    // Copied: the handler may replace itself.
    const Handler handler = *it;
    handler();
    return true;
}

// An action is enabled only when both the command state and the runnable check allow it. For
// example, the Save button with property mnuFileSave stays disabled, even when its state is
// enabled, until a handler for mnuFileSave is installed. Names without an action are skipped.
void frmMdi::ShowCommand(const QString& name)
{
    QAction* action = Action(name);
    if (!action)
        return;
    const QString handler = action->property(kHandler).toString();
    const bool runnable = !action->property(kHandler).isValid() || HasHandler(handler);
    action->setEnabled(m_commands.Enabled(name) && runnable);
    if (action->isCheckable())
        action->setChecked(m_commands.Checked(name));
}

// Editing buttons read enabled and pressed from their band's model and also need a handler under
// their own key. Each combo takes its items, index, text and enabled state from its model. The
// signal blocker stops these writes from emitting the combo's change signals.
void frmMdi::ShowEditingBands()
{
    for (const ToolButtonEntry& entry : ToolButtonTable()) {
        ToolbarModel* model = EditingModel(QString::fromLatin1(entry.toolbar));
        QAction* action = model ? Action(QString::fromLatin1(entry.key)) : nullptr;
        if (!action)
            continue;
        const QString key = action->objectName();
        action->setEnabled(model->Enabled(key) && HasHandler(key));
        action->setChecked(action->isCheckable() && model->Pressed(key));
    }
    const MainToolbars& bars = gMainToolbars();
    const QList<std::pair<QString, const ComboModel*>> combos = {{QStringLiteral("cboStyles"), &bars.cboStyles},
                                                                 {QStringLiteral("cboFontName"), &bars.cboFontName},
                                                                 {QStringLiteral("cboFontSize"), &bars.cboFontSize}};
    for (const auto& [name, model] : combos) {
        QComboBox* combo = m_combos.value(name);
        const QSignalBlocker quiet(combo);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        // The list is rebuilt only when its items differ, and clearing resets the index. That is
        // why the index is always set afterwards.
        if (shown != model->Items()) {
            combo->clear();
            combo->addItems(model->Items());
        }
        combo->setCurrentIndex(model->ListIndex());
        if (combo->isEditable())
            combo->setEditText(model->Text());
        combo->setEnabled(model->Enabled() && HasHandler(name));
    }
}

void frmMdi::mnuFile_Click()
{
    ::mnuFile_Click(m_commands);
}

void frmMdi::mnuItem_Click()
{
    ::mnuItem_Click(m_commands);
}

void frmMdi::mnuTestPlan_Click()
{
    ::mnuTestPlan_Click(m_commands);
}

void frmMdi::mnuTools_Click()
{
    ::mnuTools_Click(m_commands, m_mdiArea->currentSubWindow() != nullptr);
}

void frmMdi::SetEditMode(bool blnEdition)
{
    ::SetEditMode(m_commands, gMainToolbars(), blnEdition);
}

void frmMdi::tlbStandard_ButtonClick(const QString& key)
{
    const QString command = StandardRoute(key);
    if (!command.isEmpty())
        RunCommand(command);
}

// Entries with an empty icon key are skipped. A missing resource file throws error 53, which is
// caught and logged, and the entries after it get no icon. The key is kept on the action as a
// property.
void frmMdi::UpdateMenuImage()
{
    try {
        for (const MenuEntry& entry : MenuTable()) {
            if (!*entry.icon)
                continue;
            const QString key = QString::fromLatin1(entry.icon);
            const QString file = QStringLiteral(":/icons/menu/%1.png").arg(key);
            if (!QFile::exists(file))
                throw KvlError(53, QStringLiteral("File not found: ") + file);
            QAction* action = Action(QString::fromLatin1(entry.name));
            action->setIcon(QIcon(file));
            action->setProperty("iconKey", key);
        }
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_UpdateMenuImage:"), error);
    }
}

void frmMdi::CloseMenus()
{
    // The active popup is asked for again after each close, so nested menus close one by one until
    // none is left.
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
        popup->close();
}

// Only key presses on the menus BuildMenus built are handled here. F1 is always consumed, and
// opens the help file only when the highlighted item has a help topic above 0. A menu-only
// shortcut is compared with the text after the tab in its caption. A disabled item still consumes
// the key without running.
bool frmMdi::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(press->keyCombination());
    if (press->key() == Qt::Key_F1) {
        const QAction* active = menu->activeAction();
        if (active && active->property("helpTopic").toInt() > 0) {
            // The help viewer opens the whole file: it has no topics to jump to.
            CloseMenus();
            OpenHelpFile();
        }
        return true;
    }
    for (QAction* action : menu->actions()) {
        if (!IsMenuOnlyShortcut(action->objectName()))
            continue;
        if (QKeySequence(action->text().section(QLatin1Char('\t'), 1), QKeySequence::PortableText) != pressed)
            continue;
        if (action->isEnabled()) {
            // The menus close first, so the command runs with no popup open.
            CloseMenus();
            action->trigger();
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
