#pragma once
// Folders the program writes into on the user's behalf. It writes only into
// folders the user owns, so that nobody else can swap what lies in them, and
// creates the missing levels of a fresh account's data home privately.
#include <string>

// Creates the missing levels of folder below creationRoot (an existing
// folder), each with mode 0700, and says whether folder is a folder then.
// With an empty creationRoot, or a folder not below it, nothing is created.
bool CreateMissingFolders(const std::string& folder, const std::string& creationRoot);

// The folder exists, is a folder and belongs to the user the program runs as.
// Every folder above it belongs to that user or to the system (root), like
// /home or /tmp.
bool IsUsersFolderPath(const std::string& folder);

// Creates the last level of the path unless it is there, then says whether it
// is a folder of the user's own; a symbolic link in its place is refused.
bool EnsureUsersSubfolder(const std::string& folder);
