#include "kvlBrowser/ServerLocks.h"

#include <algorithm>

namespace {

// Every call arrives on the host's user-interface thread.
int gControls = 0;
int gLocks = 0;

}  // namespace

namespace ServerLocks {

void ControlCreated()
{
    ++gControls;
}

void ControlDestroyed()
{
    gControls = std::max(0, gControls - 1);
}

int LiveControls()
{
    return gControls;
}

void Lock(bool lock)
{
    gLocks = lock ? gLocks + 1 : std::max(0, gLocks - 1);
}

int CanUnloadNow()
{
    return gControls == 0 && gLocks == 0 ? 0 : 1;
}

}  // namespace ServerLocks
