#pragma once

// What keeps the library in use: live controls and the host's locks.
namespace ServerLocks {

void ControlCreated();
void ControlDestroyed();
int LiveControls();
void Lock(bool lock);
// S_OK (0) when no control lives and no lock is held, else S_FALSE (1).
int CanUnloadNow();

}  // namespace ServerLocks
