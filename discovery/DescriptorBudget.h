#pragma once
// How many more descriptors this process may open before it reaches its
// limit, so that work that is not essential can stop early and leave room
// for the rest of the program.

// The descriptors left below the soft limit; a very large number when there
// is no limit or the open ones cannot be counted.
int SpareDescriptors();
