#pragma once
// What a search socket that could not start costs the user, in words: the
// one line `--list` and `--watch` print on stderr, and the sentences the
// diagnosis shows for each failed socket.
#include <string>
#include <vector>

#include "discovery/SearchObserver.h"

struct SearchSocketState {
    SearchSocketKind kind = SearchSocketKind::Broadcast;
    std::string address;  // local address; empty: any
    int port = 0;
    bool open = false;
    std::string error;
    int errorNumber = 0;
};

// The state of every search thread of the running engine, in start order.
std::vector<SearchSocketState> CurrentSearchSockets();

// The helper program that holds the capability for port 67: next to this
// program (a build tree) or in PREFIX/lib/scoutrel; empty when it is in
// neither place.
std::string Port67HelperPath();

// "the broadcast search", "the SSDP search on port 1900", "the SSDP search
// from 198.18.0.1".
std::string SearchName(SearchSocketKind kind, const std::string& address, int port);

// Why a socket could not start, in a sentence, with what to do about it
// when there is something to do (the capability of the port-67 helper, the
// program that holds a port).
std::string SocketFailureText(const SearchSocketState& socket, const std::string& helperPath);

// One line for stderr when some search socket is closed: which searches are
// off, why, what that costs, and a pointer to --diagnose; empty when every
// socket is open.
std::string SearchSocketWarning(const std::vector<SearchSocketState>& sockets, const std::string& helperPath);

// Prints SearchSocketWarning for the running engine on stderr, when there is
// one; the result on stdout stays as it is.
void PrintSearchSocketWarning();
