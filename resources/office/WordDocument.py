#!/usr/bin/env python3
# Writes a Word (.doc) or RTF document of a test plan's HTML page with a headless LibreOffice.
#
# Koravel writes this file into its temp folder and runs it with an argument list. The office runs
# on a profile and a pipe of its own, so that an office the user has open never takes the work
# over, and it is always ended before the script exits. The document is written into a folder of
# Koravel's own, never beside the user's file: Koravel moves it there once it is complete. Exit
# code 0: done. Otherwise the last line on stderr is "<number> <reason>", the number being the
# error number Koravel logs.

import argparse
import html
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse

def die_with_parent():
    """The office ends with this script, even when the script is killed (Linux only)."""
    try:
        import ctypes
        PR_SET_PDEATHSIG, SIGKILL = 1, 9
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0)
    except (OSError, AttributeError):
        pass


# Error numbers, as Koravel logs them.
NO_OFFICE = 429  # the office cannot be started
FILE_NOT_FOUND = 53
FILE_ACCESS = 75  # a file that cannot be read or written
BAD_FILE = 321  # a file that is not what it should be
NO_BOOKMARK = 5941  # the table of contents has no place
OFFICE_FAILED = 5

NO_OFFICE_TEXT = ("LibreOffice is needed to write Word and RTF documents: install the packages "
                  "libreoffice-writer-nogui and python3-uno.")

# Exit code for a Python without the UNO bridge: Koravel then tries another interpreter.
EXIT_NO_UNO = 3
EXIT_FAILED = 1
# The office's own exit code for "start me again", which its launcher otherwise handles.
EXIT_RESTART = 81

# Filters of the documents a Word template may be.
TEMPLATE_FILTERS = ("MS Word", "MS WinWord", "Office Open XML Text", "Rich Text Format")
HTML_FILTER = "HTML (StarWriter)"
BOOKMARK = "TableofContent"


class Failure(Exception):
    def __init__(self, number, text):
        super().__init__(text)
        self.number = number
        self.text = text


try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
    from com.sun.star.text.ControlCharacter import PARAGRAPH_BREAK
except ImportError:
    sys.stderr.write("%d %s\n" % (NO_OFFICE, NO_OFFICE_TEXT))
    sys.exit(EXIT_NO_UNO)


def props(**values):
    result = []
    for name, value in values.items():
        prop = PropertyValue()
        prop.Name = name
        prop.Value = value
        result.append(prop)
    return tuple(result)


def url(path):
    return uno.systemPathToFileUrl(os.path.abspath(path))


def office_version(soffice):
    """The version of the office installed with soffice, "" when unknown."""
    install = os.path.dirname(os.path.dirname(os.path.realpath(soffice)))
    try:
        with open(os.path.join(install, "share", "registry", "main.xcd"), encoding="utf-8") as file:
            found = re.search(r'oor:name="ooSetupVersion">\s*<value>([^<]+)</value>', file.read())
    except OSError:
        return ""
    return found.group(1) if found else ""


def office_program(soffice):
    """The office itself rather than its launcher: started by the launcher, the office is the
    launcher's child, out of reach of die_with_parent, and outlives this script when it is killed."""
    program = os.path.join(os.path.dirname(os.path.realpath(soffice)), "soffice.bin")
    return program if os.access(program, os.X_OK) else soffice


def seed_profile(profile, version):
    """A new profile that knows it is up to date: the office otherwise takes its first start after
    an upgrade for every start, and tests its drawing for seconds each time."""
    settings = os.path.join(profile, "user", "registrymodifications.xcu")
    if not version or os.path.exists(settings):
        return
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    with open(settings, "w", encoding="utf-8") as file:
        file.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                   'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                   'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                   '<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" '
                   'oor:op="fuse"><value>%s</value></prop></item>\n'
                   '</oor:items>\n' % version)


def settings(context, path):
    """The office's settings below path, to change in its profile."""
    provider = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.configuration.ConfigurationProvider", context)
    return provider.createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                                props(nodepath=path))


