#pragma once

// Shows each child program that runs more than a moment in a modal window with its task, a busy
// bar and Cancel: the other windows keep painting but take no command meanwhile, also before it
// shows.
void InstallChildProgramDialog();

// How long a run goes before its window shows.
constexpr int kChildProgramShowDelayMs = 500;
