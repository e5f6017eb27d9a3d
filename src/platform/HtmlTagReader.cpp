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
    for (qsizetype dashes = m_data.indexOf("--", at); dashes >= 0; dashes = m_data.indexOf("--", dashes + 1)) {
        if (dashes + 2 < size && m_data[dashes + 2] == '>')
            return dashes + 3;
        if (dashes + 3 < size && m_data[dashes + 2] == '!' && m_data[dashes + 3] == '>')
            return dashes + 4;
    }
    return size;
}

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
            if (at >= size || data[at] != '=')
                continue;
            ++at;
            while (at < size && IsBlank(data[at]))
                ++at;
            if (at < size && (data[at] == '"' || data[at] == '\'')) {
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

bool HtmlTagReader::Next(qsizetype from, Tag& tag, bool& textBefore) const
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
        textBefore = textBefore || open > at;
        const char next = open + 1 < size ? data[open + 1] : '\0';
        if (next == '!') {
            if (open + 3 < size && data[open + 2] == '-' && data[open + 3] == '-') {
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
        if (tag.end >= size && (size == 0 || data[size - 1] != '>'))
            return false;  // a tag cut by the end of the page is dropped
        tag.text = tag.name + QByteArray(data + past, tag.end - past);
        return true;
    }
    return false;
}

qsizetype HtmlTagReader::EndOfText(const QByteArray& name, qsizetype from) const
{
    const qsizetype size = m_data.size();
    for (qsizetype at = m_data.indexOf("</", from); at >= 0; at = m_data.indexOf("</", at + 2)) {
        const qsizetype past = at + 2 + name.size();
        if (past <= size && qstrnicmp(m_data.constData() + at + 2, name.constData(), name.size()) == 0 &&
            (past == size || IsBlank(m_data[past]) || m_data[past] == '/' || m_data[past] == '>'))
            return at;
    }
    return size;
}
