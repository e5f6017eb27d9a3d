/*
 * Applies a column's length limit to a line edit and drops a half character left at that limit.
 */
#include "core/ui/TextLimit.h"

#include <QLineEdit>

void LimitText(QLineEdit* line, int length)
{
    if (!line || length <= 0)
        return;
    line->setMaxLength(length);
    QObject::connect(line, &QLineEdit::textChanged, line, [line](const QString& text) {
        // The shorter text that is set runs this handler again, below the limit, so it stops
        // there.
        if (!text.isEmpty() && text.size() >= line->maxLength() && text.back().isHighSurrogate()) {
            const int cursor = line->cursorPosition();
            line->setText(text.chopped(1));
            line->setCursorPosition(qMin(cursor, static_cast<int>(text.size()) - 1));
        }
    });
}
