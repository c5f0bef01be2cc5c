#pragma once

// Creates Form1 to Form4 and runs the message loop.
// Exit code 0 after the main window closed, 1 when start-up failed.
int ProgramMain(int argc, char **argv);

class TApplication;
// The creation of the windows, in order; stops at a window that fails to load.
void CreateForms(TApplication &application);
