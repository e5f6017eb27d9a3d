#pragma once

// Every kind of address the editor's Hyperlink command takes, as the user types it, and the
// address a description keeps for it: what each output must link to. And addresses that name no
// place, or another place than written, in the spellings that reach a reader: no output links to
// them.

#include <QList>
#include <QString>
#include <QUrl>

namespace LinkAddresses {

// The word-processor documents that can link to a kept address; the others leave the link out,
// its text kept, and count it.
enum class Documents { Both, RtfOnly, Neither };

struct Address
{
    const char* kind;
    QString typed;
    QString kept;
    Documents linkedBy = Documents::Both;
};

// Every quotation mark, as typed and as escaped, and what a link field of the Word writer takes for
// the end of its address (straight and curly double quotes).
struct Quote
{
    const char* name;
    const char* escapedName;
    QString mark;
    bool endsWordField;
};

inline QList<Quote> Quotes()
{
    return {
        {"web page, left double quote", "web page, left double quote escaped", QStringLiteral("\u201C"), true},
        {"web page, right double quote", "web page, right double quote escaped", QStringLiteral("\u201D"), true},
        {"web page, low double quote", "web page, low double quote escaped", QStringLiteral("\u201E"), false},
        {"web page, reversed double quote", "web page, reversed double quote escaped", QStringLiteral("\u201F"), false},
        {"web page, left guillemet", "web page, left guillemet escaped", QStringLiteral("\u00AB"), false},
        {"web page, right guillemet", "web page, right guillemet escaped", QStringLiteral("\u00BB"), false},
        {"web page, fullwidth quote", "web page, fullwidth quote escaped", QStringLiteral("\uFF02"), false}};
}

inline QList<Address> Kept()
{
    const auto same = [](const char* kind, const char* address) {
        return Address{kind, QString::fromUtf8(address), QString::fromUtf8(address)};
    };
    QList<Address> addresses{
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
        {"share, three backslashes", "\\\\\\server\\share\\plan.xls", "file:///server/share/plan.xls"},
        {"share, four backslashes", "\\\\\\\\server\\share\\plan.xls", "file://server/share/plan.xls"},
        same("relative, dot and backslash", ".\\name.doc"),
        // Pasted from Windows: escapes and backslashes mixed, which the office reads otherwise than
        // either alone, and queries, which a Word link field cannot hold on a file's address.
        same("relative, an escaped blank and a backslash", "a%20b\\c.doc"),
        same("relative, escaped blanks in the folder and the name", "sub%20dir\\my%20spec.doc"),
        same("relative, an escaped letter beyond ASCII and a backslash", "a%C3%A9\\b.doc"),
        same("relative up, escapes, backslashes and a fragment", "..\\up%20x\\c.doc#p2"),
        {"relative with a query", "a%20b.doc?q=1&r=%20x", "a%20b.doc?q=1&r=%20x", Documents::RtfOnly},
        {"relative, escapes, a backslash and a query", "a%20b\\c.doc?q=1", "a%20b\\c.doc?q=1",
         Documents::RtfOnly},
        {"web page with a user and password", "http://user:pw@example.com/a", "http://user:pw@example.com/a",
         Documents::Neither},
        {"query alone", "?x=1", "?x=1", Documents::Neither},
        // Pasted from a word processor: quotes around what a Word field would read as its switches.
        {"web page, a quote and a tip", "http://x.invalid/a\u201D \\o \u201Ctip",
         "http://x.invalid/a\u201D \\o \u201Ctip", Documents::RtfOnly},
        {"web page, a quote and a second field", "http://x.invalid/\u201D HYPERLINK \u201Chttp://y.invalid/",
         "http://x.invalid/\u201D HYPERLINK \u201Chttp://y.invalid/", Documents::RtfOnly},
        {"web page, a backslash before its quotes", "http://x.invalid/a\\\u201D \\t \\\u201C_top",
         "http://x.invalid/a\\\u201D \\t \\\u201C_top", Documents::RtfOnly},
        {"mail, quotes in its subject", "mailto:qa@example.com?subject=\u201CPlan\u201D \\l \u201Cx\u201D",
         "mailto:qa@example.com?subject=\u201CPlan\u201D \\l \u201Cx\u201D", Documents::RtfOnly},
        same("relative, quotes in its name", "specs/\u201Creq\u201D \\l \u201Cx.doc"),
        same("file, quotes in its name", "file:///srv/\u201Creq\u201D \\l \u201Cx.doc"),
    };
    for (const Quote& quote : Quotes()) {
        const Documents linkedBy = quote.endsWordField ? Documents::RtfOnly : Documents::Both;
        const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(quote.mark));
        for (const bool escape : {false, true}) {
            const QString mark = escape ? escaped : quote.mark;
            const QString address = "http://x.invalid/a" + mark + " \\l " + mark + "bm";
            addresses.append({escape ? quote.escapedName : quote.name, address, address, linkedBy});
        }
    }
    return addresses;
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

// A paragraph linking to each address as typed, its text the kind's name: opened in a new window,
// as the editor's Hyperlink command makes a link, or without a target, as a link comes pasted.
inline QString Paragraph(const QList<Address>& addresses = Kept(), bool newWindow = true)
{
    QString html = QStringLiteral("<P>Links:");
    for (const Address& address : addresses)
        html += " <A href=\"" + address.typed.toHtmlEscaped() + "\"" +
                (newWindow ? QStringLiteral(" target=\"_blank\"") : QString()) + ">" + QString::fromUtf8(address.kind) +
                "</A>";
    return html + "</P>";
}

}  // namespace LinkAddresses
