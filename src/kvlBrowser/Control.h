#pragma once

#include "kvlBrowser/IControl.h"
#include "kvlBrowser/PrintSettings.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class PageEngine;
class QPrinter;
class QShortcut;

// "Control Class": shows one page in its browser and prints or previews it with the page fields,
// header and footer set on it. Every field starts at 0 or "".
class Control : public QWidget, public IControl
{
    Q_OBJECT
    Q_INTERFACES(IControl)

public:
    using EngineMaker = std::function<std::unique_ptr<PageEngine>(QWidget* parent)>;

    Control(QWidget* parent, const EngineMaker& makeEngine);
    ~Control() override;

    // True for the class's two ProgIDs and its CLSID (in any case).
    static bool NamesClass(const QString& progIdOrClassId);
    // A new control for one of those names; null for any other.
    static Control* Create(QWidget* parent, const QString& progIdOrClassId, const EngineMaker& makeEngine);

    // Runs a member by its dispatch identifier, as a late-bound host does: a method takes its
    // arguments and answers its status; a property answers its value when given no argument and
    // is set (answering kDone) when given one. An unknown member or an argument of the wrong kind
    // answers an invalid QVariant and changes nothing.
    QVariant Invoke(DispId member, const QVariantList& args = {});
    // "method Open", "property Visible"; "" for an unknown member.
    static QString HelpString(DispId member);
    static QString MemberName(DispId member);

    // The work the next successful page load runs: kWorkPrint, kWorkPreview, else nothing.
    int Work() const { return m_Work; }
    PageEngine* Engine() const { return m_engine.get(); }
    QSize sizeHint() const override;

    int Open(const QString& sURL, int iWork) override;
    int Stop() override;
    int PageSetUp() override;
    int PrintHTML() override;
    int Preview() override;
    int Refresh() override;
    bool Visible() const override;
    void SetVisible(bool value) override;
    bool FullScreen() const override { return m_fullScreen; }
    void SetFullScreen(bool value) override;
    qint32 FooterHeight() const override { return m_fields.FooterHeight; }
    void SetFooterHeight(qint32 value) override { m_fields.FooterHeight = value; }
    qint32 HeaderHeight() const override { return m_fields.HeaderHeight; }
    void SetHeaderHeight(qint32 value) override { m_fields.HeaderHeight = value; }
    qint32 MarginLeft() const override { return m_fields.MarginLeft; }
    void SetMarginLeft(qint32 value) override { m_fields.MarginLeft = value; }
    qint32 MarginRight() const override { return m_fields.MarginRight; }
    void SetMarginRight(qint32 value) override { m_fields.MarginRight = value; }
    qint32 MarginTop() const override { return m_fields.MarginTop; }
    void SetMarginTop(qint32 value) override { m_fields.MarginTop = value; }
    qint32 MarginBottom() const override { return m_fields.MarginBottom; }
    void SetMarginBottom(qint32 value) override { m_fields.MarginBottom = value; }
    qint32 PageWidth() const override { return m_fields.PageWidth; }
    void SetPageWidth(qint32 value) override { m_fields.PageWidth = value; }
    qint32 PageHeight() const override { return m_fields.PageHeight; }
    void SetPageHeight(qint32 value) override { m_fields.PageHeight = value; }
    QString Orientation() const override { return m_fields.Orientation; }
    void SetOrientation(const QString& value) override { m_fields.Orientation = value; }
    QString HTMLHeader() const override { return m_fields.HTMLHeader; }
    void SetHTMLHeader(const QString& value) override { m_fields.HTMLHeader = value; }
    QString HTMLFooter() const override { return m_fields.HTMLFooter; }
    void SetHTMLFooter(const QString& value) override { m_fields.HTMLFooter = value; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PageLoaded(bool ok);
    void PageOverdue(const QString& reason);
    // PrintHTML and Preview once a document is there.
    int RunJob(int work);
    QVariant Property(DispId member, const QVariantList& args);

    std::unique_ptr<PageEngine> m_engine;
    std::unique_ptr<QPrinter> m_printer;
    QShortcut* m_leaveFullScreen = nullptr;
    bool m_fullScreen = false;
    Qt::WindowStates m_stateBeforeFullScreen;

    PrintSettings m_fields;
    qint32 m_Work = 0;
};
