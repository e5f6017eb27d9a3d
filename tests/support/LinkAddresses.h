#pragma once

// Every kind of address the editor's Hyperlink command takes, as the user types it, and the
// address a description keeps for it: what each output must link to. And addresses that name no
// place, or another place than written, in the spellings that reach a reader: no output links to
// them.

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
        same("mail with its fields",
             "mailto:qa@example.com?subject=Plan%201&body=Hi&cc=a@example.com&bcc=b@example.com"),
        {"mail with an attachment and a header", "mailto:qa@example.com?subject=x&attach=C:\\a.txt&X-Mailer=y",
         "mailto:qa@example.com?subject=x"},
        same("anchor", "#s1"),
        same("file", "file:///srv/specs/req.pdf"),
        same("file on a share", "file://server/share/plan.xls"),
        same("relative", "specs/req.doc"),
        same("relative up", "../x/req.doc#p2"),
        same("relative with a fragment", "../up/x.html#p2"),
        same("file with a fragment", "file:///srv/specs/req.html#p3"),
        same("relative, a name holding blanks", "my specs/req 1.doc"),
        same("protocol-relative", "//server/share/plan.xls"),
        same("ftp", "ftp://ftp.example.com/specs/req.pdf"),
        same("news", "news:comp.software.testing"),
        same("news server", "nntp://news.example.com/comp.software.testing"),
        same("secure news", "snews://news.example.com/comp.software.testing"),
        same("telephone", "tel:+33123456789"),
        {"share", "\\\\server\\share\\plan.xls", "file://server/share/plan.xls"},
        {"share, a name holding blanks, # and %", "\\\\server\\share\\my plan #2 100%.xls",
         "file://server/share/my%20plan%20%232%20100%25.xls"},
        {"drive", "C:\\specs\\req.doc", "file:///C:/specs/req.doc"},
        {"drive with slashes", "d:/specs/req.doc", "file:///d:/specs/req.doc"},
    };
}

// As typed; none is kept.
inline QList<Address> Refused()
{
    const auto refused = [](const char* kind, const char* address) {
        return Address{kind, QString::fromUtf8(address), QString()};
    };
    return {
        refused("script", "javascript:alert(1)"),
        refused("embedded page", "data:text/html,<b>x</b>"),
        refused("office command", "vnd.libreoffice.command:.uno:Open"),
        refused("office command in capitals", "VND.LIBREOFFICE.COMMAND:.uno:Open"),
        refused("office command broken by a blank", "vnd.libre office.command:.uno:Open"),
        refused("office command, escaped scheme", "%76nd.libreoffice.command:.uno:Open"),
        refused("office document store", "vnd.libreoffice.cmis://host/doc"),
        refused("office macro", "vnd.sun.star.script:Standard.Module1.Main?language=Basic&location=application"),
        refused("office frame", "private:factory/swriter?slot=21052"),
        refused("office component", ".component:Bibliography/View1"),
        refused("office uno command", ".uno:Open"),
        refused("help id", "hid:.uno:Open"),
        refused("database", "sdbc:embedded:hsqldb"),
        refused("message part", "cid:part1@example.com"),
        refused("uno", "uno:socket,host=localhost;urp;StarOffice.ComponentContext"),
        refused("calculator", "calculator://"),
        refused("game store", "steam://run/10"),
        refused("java start", "jnlp://host/a.jnlp"),
        refused("code editor", "vscode://file/etc/passwd"),
        refused("telnet", "telnet://host:23/"),
        refused("gopher", "gopher://host/1"),
        refused("wais", "wais://host/db"),
        refused("notes", "notes://server/db"),
        refused("device pipe", "\\\\.\\pipe\\x"),
        refused("device path", "\\\\?\\C:\\x.exe"),
        refused("device path with slashes", "//?/C:/x.exe"),
        refused("device pipe as a file address", "file://./pipe/x"),
        refused("device pipe in a file address's path", "file:////./pipe/x"),
        refused("device pipe, escaped", "file://%2E/pipe/x"),
        refused("share with a user", "\\\\user@host\\s"),
        refused("share with a port", "\\\\host:445\\s"),
        refused("drive-relative", "C:setup.exe"),
        refused("drive-relative file address", "file:///C:setup.exe"),
    };
}

// A paragraph linking to each address as typed, its text the kind's name.
inline QString Paragraph(const QList<Address>& addresses = Kept())
{
    QString html = QStringLiteral("<P>Links:");
    for (const Address& address : addresses)
        html += " <A href=\"" + address.typed.toHtmlEscaped() + "\" target=\"_blank\">" +
                QString::fromUtf8(address.kind) + "</A>";
    return html + "</P>";
}

}  // namespace LinkAddresses