def keep_profile_current(context):
    """After an upgrade of the office, the profile learns the new version once (see seed_profile)."""
    try:
        product = settings(context, "/org.openoffice.Setup/Product")
        version = product.getByName("ooSetupVersion")
        if product.getByName("ooSetupLastVersion") != version:
            product.replaceByName("ooSetupLastVersion", version)
            product.commitChanges()
    except Exception:
        pass  # only a slower start


def ignore_document_locks(context):
    """The office reads only Koravel's own work files, one office at a time for a temp folder. An
    office that was ended (Cancel, the time limit, a crash) leaves its lock file beside the page,
    and heeding it would refuse every later document of that test plan."""
    try:
        misc = settings(context, "/org.openoffice.Office.Common/Misc")
        misc.replaceByName("UseDocumentOOoLockFile", False)
        misc.replaceByName("UseDocumentSystemFileLocking", False)
        misc.commitChanges()
    except Exception:
        pass  # only a lock file left behind would then stop the document


def keep_link_addresses(context):
    """The office would save a link to a file relative to where it writes the document, which is
    Koravel's own folder, not the one the document is then moved to: every link keeps the address
    it has (a relative one stays as the user wrote it, see keep_relative_links)."""
    try:
        saving = settings(context, "/org.openoffice.Office.Common/Save/URL")
        saving.replaceByName("FileSystem", False)
        saving.replaceByName("Internet", False)
        saving.commitChanges()
    except Exception:
        pass  # links to files would then be relative to Koravel's folder


class Office:
    """A headless soffice of our own, reached through UNO on a named pipe."""

    def __init__(self, soffice, profile, pipe):
        self.process = None
        self.desktop = None
        seed_profile(profile, office_version(soffice))
        args = [office_program(soffice), "-env:UserInstallation=" + url(profile), "--headless", "--invisible",
                "--norestore", "--nologo", "--nodefault", "--nolockcheck", "--nofirststartwizard",
                "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe]
        # As the launcher runs the office.
        environment = dict(os.environ, SAL_ENABLE_FILE_LOCKING="1")
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        restarts = 0
        while True:
            if self.process is None:
                try:
                    self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                                    stderr=subprocess.DEVNULL, env=environment,
                                                    preexec_fn=die_with_parent)
                except OSError as error:
                    raise Failure(NO_OFFICE, "%s (%s)" % (NO_OFFICE_TEXT, error.strerror))
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except NoConnectException:
                if self.process.poll() is not None:
                    # The office asks to be started again once it has set up a new profile.
                    if self.process.returncode == EXIT_RESTART and restarts < 3:
                        restarts += 1
                        self.process = None
                        continue
                    raise Failure(OFFICE_FAILED, "LibreOffice ended before it could be reached (exit code %d)."
                                  % self.process.returncode)
                time.sleep(0.1)
        self.context = context
        self.desktop = self.service("com.sun.star.frame.Desktop")
        keep_profile_current(context)
        ignore_document_locks(context)
        keep_link_addresses(context)

    def close(self):
        if self.desktop is not None:
            try:
                self.desktop.terminate()
            except Exception:
                pass  # the bridge goes down with the office
            self.desktop = None
        if self.process is not None:
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    def service(self, name):
        return self.context.ServiceManager.createInstanceWithContext(name, self.context)

    def load(self, path, **values):
        """The document alone, without a window: the import may make comments of the page's markup
        (see drop_comments), and a window shown with a comment aborts the office."""
        document = self.service("com.sun.star.text.TextDocument")
        try:
            document.load(props(URL=url(path), **values))
        except Exception as error:
            discard(document)
            raise Failure(BAD_FILE, "'%s' could not be opened: %s" % (path, error_text(error)))
        return document

    def show(self, document):
        """A hidden window for the document, which lays it out: the table of contents needs its
        page numbers."""
        try:
            shown = self.desktop.loadComponentFromURL("private:object", "_blank", 0,
                                                      props(Model=document, Hidden=True))
        except Exception as error:
            raise Failure(OFFICE_FAILED, "The document could not be laid out: %s" % error_text(error))
        if shown is None:
            raise Failure(OFFICE_FAILED, "The document could not be laid out.")

    def filter_of(self, path):
        """The import filter the office would choose for the file, "" when it knows none."""
        detection = self.service("com.sun.star.document.TypeDetection")
        try:
            kind, descriptor = detection.queryTypeByDescriptor(props(URL=url(path)), True)
        except Exception:
            return ""
        for value in descriptor:
            if value.Name == "FilterName" and value.Value:
                return value.Value
        if not kind or not detection.hasByName(kind):
            return ""
        for value in detection.getByName(kind):
            if value.Name == "PreferredFilter":
                return value.Value or ""
        return ""


