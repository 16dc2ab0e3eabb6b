#pragma once
// Reading ahead what a start will read. A program's first picture waits on
// many small files (the font configuration and caches, its layout and
// pictures), each read when the one before it is done; when they are not in
// the page cache each read waits on the disk. Asking the kernel for all of
// them at once, from a thread of their own, lets the disk serve them side by
// side while the program goes on: the reads that follow find them in the
// cache, or already on their way. Only a hint: nothing is read into the
// program, and a path that does not exist is passed over.
#include <string>
#include <vector>

// Asks for the contents of the given files, and of the regular files in the
// given folders (not their subfolders), to be read into the page cache.
// Returns once the reads are asked for, without waiting for them.
void PrefetchFiles(const std::vector<std::string>& paths);

// The same on a thread of its own; the process waits for that thread (a few
// system calls) only when it ends.
void PrefetchFilesInBackground(std::vector<std::string> paths);
