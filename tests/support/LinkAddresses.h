#pragma once

// Every kind of address the editor's Hyperlink command takes, as the user types it, and the
// address a description keeps for it: what each output must link to.

#include <QList>
#include <QString>

namespace LinkAddresses {

struct Address
{
    const char* kind;
    QString typed;
    QString kept;
};

inline QList<Address> Kept()
{
    const auto same = [](const char* kind, const char* address) {
        return Address{kind, QString::fromUtf8(address), QString::fromUtf8(address)};
    };
    return {
        same("web page", "http://example.com/a?b=1&c=2"),
        same("secure web page", "https://example.com/"),
        same("mail", "mailto:qa@example.com"),
        same("anchor", "#s1"),
        same("file", "file:///srv/specs/req.pdf"),
        same("file on a share", "file://server/share/plan.xls"),
        same("relative", "specs/req.doc"),
        same("relative up", "../x/req.doc#p2"),
        same("relative, a name holding blanks", "my specs/req 1.doc"),
        same("protocol-relative", "//server/share/plan.xls"),
        same("ftp", "ftp://ftp.example.com/specs/req.pdf"),
        same("news", "news:comp.software.testing"),
        same("telephone", "tel:+33123456789"),
        same("telnet", "telnet://host:23/"),
        same("gopher", "gopher://host/1"),
        same("wais", "wais://host/db"),
        same("other scheme", "notes://server/db"),
        {"share", "\\\\server\\share\\plan.xls", "file://server/share/plan.xls"},
        {"share, a name holding blanks, # and %", "\\\\server\\share\\my plan #2 100%.xls",
         "file://server/share/my%20plan%20%232%20100%25.xls"},
        {"drive", "C:\\specs\\req.doc", "file:///C:/specs/req.doc"},
        {"drive with slashes", "d:/specs/req.doc", "file:///d:/specs/req.doc"},
    };
}

// A paragraph linking to each address as typed, its text the kind's name.
inline QString Paragraph()
{
    QString html = QStringLiteral("<P>Links:");
    for (const Address& address : Kept())
        html += " <A href=\"" + address.typed.toHtmlEscaped() + "\" target=\"_blank\">" +
                QString::fromUtf8(address.kind) + "</A>";
    return html + "</P>";
}

}  // namespace LinkAddresses
