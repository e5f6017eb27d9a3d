/*
 * Finds tags in raw HTML bytes the way a browser's tokenizer does, without building a tree. Next
 * walks from an offset past text, comments, doctypes, bogus comments and, in foreign content,
 * CDATA sections to the next start or end tag, and fills a Tag with its lowercased name, its span
 * and its text; ReadAttributes finds where that tag ends. EndOfText, with EndOfScript for script,
 * gives where the end tag of a raw-text element begins. Every method only reads m_data, all
 * offsets are byte offsets into it, and whatever runs past its end ends at its size.
 */
#include "platform/HtmlTagReader.h"

#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ASCII only, so the bytes of a UTF-8 sequence pass unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

qsizetype HtmlTagReader::CommentEnd(qsizetype at) const
{
    // `at` is just past "<!--". "<!-->" and "<!--->" end at once; else "-->" or "--!>" ends it.
    const qsizetype size = m_data.size();
    if (at < size && m_data[at] == '>')
        return at + 1;
    if (at + 1 < size && m_data[at] == '-' && m_data[at + 1] == '>')
        return at + 2;
    // Each "--" is tried in turn, one byte further each time: in "x--->" the first pair is
    // followed by "-", and the next pair, starting one dash later, is followed by ">", so the
    // comment ends there.
    for (qsizetype dashes = m_data.indexOf("--", at); dashes >= 0; dashes = m_data.indexOf("--", dashes + 1)) {
        if (dashes + 2 < size && m_data[dashes + 2] == '>')
            return dashes + 3;
        if (dashes + 3 < size && m_data[dashes + 2] == '!' && m_data[dashes + 3] == '>')
            return dashes + 4;
    }
    // An unclosed comment swallows the rest of the page.
    return size;
}

// Returns the offset just past the ">" that ends the tag, or the size when none does; selfClosing
// is set only when "/>" ends it.
qsizetype HtmlTagReader::ReadAttributes(qsizetype at, bool& selfClosing) const
{
    const qsizetype size = m_data.size();
    const char* data = m_data.constData();
    selfClosing = false;
    while (at < size) {
        const char c = data[at];
        if (IsBlank(c)) {
            ++at;
        } else if (c == '>') {
            return at + 1;
        } else if (c == '/') {
            ++at;
            // A "/" that is not followed by ">" is skipped like a blank.
            if (at < size && data[at] == '>') {
                selfClosing = true;
                return at + 1;
            }
        } else {
            // A name: its first character may be anything, "=" and quotes included.
            ++at;
            while (at < size && !IsBlank(data[at]) && data[at] != '/' && data[at] != '>' && data[at] != '=')
                ++at;
            while (at < size && IsBlank(data[at]))
                ++at;
            // A name without "=" is an attribute with no value; scanning goes on at the character
            // that follows.
            if (at >= size || data[at] != '=')
                continue;
            ++at;
            while (at < size && IsBlank(data[at]))
                ++at;
            if (at < size && (data[at] == '"' || data[at] == '\'')) {
                // A quoted value runs to the next quote of the same kind, so a ">" inside it does
                // not end the tag; without that quote the tag runs to the end.
                const char* close =
                    static_cast<const char*>(memchr(data + at + 1, data[at], static_cast<size_t>(size - at - 1)));
                if (!close)
                    return size;
                at = close - data + 1;
            } else {
                // Unquoted: a quote or a "/" in it is part of the value.
                while (at < size && !IsBlank(data[at]) && data[at] != '>')
                    ++at;
            }
        }
    }
    return size;
}

