#pragma once
// The desktop's network connections: the mounts that GIO's volume monitor
// knows, those of the desktop's virtual file system service among them.
#include <string>
#include <string_view>
#include <vector>

// The root URIs of GIO's mounts that name a host (so not those of local
// volumes), in the monitor's order; mounts hidden behind another are left
// out. Asks GIO synchronously on the calling thread, under a main context of
// the thread's own, so it works from any thread and leaves no watch behind.
std::vector<std::string> ListGioMountUris();

// The URIs that name a host, in their order.
std::vector<std::string> KeepUrisThatNameAHost(const std::vector<std::string>& uris);

// The host of a URI "scheme://[user@]host[:port]/...", without the user part
// and the port; empty when the text is not such a URI.
std::string_view UriHost(std::string_view uri);
