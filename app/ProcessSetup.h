#pragma once

// What the process sets up before it touches a file.
namespace ProcessSetup {
// Files and folders the game makes are its owner's alone (saves, logs, keys). A file-size limit
// (ulimit -f) fails a write with an error the store and the logs handle, instead of killing the game.
void Apply();
// The umask the game was started with, for files made for the player (a screenshot).
unsigned UserUmask();
}  // namespace ProcessSetup
