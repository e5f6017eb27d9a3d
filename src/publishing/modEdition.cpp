#include "publishing/modEdition.h"

#include "core/MainToolbars.h"
#include "kvlBrowser/IControl.h"
#include "platform/Settings.h"
#include "publishing/PageSetupModel.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

QStringList gFontNames;

namespace {

// The family a font name is drawn in, without the foundry Qt adds where several provide it.
QString FamilyDrawn(const QString& name)
{
    QFont font(name);
    font.setStyleStrategy(QFont::NoFontMerging);
    static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
    return QFontInfo(font).family().remove(foundry);
}

}  // namespace

void LoadFontLists()
{
    MainToolbars& bars = gMainToolbars();
    QStringList families;
    // Qt lists a family that several foundries provide once per foundry ("Nimbus Mono PS [urw]")
    // and adds generic names ("Sans Serif"), names only Qt understands: the list holds the
    // families they are drawn in, by the names the editor and the outputs apply.
    for (const QString& installed : QFontDatabase::families()) {
        if (const QString family = FamilyDrawn(installed); !family.isEmpty())
            families << family;
    }
    families.removeDuplicates();
    std::sort(families.begin(), families.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    bars.cboFontName.SetItems(families);
    gFontNames = families;
    // Positions 0 to 6 stand for the editor's sizes 1 to 7.
    bars.cboFontSize.SetItems({QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                               QStringLiteral("18"), QStringLiteral("24"), QStringLiteral("36")});
    bars.cboFontName.SetText(
        Settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("FontName"), QStringLiteral("Arial")));
    bars.cboFontSize.SetText(
        Settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("FontSize"), QStringLiteral("10")));
    bars.NotifyChanged();
}

void ApplyPageSetup(IControl& control)
{
    using namespace PageSetUp;
    const QString label = QStringLiteral("Error_ApplyPageSetup : ");
    // Hundredths of a millimetre to hundredths of an inch, halves to even.
    const auto length = [&](Key key) { return static_cast<qint32>(std::nearbyint(ReadNumber(key, label) / 25.4)); };
    control.SetFooterHeight(length(FooterHeight));
    control.SetHeaderHeight(length(HeaderHeight));
    control.SetMarginBottom(length(MarginBottom));
    control.SetMarginTop(length(MarginTop));
    control.SetMarginLeft(length(MarginLeft));
    control.SetMarginRight(length(MarginRight));
    const bool portrait = ReadPortrait(label);
    const QSize paper = PaperTwips(ReadNumber(Name, label));
    // 567 twips per centimetre.
    const auto hundredths = [](int twips) { return static_cast<qint32>(std::nearbyint(twips / 567.0 / 2.54 * 100)); };
    control.SetOrientation(portrait ? QStringLiteral("portrait") : QStringLiteral("landscape"));
    control.SetPageWidth(hundredths(portrait ? paper.width() : paper.height()));
    control.SetPageHeight(hundredths(portrait ? paper.height() : paper.width()));
}