def discard(document):
    """Closes a document without saving; an office that went down has closed it already."""
    if document is None:
        return
    try:
        document.close(True)
    except Exception:
        pass


def error_text(error):
    text = getattr(error, "Message", "") or str(error)
    return text.strip().splitlines()[0] if text.strip() else type(error).__name__


def drop_comments(document):
    """The office's HTML import keeps markup it cannot show as comments ("HTML: <noscript>", a
    <meta http-equiv> other than the content type, <noembed>...), and a template may hold comments
    of its own. A window shown with a comment aborts the office: its comment window is not part of
    the packages it runs from. A test plan's document has no use for either."""
    fields = document.getTextFields().createEnumeration()
    comments = []
    while fields.hasMoreElements():
        field = fields.nextElement()
        if field.supportsService("com.sun.star.text.textfield.Annotation"):
            comments.append(field)
    for comment in comments:
        comment.dispose()


# A table's tags, an attribute's value may hold a ">".
TABLE_TAG = re.compile(rb"""<(/?)(table|caption|colgroup|col|thead|tbody|tfoot|tr|td|th)\b(?:"[^"]*"|'[^']*'|[^'">])*>""",
                       re.I)
# The office's RTF writer gives the row of a nested table the properties of a table nested in it,
# unless that table opens the row, and its reader then drops the text of both tables: in an RTF
# document, tables nest two deep at most.
RTF_TABLE_DEPTH = 2


def flattened_tables(page, depth=RTF_TABLE_DEPTH):
    """The page with every table nested deeper than depth written as plain blocks, each cell a
    block of its own, every word in its order; None when it has none. Read by a pattern: a table's
    tags are written in one way, and a tag read wrongly only moves a block's edge."""
    with open(page, "rb") as source:
        text = source.read()
    open_tables = 0
    flat = False
    def block(match):
        nonlocal open_tables, flat
        closing, tag = match.group(1), match.group(2).lower()
        if tag == b"table":
            if closing:
                open_tables = max(open_tables - 1, 0)
                return b"</div>" if open_tables >= depth else match.group(0)
            open_tables += 1
            if open_tables <= depth:
                return match.group(0)
            flat = True
        elif open_tables <= depth:
            return match.group(0)
        if tag in (b"colgroup", b"col", b"thead", b"tbody", b"tfoot"):
            return b""
        return b"</div>" if closing else b"<div>"
    written = TABLE_TAG.sub(block, text)
    return written if flat else None


def open_document(office, html, template, laid_out):
    """The template as a new document with the page appended, or the page alone; shown in a hidden
    window once nothing in it can abort the office, when it is to be laid out. Laying a page out
    takes far longer than reading and writing it (minutes for tables nested in tables holding many
    pages), and only a table of contents needs it."""
    if not template:
        document = office.load(html, FilterName=HTML_FILTER)
    else:
        kind = office.filter_of(template)
        if not kind.startswith(TEMPLATE_FILTERS):
            raise Failure(BAD_FILE, "'%s' is not a Word template." % template)
        document = office.load(template, FilterName=kind, AsTemplate=True)
    try:
        if template:
            cursor = document.Text.createTextCursor()
            cursor.gotoEnd(False)
            # The page starts a paragraph of its own: merged into the template's last one, its first
            # heading would lose its style and its place in the table of contents.
            cursor.gotoStartOfParagraph(True)
            if cursor.getString():
                cursor.gotoEnd(False)
                document.Text.insertControlCharacter(cursor, PARAGRAPH_BREAK, False)
            cursor.gotoEnd(False)
            try:
                cursor.insertDocumentFromURL(url(html), props(FilterName=HTML_FILTER))
            except Exception as error:
                raise Failure(BAD_FILE, "'%s' could not be inserted: %s" % (html, error_text(error)))
        drop_comments(document)
        if laid_out:
            office.show(document)
    except BaseException:
        discard(document)
        raise
    return document


