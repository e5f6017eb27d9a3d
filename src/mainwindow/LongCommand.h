#pragma once

#include "core/services/ProgressBar.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"

// The hourglass and the main window's progress strip of a long command. The strip hides, its
// value returns to 0 and the pointer to the default on every way out: at End(), which the
// command calls before it tells the user the outcome, or when the command leaves.
class LongCommand
{
public:
    LongCommand() { Hourglass::Set(); }
    ~LongCommand() { End(); }
    LongCommand(const LongCommand&) = delete;
    LongCommand& operator=(const LongCommand&) = delete;

    // Shows the strip at `value`.
    void Progress(int value)
    {
        gProgressBar().SetVisible(true);
        gProgressBar().SetValue(value);
    }
    void End()
    {
        if (m_ended)
            return;
        m_ended = true;
        gProgressBar().SetVisible(false);
        gProgressBar().SetValue(0);
        Hourglass::Reset();
    }

private:
    bool m_ended = false;
};

// The outcome of a command, told in a box with the program's title.
inline void Tell(const QString& text, Prompts::Icon icon)
{
    prompts().Message(text, Prompts::ProgramTitle(), icon, Prompts::Buttons::Ok);
}
