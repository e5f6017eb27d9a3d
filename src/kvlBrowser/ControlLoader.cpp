#include "kvlBrowser/ControlLoader.h"

#include "kvlBrowser/IControl.h"

#include <QPrinterInfo>
#include <QWidget>

namespace {

ControlLoader::Factory& factory()
{
    static ControlLoader::Factory instance;
    return instance;
}

std::optional<QStringList>& printersForTests()
{
    static std::optional<QStringList> instance;
    return instance;
}

// The name the print dialog gives Qt's own PDF output.
const char* const kPdfOutput = "Print to File (PDF)";

}  // namespace

QWidget* ControlLoader::Load(QWidget* parent, QString* reason)
{
    if (factory())
        return factory()(parent);
    if (reason)
        *reason = QStringLiteral("The print and preview control library is not available.");
    return nullptr;
}

IControl* ControlLoader::Interface(QWidget* control)
{
    return qobject_cast<IControl*>(control);
}

void ControlLoader::SetFactory(Factory newFactory)
{
    factory() = std::move(newFactory);
}

QStringList InstalledPrinters()
{
    if (printersForTests())
        return *printersForTests();
    QStringList printers = QPrinterInfo::availablePrinterNames();
    printers << QString::fromLatin1(kPdfOutput);
    return printers;
}

bool PrinterInstalled()
{
    return !InstalledPrinters().isEmpty();
}

void SetInstalledPrintersForTests(std::optional<QStringList> printers)
{
    printersForTests() = std::move(printers);
}
