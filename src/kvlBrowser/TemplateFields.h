/*
 * Exposes a snapshot of print template values through the IControl interface, so code that prints
 * reads the values fixed when the job started. Each setter ignores its argument, and each action
 * returns kNotAvailable. Nothing the job calls can change the snapshot or start another load or
 * print. Header and footer are stored as HTML and read back as JSON strings.
 */
#pragma once

#include "kvlBrowser/IControl.h"
#include "kvlBrowser/PrintTemplate.h"
#include "platform/JsonText.h"

// The fields a print job works from, fixed when the job starts: a read-only control whose
// methods do nothing. The header and footer read back as JSON strings, as a host sets them ("" for
// none).
class TemplateFields final : public IControl
{
public:
    // The values are held by value in m_values, so changes to the caller's object after
    // construction do not reach the job.
    explicit TemplateFields(const PrintTemplateValues& values) : m_values(values) {}

    // Every action refuses with kNotAvailable, the same code the engine's print returns when it
    // cannot work.
    int Open(const QString&, int) override { return kNotAvailable; }
    int Stop() override { return kNotAvailable; }
    int PageSetUp() override { return kNotAvailable; }
    int PrintHTML() override { return kNotAvailable; }
    int Preview() override { return kNotAvailable; }
    int Refresh() override { return kNotAvailable; }
    // Visibility and full screen always read false, whatever a caller sets.
    bool Visible() const override { return false; }
    void SetVisible(bool) override {}
    bool FullScreen() const override { return false; }
    void SetFullScreen(bool) override {}
    // Each size and margin getter returns the matching snapshot field unchanged.
    qint32 FooterHeight() const override { return m_values.FooterHeight; }
    void SetFooterHeight(qint32) override {}
    qint32 HeaderHeight() const override { return m_values.HeaderHeight; }
    void SetHeaderHeight(qint32) override {}
    qint32 MarginLeft() const override { return m_values.MarginLeft; }
    void SetMarginLeft(qint32) override {}
    qint32 MarginRight() const override { return m_values.MarginRight; }
    void SetMarginRight(qint32) override {}
    qint32 MarginTop() const override { return m_values.MarginTop; }
    void SetMarginTop(qint32) override {}
    qint32 MarginBottom() const override { return m_values.MarginBottom; }
    void SetMarginBottom(qint32) override {}
    qint32 PageWidth() const override { return m_values.PageWidth; }
    void SetPageWidth(qint32) override {}
    qint32 PageHeight() const override { return m_values.PageHeight; }
    void SetPageHeight(qint32) override {}
    QString Orientation() const override { return m_values.Orientation; }
    void SetOrientation(const QString&) override {}
    QString HTMLHeader() const override { return Json(m_values.header); }
    void SetHTMLHeader(const QString&) override {}
    QString HTMLFooter() const override { return Json(m_values.footer); }
    void SetHTMLFooter(const QString&) override {}

private:
    // An empty header yields an empty string rather than a quoted empty string, so "no header"
    // reads back as "". Any other text goes through JsonText::Quoted.
    static QString Json(const QString& html) { return html.isEmpty() ? QString() : JsonText::Quoted(html); }

    PrintTemplateValues m_values;
};
