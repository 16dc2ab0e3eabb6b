#pragma once
// scoutrel --list. Takes the arguments after the option and returns the
// process exit code.

int RunListCommand(int argc, char** argv);
