#pragma once
// scoutrel --diagnose. Takes the arguments after the option and returns the
// process exit code.

int RunDiagnoseCommand(int argc, char** argv);
