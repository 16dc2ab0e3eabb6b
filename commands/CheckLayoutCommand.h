#pragma once
// scoutrel --check-layout. Takes the arguments after the option and returns the
// process exit code.

int RunCheckLayoutCommand(int argc, char** argv);
