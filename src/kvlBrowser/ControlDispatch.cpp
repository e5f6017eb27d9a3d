/*
 * Maps the late-bound dispatch identifiers onto the control's typed members through one table that
 * records each member's name and whether it is a method or a property. Invoke looks an identifier
 * up in that table and sends properties to Property. Methods have their argument count and kinds
 * checked before the typed member runs. Long, Text and Bool turn each argument into the type a
 * member takes, or answer nullopt, so a badly formed call answers an invalid QVariant before any
 * state changes. HelpString and MemberName read the same table.
 */
#include "kvlBrowser/Control.h"

#include <QMetaType>

#include <limits>
#include <optional>

// The late-bound side of the control: members by dispatch identifier, as the host's windows
// drive it.

namespace {

using DispId = IControl::DispId;

// One row per dispatch identifier; `method` is false for the members that Property reads or sets.
struct Member
{
    DispId id;
    const char* name;
    bool method;
};

// Find searches only this table, so an identifier with no row here is unknown to Invoke,
// HelpString and MemberName alike, whatever the switches below handle.
constexpr Member kMembers[] = {
    {DispId::Open, "Open", true},
    {DispId::Stop, "Stop", true},
    {DispId::PageSetUp, "PageSetUp", true},
    {DispId::PrintHTML, "PrintHTML", true},
    {DispId::Preview, "Preview", true},
    {DispId::Refresh, "Refresh", true},
    {DispId::Visible, "Visible", false},
    {DispId::FullScreen, "FullScreen", false},
    {DispId::FooterHeight, "FooterHeight", false},
    {DispId::HeaderHeight, "HeaderHeight", false},
    {DispId::MarginLeft, "MarginLeft", false},
    {DispId::MarginRight, "MarginRight", false},
    {DispId::MarginTop, "MarginTop", false},
    {DispId::MarginBottom, "MarginBottom", false},
    {DispId::PageWidth, "PageWidth", false},
    {DispId::PageHeight, "PageHeight", false},
    {DispId::Orientation, "Orientation", false},
    {DispId::HTMLHeader, "HTMLHeader", false},
    {DispId::HTMLFooter, "HTMLFooter", false},
};

// Linear search in table order: the first matching row wins, and an unlisted identifier gives
// null.
const Member* Find(DispId id)
{
    for (const Member& member : kMembers)
        if (member.id == id)
            return &member;
    return nullptr;
}

// A long argument: a whole number that fits 32 bits.
std::optional<qint32> Long(const QVariant& value)
{
    bool ok = false;
    // Text that is no whole number fails here, so "abc" answers nullopt.
    const qlonglong number = value.toLongLong(&ok);
    // Out-of-range values are refused, not wrapped: 3000000000 is above 2147483647 and answers
    // nullopt.
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(number);
}

std::optional<QString> Text(const QVariant& value)
{
    // An invalid QVariant is refused. Anything that converts is taken as its text, numbers
    // included, so 12 becomes "12".
    if (!value.isValid() || !value.canConvert<QString>())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> Bool(const QVariant& value)
{
    // A real bool is taken as it is. Anything else must pass Long, and then any nonzero value
    // counts as true: 5 gives true, the text "1" gives true, and the text "true" gives nullopt.
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool();
    if (const auto number = Long(value))
        return *number != 0;
    return std::nullopt;
}

}  // namespace

QString Control::MemberName(DispId member)
{
    const Member* found = Find(member);
    return found ? QLatin1String(found->name) : QString();
}

QString Control::HelpString(DispId member)
{
    const Member* found = Find(member);
    if (!found)
        return {};
    // For example, the Visible row gives "property Visible" and the Open row gives "method Open".
    return (found->method ? QStringLiteral("method ") : QStringLiteral("property ")) + QLatin1String(found->name);
}

QVariant Control::Invoke(DispId member, const QVariantList& args)
{
    const Member* found = Find(member);
    // An unknown identifier is refused before its arguments are looked at.
    if (!found)
        return {};
    if (!found->method)
        return Property(member, args);
    // Open is the only method that takes arguments: exactly the URL text and the work as a 32-bit
    // long. A third argument or a work of "x" answers invalid, and Open is not called.
    if (member == DispId::Open) {
        if (args.size() != 2)
            return {};
        const auto url = Text(args[0]);
        const auto work = Long(args[1]);
        if (!url || !work)
            return {};
        return Open(*url, *work);
    }
    // Every other method takes no argument, and giving one refuses the call.
    if (!args.isEmpty())
        return {};
    switch (member) {
        case DispId::Stop:
            return Stop();
        case DispId::PageSetUp:
            return PageSetUp();
        case DispId::PrintHTML:
            return PrintHTML();
        case DispId::Preview:
            return Preview();
        case DispId::Refresh:
            return Refresh();
        // Reached only by a row marked as a method that this switch does not name.
        default:
            return {};
    }
}

QVariant Control::Property(DispId member, const QVariantList& args)
{
    // A property takes at most one argument: none reads it, one sets it.
    if (args.size() > 1)
        return {};
    const bool get = args.isEmpty();
    const QVariant value = get ? QVariant() : args.front();

    // Each property: its reading and, given a value of the right kind, its setting.
    auto longProperty = [&](qint32 current, void (Control::*set)(qint32)) -> QVariant {
        if (get)
            return current;
        const auto number = Long(value);
        if (!number)
            return {};
        (this->*set)(*number);
        return kDone;
    };
    auto textProperty = [&](const QString& current, void (Control::*set)(const QString&)) -> QVariant {
        if (get)
            return current;
        const auto text = Text(value);
        if (!text)
            return {};
        (this->*set)(*text);
        return kDone;
    };
    auto boolProperty = [&](bool current, void (Control::*set)(bool)) -> QVariant {
        if (get)
            return current;
        const auto flag = Bool(value);
        if (!flag)
            return {};
        (this->*set)(*flag);
        return kDone;
    };

    switch (member) {
        case DispId::Visible:
            return boolProperty(Visible(), &Control::SetVisible);
        case DispId::FullScreen:
            return boolProperty(FullScreen(), &Control::SetFullScreen);
        case DispId::FooterHeight:
            return longProperty(m_fields.FooterHeight, &Control::SetFooterHeight);
        case DispId::HeaderHeight:
            return longProperty(m_fields.HeaderHeight, &Control::SetHeaderHeight);
        case DispId::MarginLeft:
            return longProperty(m_fields.MarginLeft, &Control::SetMarginLeft);
        case DispId::MarginRight:
            return longProperty(m_fields.MarginRight, &Control::SetMarginRight);
        case DispId::MarginTop:
            return longProperty(m_fields.MarginTop, &Control::SetMarginTop);
        case DispId::MarginBottom:
            return longProperty(m_fields.MarginBottom, &Control::SetMarginBottom);
        case DispId::PageWidth:
            return longProperty(m_fields.PageWidth, &Control::SetPageWidth);
        case DispId::PageHeight:
            return longProperty(m_fields.PageHeight, &Control::SetPageHeight);
        case DispId::Orientation:
            return textProperty(m_fields.Orientation, &Control::SetOrientation);
        case DispId::HTMLHeader:
            return textProperty(m_fields.HTMLHeader, &Control::SetHTMLHeader);
        case DispId::HTMLFooter:
            return textProperty(m_fields.HTMLFooter, &Control::SetHTMLFooter);
        // Reached only by a row marked as a property that this switch does not name.
        default:
            return {};
    }
}
