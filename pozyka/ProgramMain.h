#pragma once

// Creates Form1 to Form4 and runs the message loop.
int ProgramMain(int argc, char **argv);