# A link's target as the page may keep it: a frame's name.
FRAME_NAME = re.compile(r"[A-Za-z0-9_-]*\Z")
LINK = re.compile(rb"""<a\s[^>]*?\bhref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+))""", re.I)
TARGET = re.compile(rb"""\btarget\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+))""", re.I)


def page_links(page):
    """The page's link addresses as a browser reads them, and whether any link's target is no
    frame name. Read by a pattern, not a parser: a large page is read in a moment, and a link's
    address is written in one way."""
    try:
        with open(page, "rb") as source:
            text = source.read()
    except OSError:
        return [], False
    addresses = []
    for match in LINK.finditer(text):
        value = html.unescape((match.group(1) or match.group(2) or match.group(3) or b"").decode("utf-8", "replace"))
        # As a browser reads an address: tabs and line ends left out, blanks at its ends.
        addresses.append(re.sub(r"^[\x00-\x20]+|[\x00-\x20]+$", "", re.sub(r"[\t\n\r]", "", value)))
    targets = any(not FRAME_NAME.match(html.unescape(
        (match.group(1) or match.group(2) or match.group(3) or b"").decode("utf-8", "replace")))
        for match in TARGET.finditer(text))
    return addresses, targets


def is_relative(href):
    return href and href[0] not in "/\\#?" and not re.match("[A-Za-z][A-Za-z0-9+.-]*:", href)


def read_from(folder, href):
    """A relative address read from a folder's file address as the office's import reads it: its
    dot segments resolved, empty ones kept (urljoin drops them)."""
    path, rest = re.match(r"([^?#]*)(.*)\Z", href, re.S).groups()
    parts = folder.rstrip("/").split("/") + path.split("/")
    # "file:", "" and the host: never left.
    root = 3
    resolved = []
    for index, part in enumerate(parts):
        last = index == len(parts) - 1
        if part in (".", ".."):
            if part == ".." and len(resolved) > root:
                resolved.pop()
            if last:
                resolved.append("")
        else:
            resolved.append(part)
    return "/".join(resolved) + rest


# Every quotation mark, straight or typographic: a field's reader may take any for the quote
# that ends its argument.
QUOTES = '"\u201c\u201d\u201e\u201f\u00ab\u00bb\uff02'
# Those the office's Word reader ends an argument at (tried with each), written back by its Word
# writer however they are escaped.
WORD_FIELD_QUOTES = '"\u201c\u201d'


def field_text(address):
    """An address as the office writes it into a link field, between quotes that nothing in it
    may end: a quote, a control, a backslash escaped as an address escapes them."""
    return re.sub('[\\\\\x00-\x1f\x7f%s]' % QUOTES,
                  lambda found: urllib.parse.quote(found.group(0), safe=""), address)


def has_credentials(href):
    """A user name or password before the host ("http://user:pw@host/"): the office's import reads
    such a link as no link at all."""
    found = re.match(r"(?:[A-Za-z][A-Za-z0-9+.-]*:)?[/\\]{2}([^/\\?#]*)", href)
    return bool(found) and "@" in found.group(1)


def has_query(href):
    return "?" in href.split("#", 1)[0]


