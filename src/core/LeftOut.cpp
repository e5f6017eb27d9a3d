/*
 * Turns a sanitizer result into a LeftOut, adds up the LeftOuts of several texts, and decides
 * whether a new one holds anything the user has not been told. It also puts what was left out into
 * the user's words. Kinds groups the lost counts under the names that HtmlSanitizerRules gives,
 * and names any remaining tag by itself. Notice joins the paragraph for a refused text and the
 * paragraph for lost items. OpenNotice and SaveQuestion give it the wording for opening a window
 * and for a save.
 */
#include "core/LeftOut.h"

#include "platform/HtmlSanitizerRules.h"

#include <QStringList>

namespace {

// Only exactly 1 takes the singular: Counted(1, "picture", "pictures") gives "1 picture", and
// Counted(0, ...) gives "0 pictures".
QString Counted(int count, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// "a", "a and b", "a, b and c".
QString Listed(const QStringList& parts)
{
    // An empty list gives "" and a single part gives itself, so " and " only appears between two
    // or more parts.
    if (parts.size() < 2)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}

}  // namespace

LeftOut LeftOut::Of(const HtmlSanitizer::Result& result)
{
    LeftOut leftOut;
    leftOut.lost = result.lost;
    leftOut.items = result.lostItems;
    leftOut.refused = result.refused;
    return leftOut;
}

// Counts under the same key add up, so two texts that each lose 1 "img" give 2. Refused stays set
// once either side has it.
LeftOut& LeftOut::operator+=(const LeftOut& other)
{
    for (auto kind = other.lost.cbegin(); kind != other.lost.cend(); ++kind)
        lost[kind.key()] += kind.value();
    for (auto item = other.items.cbegin(); item != other.items.cend(); ++item)
        items[item.key()] += item.value();
    refused = refused || other.refused;
    return *this;
}

bool LeftOut::Within(const LeftOut& told) const
{
    if (refused && !told.refused)
        return false;
    // A key missing from told reads as 0, so any item told never held makes this false. Items that
    // told holds and this one lacks do no harm.
    for (auto item = items.cbegin(); item != items.cend(); ++item) {
        if (item.value() > told.items.value(item.key()))
            return false;
    }
    return true;
}

QString LeftOut::Kinds() const
{
    QStringList parts;
    // take removes each counted kind from the copy, so a tag grouped under a user name is not
    // counted twice and not listed again below. The tags that remain come out in the map's key
    // order.
    QMap<QString, int> rest = lost;
    for (const HtmlSanitizerRules::LostKind& name : HtmlSanitizerRules::LostKinds()) {
        int count = 0;
        for (const char* kind : name.kinds)
            count += rest.take(QLatin1String(kind));
        // A group whose kinds were all absent or zero is left out of the sentence.
        if (count > 0)
            parts << Counted(count, QLatin1String(name.one), QLatin1String(name.many));
    }
    for (auto kind = rest.cbegin(); kind != rest.cend(); ++kind) {
        if (kind.value() > 0)
            parts << Counted(kind.value(), QStringLiteral("\"%1\" element").arg(kind.key()),
                             QStringLiteral("\"%1\" elements").arg(kind.key()));
    }
    return Listed(parts);
}

QString LeftOut::Notice(const QString& name, const QString& refusedText, const QString& lostText) const
{
    QStringList paragraphs;
    // The refused paragraph comes first and the lost one follows after a blank line. With neither,
    // the notice is "".
    if (refused)
        paragraphs << refusedText.arg(name);
    if (!lost.isEmpty())
        paragraphs << lostText.arg(name, Kinds());
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString LeftOut::OpenNotice(const QString& name) const
{
    return Notice(name,
                  QStringLiteral("The description of \"%1\" is too large or nested too deeply to be shown formatted: "
                                 "it is shown as plain text, tags and all. Saving the description stores it as this "
                                 "text."),
                  QStringLiteral("The description of \"%1\" holds what a description may not show, which is left "
                                 "out here: %2.\n\nSaving the description stores it without what is left out."));
}

QString LeftOut::SaveQuestion(const QString& name) const
{
    return Notice(name,
                  QStringLiteral("The description of \"%1\" is too large or nested too deeply to be kept formatted: "
                                 "it would be stored as plain text, tags and all."),
                  QStringLiteral("The description of \"%1\" holds what a description may not keep, which would be "
                                 "left out: %2.")) +
           QStringLiteral("\n\nOK stores the description so. Cancel stores nothing, and the window stays as it is.");
}