// Returns false when no whole tag lies between `from` and the end of the page. textBefore records
// whether any text was passed over on the way.
bool HtmlTagReader::Next(qsizetype from, Tag& tag, bool& textBefore, bool foreign) const
{
    const qsizetype size = m_data.size();
    const char* data = m_data.constData();
    qsizetype at = from;
    textBefore = false;
    while (at < size) {
        const char* found = static_cast<const char*>(memchr(data + at, '<', static_cast<size_t>(size - at)));
        if (!found)
            return false;
        const qsizetype open = found - data;
        // Only bytes outside comments and declarations count: two comments that follow each other
        // directly leave it false.
        textBefore = textBefore || open > at;
        const char next = open + 1 < size ? data[open + 1] : '\0';
        if (next == '!') {
            // CDATA is read as a section only in foreign content, and its content counts as text;
            // in HTML it is a bogus comment.
            if (foreign && StartsAt(open, "<![CDATA[")) {
                const qsizetype close = m_data.indexOf("]]>", open + 9);
                textBefore = true;
                at = close < 0 ? size : close + 3;
            } else if (open + 3 < size && data[open + 2] == '-' && data[open + 3] == '-') {
                at = CommentEnd(open + 4);
            } else {
                // A doctype, or a bogus comment up to the first ">".
                const char* close =
                    static_cast<const char*>(memchr(data + open, '>', static_cast<size_t>(size - open)));
                at = close ? close - data + 1 : size;
            }
            continue;
        }
        if (next == '?' || (next == '/' && open + 2 < size && !IsLetter(data[open + 2]))) {
            // "</>" is nothing; "<?..." and "</1..." are bogus comments.
            const char* close = static_cast<const char*>(memchr(data + open, '>', static_cast<size_t>(size - open)));
            at = close ? close - data + 1 : size;
            continue;
        }
        const bool isEnd = next == '/';
        const qsizetype name = open + (isEnd ? 2 : 1);
        // For example "a < b" or "<1": the "<" stays text, and the scan goes on one byte after it.
        if (name >= size || !IsLetter(data[name])) {
            textBefore = true;  // a "<" that starts no tag is text
            at = open + 1;
            continue;
        }
        qsizetype past = name;
        while (past < size && !IsBlank(data[past]) && data[past] != '/' && data[past] != '>')
            ++past;
        tag.start = open;
        tag.isEnd = isEnd;
        tag.name.resize(past - name);
        for (qsizetype i = name; i < past; ++i)
            tag.name[i - name] = Lower(data[i]);
        tag.end = ReadAttributes(past, tag.selfClosing);
        // ReadAttributes gives the size both when ">" is the last byte and when no ">" ends the
        // tag; the last byte tells them apart. "<b>" (size 3, end 3, last byte ">") is kept, while
        // "<b" is not.
        if (tag.end >= size && (size == 0 || data[size - 1] != '>'))
            return false;  // a tag cut by the end of the page is dropped
        // The lowercased name followed by the attributes exactly as written, up to and including
        // the ">".
        tag.text = tag.name + QByteArray(data + past, tag.end - past);
        return true;
    }
    return false;
}

bool HtmlTagReader::StartsAt(qsizetype at, const char* text) const
{
    const auto length = static_cast<qsizetype>(strlen(text));
    return at + length <= m_data.size() && memcmp(m_data.constData() + at, text, static_cast<size_t>(length)) == 0;
}

// The name matches in any case, but only before a blank, "/", ">" or the end, so "scripts" does
// not match "script".
bool HtmlTagReader::NameAt(qsizetype at, const char* name) const
{
    const auto length = static_cast<qsizetype>(strlen(name));
    const qsizetype past = at + length;
    const qsizetype size = m_data.size();
    return past <= size && qstrnicmp(m_data.constData() + at, name, length) == 0 &&
           (past == size || IsBlank(m_data[past]) || m_data[past] == '/' || m_data[past] == '>');
}

// Returns the offset of the "<" of the "</script" that ends script data, or the size.
qsizetype HtmlTagReader::EndOfScript(qsizetype from) const
{
    // The tokenizer's script states: "<!--" escapes, within which "<script" escapes twice and
    // "</script" steps back; "-->" ends both; "</script" outside the double escape ends the text.
    enum { Data, Escaped, Double } state = Data;
    int dashes = 0;
    const qsizetype size = m_data.size();
    const char* data = m_data.constData();
    for (qsizetype at = from; at < size;) {
        const char c = data[at];
        if (state == Data) {
            if (StartsAt(at, "<!--")) {
                state = Escaped;
                // The two dashes of "<!--" count, so "<!-->" ends the escape at once.
                dashes = 2;
                at += 4;
                continue;
            }
            if (c == '<' && at + 1 < size && data[at + 1] == '/' && NameAt(at + 2, "script"))
                return at;
            ++at;
            continue;
        }
        if (c == '-') {
            ++dashes;
            ++at;
            continue;
        }
        if (c == '>' && dashes >= 2) {
            state = Data;
            dashes = 0;
            ++at;
            continue;
        }
        dashes = 0;
        // From Double, "</script" (8 bytes) steps back to Escaped; for example
        // "<!--<script></script>-->x</script>" ends only at the last "</script".
        if (c == '<' && at + 1 < size && data[at + 1] == '/' && NameAt(at + 2, "script")) {
            if (state == Escaped)
                return at;
            state = Escaped;
            at += 8;
            continue;
        }
        if (state == Escaped && c == '<' && NameAt(at + 1, "script")) {
            state = Double;
            at += 7;
            continue;
        }
        ++at;
    }
    return size;
}

qsizetype HtmlTagReader::EndOfText(const QByteArray& name, qsizetype from) const
{
    if (name == "script")
        return EndOfScript(from);
    const qsizetype size = m_data.size();
    // Every other raw-text element ends at the first "</" followed by its name in any case and a
    // boundary.
    for (qsizetype at = m_data.indexOf("</", from); at >= 0; at = m_data.indexOf("</", at + 2)) {
        const qsizetype past = at + 2 + name.size();
        if (past <= size && qstrnicmp(m_data.constData() + at + 2, name.constData(), name.size()) == 0 &&
            (past == size || IsBlank(m_data[past]) || m_data[past] == '/' || m_data[past] == '>'))
            return at;
    }
    return size;
}