def left_out(href, word):
    """Whether a document of the format cannot link to the page's address: one holding a user's
    credentials, one that is a query alone (the page's own address with another query, which the
    office reads as a file of that name in Koravel's temp folder), and, in a Word document, a
    relative address with a query (the Word writer makes the query part of the file's name) or a
    web or mail address holding a quote the Word writer would end its field at."""
    if has_credentials(href) or href.startswith("?"):
        return True
    if word and is_relative(href) and has_query(href):
        return True
    # A relative address, a share and a drive's path are handed over as file addresses, whose
    # escapes the writer keeps.
    if not word or is_relative(href) or href[:1] in "/\\" or href.lower().startswith("file:"):
        return False
    return any(quote in urllib.parse.unquote(href) for quote in WORD_FIELD_QUOTES)


def word_address(address, folder):
    """The office's Word writer writes a file address with a fragment twice over ("x.html#p2"
    with \\l "p2"), and a web or mail address with its escapes read, so a quote it holds would end
    the field. A local file's address with a fragment is given relative to where the document is
    written, which the writer reads whole; None for an address the field cannot hold."""
    parsed = urllib.parse.urlsplit(address)
    if parsed.scheme.lower() != "file":
        unescaped = urllib.parse.unquote(address)
        return None if any(quote in unescaped for quote in WORD_FIELD_QUOTES) else address
    if not parsed.fragment or parsed.netloc or not folder:
        return address
    path = os.path.relpath(urllib.parse.unquote(parsed.path), folder)
    return urllib.parse.quote(path, safe="/") + "#" + parsed.fragment


def needs_care(href, word):
    """Whether the office would write the address into its field otherwise than the page has it."""
    if field_text(href) != href or left_out(href, word):
        return True
    return word and href.lower().startswith("file:") and "#" in href


def drop_link(portion):
    """The link goes, its text stays."""
    for name in ("HyperLinkURL", "HyperLinkTarget", "HyperLinkName"):
        portion.setPropertyToDefault(name)


def carries_link(portion):
    """Whether the portion is a link, or what is left of one: a target or an empty address, where
    the import read the address as none. Written out, an empty address names the document itself."""
    if portion.HyperLinkURL or portion.HyperLinkTarget or portion.HyperLinkName:
        return True
    return portion.getPropertyState("HyperLinkURL").value == "DIRECT_VALUE"


def linked_text(text):
    """The text's portions that carry a link or what is left of one, in its tables too, each with
    whether it starts a link: a link whose text changes its format is read as several portions."""
    parts = text.createEnumeration()
    while parts.hasMoreElements():
        part = parts.nextElement()
        if part.supportsService("com.sun.star.text.TextTable"):
            for cell in part.getCellNames():
                yield from linked_text(part.getCellByName(cell).getText())
        elif part.supportsService("com.sun.star.text.Paragraph"):
            portions = part.createEnumeration()
            previous = None
            while portions.hasMoreElements():
                portion = portions.nextElement()
                if carries_link(portion):
                    yield portion, portion.HyperLinkURL != previous
                    previous = portion.HyperLinkURL
                else:
                    previous = None


def browser_path(href):
    """A relative address as a browser reads it on a page of files: backslashes in its path read
    as slashes, its query and fragment as written."""
    path, rest = re.match(r"([^?#]*)(.*)\Z", href, re.S).groups()
    return path.replace("\\", "/") + rest


def imported_address(base, href):
    """The address the office's import makes of a relative address on a page at base. One holding
    a backslash is read as a Windows path: every character is part of the file's name, escapes,
    query and fragment too ("a%20b\\c.doc" names the folder "a%20b")."""
    if "\\" in href:
        return read_from(base, urllib.parse.quote(href.replace("\\", "/"), safe="/"))
    return read_from(base, href)


def in_folder(address, folder):
    """Whether a file address names a file in a folder (a file address) or below it."""
    return bool(folder) and urllib.parse.unquote(address).startswith(urllib.parse.unquote(folder).rstrip("/") + "/")


