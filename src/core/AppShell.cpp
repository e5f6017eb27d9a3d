/*
 * Keeps the program-wide AppShell pointer, which is never null: when no shell is installed it
 * points at a shell that shows nothing and refuses logins.
 */
#include "core/AppShell.h"

namespace {

class NoWindows final : public AppShell
{
public:
    void ShowMainWindow() override {}
    bool IsMainWindowShown() const override { return false; }
    void ShowConnection() override {}
    void UnloadWindows() override {}
    bool RunLogin() override { return false; }
};

NoWindows gNoWindows;
AppShell* gShell = &gNoWindows;

}  // namespace

AppShell& appShell()
{
    return *gShell;
}

void setAppShell(AppShell* instance)
{
    // Passing null puts the empty shell back, which is how main clears the shell at exit.
    gShell = instance ? instance : &gNoWindows;
}
