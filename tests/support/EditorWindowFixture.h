#pragma once

#include "TestClocks.h"

#include "FakeEditorPanes.h"
#include "MainWindowFixture.h"
#include "ModelFixture.h"

#include "core/ActiveEditor.h"
#include "core/MainToolbars.h"
#include "editor/frmDescription.h"
#include "mainwindow/WindowServicesInstall.h"
#include "model/SubTest.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

// The main window of `fixture`, shown and active, for the commands that act on a description
// window of scripted panes (SetEditorPaneFactory(FakeEditorPane)).

// Sub-test 1 holds `description`. Null when the database or the window failed.
inline frmMdi* ShowEditorWindow(MainWindowFixture& fixture, const QString& description)
{
    if (!fixture.Prepare())
        return nullptr;
    ModelFixture::Run("INSERT INTO SUBTEST (ID, NAME, DESCRIPTION) VALUES (1, 'One', ?)", {description});
    frmMdi* window = fixture.Load();
    if (!window)
        return nullptr;
    InstallWindowServices(window);
    gMainToolbars().cboStyles.SetItems({});
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

inline frmDescription* ActiveDescriptionWindow(frmMdi* window)
{
    QMdiSubWindow* child = window->MdiArea()->currentSubWindow();
    return child ? qobject_cast<frmDescription*>(child->widget()) : nullptr;
}

// Opens sub-test 1 and puts the focus in its description pane, once the panes have loaded
// within the deadline; the pane's editor, or null when that failed.
inline HtmlEditor* OpenFocusedDescription(frmMdi* window)
{
    SubTest item;
    if (item.Find("1") != 0 || item.LoadDocument() != 0)
        return nullptr;
    frmDescription* form = ActiveDescriptionWindow(window);
    if (!form || !QTest::qWaitFor([form] { return form->DHTMLEditInitialized; }, kEventDeadlineMs))
        return nullptr;
    form->DescriptionView()->setFocus();
    if (!QTest::qWaitFor([form] { return ActiveEditor() == form->DHTMLEdit1(); }, kEventDeadlineMs))
        return nullptr;
    return form->DHTMLEdit1();
}

// The same in scripted panes.
inline FakeHtmlEditor* OpenFocusedSubTest(frmMdi* window)
{
    return static_cast<FakeHtmlEditor*>(OpenFocusedDescription(window));
}

// The same in web view panes. The page's first report follows its layout, which a cold engine in
// the sanitizer build takes seconds to do: until then the commands' questions could outwait
// their bound.
inline HtmlEditor* OpenFocusedWebDescription(frmMdi* window)
{
    HtmlEditor* editor = OpenFocusedDescription(window);
    if (!editor ||
        !QTest::qWaitFor([editor] { return editor->QueryStatus(Decmd::BOLD) >= Decmd::ENABLED; }, kEventDeadlineMs))
        return nullptr;
    return editor;
}
