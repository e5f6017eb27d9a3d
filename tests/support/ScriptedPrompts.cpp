/*
 * Implements the scripted prompts. Each question first appends a Shown record to the history, then
 * takes the next queued QVariant as its answer. An empty queue yields an invalid QVariant, which
 * each method turns into its cancelling result. Message boxes also run the OnMessage hook and
 * consume queued escapes. Answers are consumed first in, first out across every kind of question,
 * so a test must push them in the order the code under test asks.
 */
#include "ScriptedPrompts.h"

QStringList ScriptedPrompts::Messages() const
{
    QStringList texts;
    for (const Shown& shown : m_shown) {
        if (shown.kind == QLatin1String("message"))
            texts << shown.text;
    }
    return texts;
}

QVariant ScriptedPrompts::Next()
{
    return m_answers.isEmpty() ? QVariant() : m_answers.dequeue();
}

Prompts::Answer ScriptedPrompts::Message(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                                         Answer preselected)
{
    m_shown.append({QStringLiteral("message"), text, caption, icon, buttons});
    // The brace initialiser stops at buttons, so the later fields are set on the record just
    // appended.
    m_shown.last().preselected = preselected;
    if (m_onMessage)
        m_onMessage();
    QVariant answer = Next();
    // For each queued escape, the box returns EscapeAnswer's answer when there is one. Otherwise
    // the escape is counted on the record and the next queued answer is tried: PushEscape then
    // Push(Answer::Yes) on a box without an escape answer gives Yes, with escapesIgnored 1.
    for (; answer.isValid() && answer.toInt() == kEscape; answer = Next()) {
        if (const std::optional<Answer> escaped = EscapeAnswer(buttons))
            return *escaped;
        ++m_shown.last().escapesIgnored;
    }
    if (answer.isValid())
        return static_cast<Answer>(answer.toInt());
    // With nothing usable queued, an Ok box gives Ok, an OkCancel box gives Cancel and every other
    // set of buttons gives No.
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
            return Answer::Cancel;
        default:
            return Answer::No;
    }
}

QString ScriptedPrompts::NextText(const QString& kind, const QString& caption)
{
    // Callers fill folder and filter on m_shown.last(), which is this record only because nothing
    // else is appended in between.
    m_shown.append({kind, QString(), caption, Icon::None, Buttons::Ok});
    return Next().toString();
}

std::optional<QString> ScriptedPrompts::InputText(const QString& caption, const QString& prompt,
                                                  const QString& defaultText, int maxLength)
{
    m_shown.append({QStringLiteral("input"), prompt, caption, Icon::None, Buttons::OkCancel, maxLength, defaultText});
    const QVariant answer = Next();
    if (!answer.isValid())
        return std::nullopt;
    QString text = answer.toString();
    // Queued text is cut as a limited box would cut it: "abcdef" with maxLength 4 gives "abcd". A
    // maxLength of 0 or less means no limit.
    if (maxLength > 0)
        text.truncate(maxLength);
    return text;
}

QString ScriptedPrompts::OpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    const QString answer = NextText(QStringLiteral("open"), caption);
    m_shown.last().folder = folder;
    m_shown.last().filter = filter;
    return answer;
}

QString ScriptedPrompts::SaveFile(const QString& caption, const QString& folder, const QString& filter,
                                  const QString& fileName)
{
    const QString answer = NextText(QStringLiteral("save"), caption);
    m_shown.last().folder = folder;
    m_shown.last().filter = filter;
    m_shown.last().defaultText = fileName;
    return answer;
}

QString ScriptedPrompts::Folder(const QString& caption, const QString&)
{
    return NextText(QStringLiteral("folder"), caption);
}

std::optional<QColor> ScriptedPrompts::Colour(const QColor& initial)
{
    m_shown.append({QStringLiteral("colour"), QString(), QString(), Icon::None, Buttons::OkCancel});
    m_shown.last().defaultText = initial.name(QColor::HexRgb).toUpper();
    const QVariant answer = Next();
    return answer.isValid() ? std::optional<QColor>(answer.value<QColor>()) : std::nullopt;
}

std::optional<QFont> ScriptedPrompts::Font(const QFont&)
{
    m_shown.append({QStringLiteral("font"), QString(), QString(), Icon::None, Buttons::OkCancel});
    const QVariant answer = Next();
    return answer.isValid() ? std::optional<QFont>(answer.value<QFont>()) : std::nullopt;
}
