#pragma once
// The command engine: the running command's state, reset and repaint.

struct Kernel;

struct CommandState {};

// Ends any running command: compacts the store and clears the marks.
void ResetAction(Kernel& k);
// Asks the drawing surface for a repaint.
void Repaint(Kernel& k);
// Enables or disables the undo menu item and its toolbar button.
void EnableUndo(Kernel& k, bool on);
