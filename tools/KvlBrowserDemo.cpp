// kvlbrowser-demo FILE.html [--pdf OUT]: shows a page in the print control, previews it with the
// program's page set-up and its default print header and footer, or prints it to a PDF file.

#include "core/ui/WidgetPrompts.h"
#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/IControl.h"
#include "platform/WebEngineStart.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/Publication.h"
#include "publishing/modEdition.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

#include <utility>

namespace {

int Usage()
{
    QTextStream(stderr) << "Usage: kvlbrowser-demo FILE.html [--pdf OUT]\n";
    return 2;
}

// Answers the print dialog as a user printing to a file would: Qt's PDF output, the file `out`.
void PrintToFile(const QString& out)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, out] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!printers || !fileName) {
            QTextStream(stderr) << "The print dialog has no output file to fill in.\n";
            dialog->reject();
            return;
        }
        // The PDF output is the last entry of the printers.
        printers->setCurrentIndex(printers->count() - 1);
        fileName->setText(out);
        dialog->accept();
    });
    poll->start(50);
}

}  // namespace

int main(int argc, char* argv[])
{
    // The control library shows its page in the browser engine.
    PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Koravel"));

    QStringList args = QApplication::arguments().mid(1);
    QString pdf;
    if (const qsizetype at = args.indexOf(QStringLiteral("--pdf")); at >= 0) {
        if (at + 1 >= args.size())
            return Usage();
        pdf = QFileInfo(args.takeAt(at + 1)).absoluteFilePath();
        args.removeAt(at);
    }
    if (args.size() != 1)
        return Usage();
    const QFileInfo page(args.front());
    if (!page.isFile()) {
        QTextStream(stderr) << "kvlbrowser-demo: " << QDir::toNativeSeparators(args.front()) << " does not exist.\n";
        return 1;
    }

    WidgetPrompts widgetPrompts;
    setPrompts(&widgetPrompts);

    QWidget window;
    window.setWindowTitle(QStringLiteral("kvlBrowser - %1").arg(page.fileName()));
    window.resize(900, 700);
    QString reason;
    QWidget* control = ControlLoader::Load(&window, &reason);
    IControl* browser = ControlLoader::Interface(control);
    if (!browser) {
        QTextStream(stderr) << "kvlbrowser-demo: " << reason << "\n";
        setPrompts(nullptr);
        return 1;
    }
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);

    ApplyPageSetup(*browser);
    const Publication publication;
    browser->SetHTMLHeader(publication.FormatHeaderFooter(HTMLTemplate::BuiltInDefault(15), true));
    browser->SetHTMLFooter(publication.FormatHeaderFooter(HTMLTemplate::BuiltInDefault(16), false));

    int code = 0;
    if (pdf.isEmpty()) {
        window.show();
        browser->Open(page.absoluteFilePath(), IControl::kWorkPreview);
        code = app.exec();
    } else {
        // The dialog asks before it overwrites a file.
        QFile::remove(pdf);
        auto* view = control->findChild<QWebEngineView*>();
        if (!view) {
            QTextStream(stderr) << "kvlbrowser-demo: the control shows no web page.\n";
            setPrompts(nullptr);
            return 1;
        }
        bool started = false;
        QObject::connect(view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
            if (std::exchange(started, true))
                return;
            if (!ok) {
                QTextStream(stderr) << "kvlbrowser-demo: the page did not load.\n";
                app.exit(1);
                return;
            }
            // After the control has taken the load in.
            QTimer::singleShot(0, &app, [&] {
                PrintToFile(pdf);
                const int printed = browser->PrintHTML();
                app.exit(printed == IControl::kDone && QFileInfo(pdf).size() > 0 ? 0 : 1);
            });
        });
        browser->Open(page.absoluteFilePath(), IControl::kWorkShow);
        code = app.exec();
    }
    delete control;
    setPrompts(nullptr);
    return code;
}
