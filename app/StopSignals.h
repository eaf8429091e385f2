#pragma once
// SIGINT and SIGTERM end a run the way its own end does: the loop that runs the frames sees the
// request and stops after the frame in progress, the game saves, and the program exits with
// 128 + the signal's number. A second signal of either kind ends the process at once.
namespace deepcast {

// Takes SIGINT and SIGTERM over for the rest of the process (the program's entry calls it).
void InstallStopSignals();
// The signal that asked the program to stop, or 0.
int StopSignal();

}  // namespace deepcast
