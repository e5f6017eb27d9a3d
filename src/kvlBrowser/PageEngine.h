#pragma once

#include <QMarginsF>
#include <QObject>
#include <QUrl>
#include <memory>

class IControl;
class QWidget;

// What the control needs of the browser that shows, prints and previews its page. The control
// holds one; tests give it one that needs no Chromium.
class PageEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PageEngine() override = default;

    // The view the control lays out inside itself.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    // True once a page has loaded in the main frame.
    virtual bool hasDocument() const = 0;
    // Prints (IControl::kWorkPrint) or previews (IControl::kWorkPreview) the loaded page with the
    // geometry, header and footer of `fields`. The control hands over the values of the print
    // template as read back, or its own fields without header and footer when the template could
    // not be built. IControl::kDone, or kNotAvailable when nothing was printed (the user was told
    // why).
    virtual int print(int work, const IControl& fields, QWidget* dialogParent) = 0;

    // The margins, in inches, that the user's page set-up gave the control's printer: the content
    // starts no higher than the top one and ends no lower than the bottom one.
    void setPrinterMargins(const QMarginsF& inches) { m_printerMargins = inches; }
    QMarginsF printerMargins() const { return m_printerMargins; }

signals:
    // The main frame finished loading, successfully or not; frames and sub-resources do not count.
    void mainFrameLoaded(bool ok);
    // The page asked for has not finished loading within the engine's limit (a picture read from
    // a share that never answers): it goes on loading until stopped. `reason` names it.
    void mainFrameOverdue(const QString& reason);

private:
    QMarginsF m_printerMargins;
};

// The Chromium browser, as a widget of `parent`.
std::unique_ptr<PageEngine> createWebPageEngine(QWidget* parent);
