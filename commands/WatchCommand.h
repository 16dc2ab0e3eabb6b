#pragma once
// scoutrel --watch. Takes the arguments after the option and returns the
// process exit code.

int RunWatchCommand(int argc, char** argv);