def write_links(document, page, links_from, written_to, word):
    """Every link as the page has it, in a field the office writes safely; the number of links
    left out, their text kept, where the document cannot hold the page's address.

    The office's import reads a relative link from the page's folder in Koravel's temp folder,
    which is no place of the user's. An RTF document gets it as written, read from wherever the
    document is, as Word reads it. The Word export reads any relative link from the folder the
    office writes to, Koravel's own: a Word document gets it read from the document's folder.
    A target that is no frame name is left out: the office writes it into the field as it is.
    No link is left pointing into Koravel's folders: a relative link whose address the import
    made otherwise than foreseen, or that two of the page's addresses could have given, goes."""
    addresses, targets = page_links(page)
    base = url(os.path.dirname(os.path.abspath(page)))
    # By the address the import makes of each, its escapes read, backslashes read as slashes
    # whether the import kept them or not.
    def key(address):
        return urllib.parse.unquote(address).replace("\\", "/")
    relative = {}
    for href in addresses:
        if is_relative(href):
            read = relative.setdefault(key(imported_address(base, href)), {})
            read[href] = read.get(href, 0) + 1
    # Two addresses naming different files that the import reads alike: which one a link had is
    # lost.
    unsure = {found for found, hrefs in relative.items()
              if len({urllib.parse.unquote(browser_path(href)) for href in hrefs}) > 1}
    queries = {urllib.parse.unquote(read_from(base, href)) for href in addresses if href.startswith("?")}
    leaving = sum(1 for href in addresses if left_out(href, word))
    leaving += sum(count for found in unsure for href, count in relative[found].items() if not left_out(href, word))
    needed = relative or targets or leaving or any(needs_care(href, word) for href in addresses)
    if not needed:
        return 0
    folder = url(links_from).rstrip("/") + "/" if links_from else ""
    # Koravel's own: the page's folder and the one the office writes to.
    own = (base, url(os.path.dirname(os.path.abspath(written_to))))
    for portion, starts in linked_text(document.getText()):
        link = portion.HyperLinkURL
        if not link or urllib.parse.unquote(link) in queries or key(link) in unsure:
            drop_link(portion)
            continue
        hrefs = relative.get(key(link))
        written = next(iter(hrefs)) if hrefs else None
        if written is not None and left_out(written, word):
            drop_link(portion)
            continue
        if written is None and any(in_folder(link, mine) for mine in own):
            drop_link(portion)
            if starts:
                leaving += 1
            continue
        address = link
        if written is not None:
            address = written = browser_path(written)
            if word and folder:
                address = read_from(folder, urllib.parse.quote(written, safe="/#?%&=+;:@!$',()*~-._"))
        address = field_text(address)
        if word:
            address = word_address(address, os.path.dirname(written_to))
        if address is None:
            drop_link(portion)
            continue
        if address != link:
            portion.HyperLinkURL = address
        if not FRAME_NAME.match(portion.HyperLinkTarget or ""):
            portion.HyperLinkTarget = ""
    return leaving


def level_format(levels):
    """Entries as hyperlinks, the page number right-aligned after a dotted leader."""
    def token(kind, **values):
        return props(TokenType=kind, **values)
    entry = (token("TokenHyperlinkStart"), token("TokenEntryNumber"), token("TokenEntryText"),
             token("TokenTabStop", TabStopRightAligned=True, TabStopFillCharacter="."),
             token("TokenPageNumber"), token("TokenHyperlinkEnd"))
    for level in range(1, levels + 1):
        yield level, entry


def insert_table_of_contents(document):
    bookmarks = document.getBookmarks()
    if not bookmarks.hasByName(BOOKMARK):
        raise Failure(NO_BOOKMARK, "The document has no bookmark named %s." % BOOKMARK)
    anchor = bookmarks.getByName(BOOKMARK).getAnchor()
    index = document.createInstance("com.sun.star.text.ContentIndex")
    index.CreateFromOutline = True
    index.Level = 3
    index.Title = ""
    formats = index.LevelFormat
    for level, entry in level_format(3):
        uno.invoke(formats, "replaceByIndex", (level, uno.Any("[][]com.sun.star.beans.PropertyValue", entry)))
    anchor.getText().insertTextContent(anchor.getStart(), index, False)
    index.update()


