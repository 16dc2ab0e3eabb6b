#pragma once
// Where the program keeps the files only it uses (the port-67 helper, the
// SDL module): next to the program, as in a build tree, or in the installed
// layout, PREFIX/lib/scoutrel beside PREFIX/bin/scoutrel.
#include <string>
#include <vector>

// The paths where the private file `name` may be for a program at `exePath`,
// in the order they are tried: next to the program, then
// `exePath`/../../lib/scoutrel/`name`.
std::vector<std::string> PrivateFileCandidates(const std::string& exePath, const std::string& name);