def embed_pictures(office, document):
    """The HTML import links pictures; a linked picture is lost when the document travels."""
    provider = None
    # A page shows the same few pictures many times: each file is read once.
    read = {}
    graphics = document.getGraphicObjects()
    for name in graphics.getElementNames():
        frame = graphics.getByName(name)
        graphic = frame.Graphic
        if graphic is None or not graphic.getPropertyValue("Linked"):
            continue
        if provider is None:
            provider = office.service("com.sun.star.graphic.GraphicProvider")
        origin = graphic.getPropertyValue("OriginURL")
        if origin not in read:
            try:
                read[origin] = provider.queryGraphic(props(URL=origin))
            except Exception:
                read[origin] = None  # a picture that cannot be read stays a link, as in the page
        if read[origin] is not None:
            frame.Graphic = read[origin]


def store(document, path, word):
    """Written into Koravel's own folder, where the office leaves its work files too."""
    try:
        document.storeToURL(url(path), props(FilterName="MS Word 97" if word else "Rich Text Format",
                                             Overwrite=True))
    except Exception as error:
        raise Failure(FILE_ACCESS, "Path/File access error: '%s' could not be written: %s"
                      % (path, error_text(error)))
    try:
        if os.path.getsize(path) == 0:
            raise Failure(FILE_ACCESS, "Path/File access error: '%s' could not be written." % path)
        # The office's work files are private; the document gets the mode of any new file.
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(path, 0o666 & ~mask)
    except OSError as error:
        raise Failure(FILE_ACCESS, "Path/File access error: '%s': %s." % (path, error.strerror))


def convert(arguments):
    for path in (arguments.html, arguments.template):
        if path and not os.path.isfile(path):
            raise Failure(FILE_NOT_FOUND, "File not found: '%s'." % path)
    # The page the office reads: for an RTF document, one with its deeper tables flattened, beside
    # the page, so that its relative links are read from the same folder.
    page = arguments.html
    if arguments.format == "rtf":
        try:
            flat = flattened_tables(arguments.html)
            if flat is not None:
                with tempfile.NamedTemporaryFile("wb", dir=os.path.dirname(os.path.abspath(page)),
                                                 suffix=".htm", delete=False) as copy:
                    page = copy.name
                    copy.write(flat)
        except OSError as error:
            remove(page, arguments.html)
            raise Failure(FILE_ACCESS, "Path/File access error: '%s': %s." % (arguments.html, error.strerror))
    try:
        convert_page(arguments, page)
    finally:
        remove(page, arguments.html)


def remove(page, kept):
    if page != kept:
        try:
            os.remove(page)
        except OSError:
            pass


def convert_page(arguments, page):
    office = Office(arguments.soffice, arguments.profile, arguments.pipe)
    try:
        document = open_document(office, page, arguments.template, arguments.toc)
        try:
            links_left_out = write_links(document, arguments.html, arguments.links_from, arguments.document,
                                         arguments.format == "doc")
            embed_pictures(office, document)
            if arguments.toc:
                insert_table_of_contents(document)
            store(document, arguments.document, arguments.format == "doc")
            if links_left_out:
                # Read by Koravel, which tells the user.
                sys.stderr.write("links left out: %d\n" % links_left_out)
        finally:
            discard(document)
    finally:
        office.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--soffice", required=True)
    parser.add_argument("--profile", required=True)
    parser.add_argument("--pipe", required=True)
    parser.add_argument("--html", required=True)
    parser.add_argument("--template", default="")
    parser.add_argument("--toc", action="store_true")
    parser.add_argument("--format", choices=("doc", "rtf"), required=True)
    # Where the document is written, in a folder of Koravel's own.
    parser.add_argument("--document", required=True)
    # The folder the document is moved to, which its relative links are read from.
    parser.add_argument("--links-from", default="")
    arguments = parser.parse_args()
    try:
        convert(arguments)
    except Failure as failure:
        sys.stderr.write("%d %s\n" % (failure.number, failure.text.replace("\n", " ")))
        return EXIT_FAILED
    except Exception as error:
        sys.stderr.write("%d %s\n" % (OFFICE_FAILED, error_text(error)))
        return EXIT_FAILED
    return 0


if __name__ == "__main__":
    sys.exit(main())
