/*
 * Turns the state of the engine's search sockets into words. CurrentSearchSockets copies each
 * search thread's kind, address, port, open state and start error. SearchSocketWarning joins one
 * clause per closed socket, built from SearchName and SocketFailureText, and adds what the closed
 * sockets cost. PrintSearchSocketWarning puts that line on stderr. All of this reads the engine's
 * thread list, so it has something to report only after the engine has started.
 */
#include "commands/SearchSocketNotice.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "discovery/PrivilegedPort.h"
#include "discovery/SearchManager.h"

namespace fs = std::filesystem;

std::vector<SearchSocketState> CurrentSearchSockets() {
    std::vector<SearchSocketState> sockets;
    for (const SearchThreadEntry& entry : GetSearchThreadList()) {
        const CSearchDeviceThread& thread = *entry.thread;
        const CSearchDeviceThread::StartError error = thread.GetStartError();
        sockets.push_back(SearchSocketState{thread.GetSocketKind(), thread.GetIP(), thread.GetPort(),
                                            thread.IsSocketOpen(), error.text, error.errorNumber});
    }
    return sockets;
}

std::string Port67HelperPath() {
    std::error_code ec;
    // The program's own path comes from /proc/self/exe; if it cannot be read there is nowhere to
    // look, and the path is empty.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // The places the broadcast thread looks for the helper, in its order.
    for (const std::string& candidate : PrivilegedPort::HelperCandidates(self.string())) {
        // The first candidate that exists wins and is resolved for the setcap advice; an error
        // from exists counts as not found.
        if (fs::exists(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

std::string SearchName(SearchSocketKind kind, const std::string& address, int port) {
    switch (kind) {
        case SearchSocketKind::Broadcast:
            return "the broadcast search";
        case SearchSocketKind::Multicast:
            return "the SSDP search on port " + std::to_string(port);
        case SearchSocketKind::PerInterface:
            return "the SSDP search from " + (address.empty() ? std::string("any address") : address);
    }
    return {};
}

std::string SocketFailureText(const SearchSocketState& socket, const std::string& helperPath) {
    const std::string port = std::to_string(socket.port);
    // A permission error on the broadcast socket is put down to the port-67 helper's capability.
    // The advice names the helper's path when one was found, and otherwise says where it is looked
    // for.
    if (socket.errorNumber == EACCES && socket.kind == SearchSocketKind::Broadcast) {
        if (helperPath.empty())
            return "port 67 needs the capability cap_net_bind_service, and its helper scoutrel-port67 is "
                   "neither "
                   "next to this program nor in PREFIX/lib/scoutrel; install it and grant it the capability "
                   "once: "
                   "'sudo setcap cap_net_bind_service=+ep PATH-OF-scoutrel-port67'";
        return "port 67 needs the capability cap_net_bind_service, which its helper does not have; grant it "
               "once: 'sudo setcap cap_net_bind_service=+ep " +
               helperPath + "'";
    }
    // Other errors are mapped by errno; an unknown one falls back to the thread's own error text,
    // or to a generic sentence when that is empty.
    if (socket.errorNumber == EACCES) return "port " + port + " may only be used with a capability";
    if (socket.errorNumber == EADDRINUSE) {
        return "port " + port + " is in use by another program" +
               (socket.kind == SearchSocketKind::Broadcast ? " (a DHCP server, for example)" : "");
    }
    if (socket.errorNumber == EADDRNOTAVAIL) return "the address " + socket.address + " is gone";
    return socket.error.empty() ? std::string("it could not be opened") : socket.error;
}

std::string SearchSocketWarning(const std::vector<SearchSocketState>& sockets,
                                const std::string& helperPath) {
    std::string problems;
    bool broadcastOff = false;
    bool multicastOff = false;
    bool anySsdpOpen = false;
    // An open socket only sets anySsdpOpen, and only when it is not the broadcast one. Each closed
    // socket adds a clause, with "; " between clauses.
    for (const SearchSocketState& s : sockets) {
        if (s.open) {
            if (s.kind != SearchSocketKind::Broadcast) anySsdpOpen = true;
            continue;
        }
        if (s.kind == SearchSocketKind::Broadcast) broadcastOff = true;
        if (s.kind == SearchSocketKind::Multicast) multicastOff = true;
        if (!problems.empty()) problems += "; ";
        problems += SearchName(s.kind, s.address, s.port) + " is off: " + SocketFailureText(s, helperPath);
    }
    if (problems.empty()) return {};
    std::string cost;
    // When the broadcast socket and every SSDP socket are closed, nothing can be found. When the
    // broadcast and multicast sockets are closed but a per-interface socket is open, the two cost
    // clauses are joined with ", and ". When only a per-interface socket is closed, no flag
    // applies, so the fallback sentence is used.
    if (!anySsdpOpen && broadcastOff) {
        cost = "no device can be found";
    } else {
        if (broadcastOff)
            cost = "devices that answer only the broadcast search are not found";
        else if (!anySsdpOpen)
            cost = "devices that answer only SSDP are not found";
        if (multicastOff && anySsdpOpen)
            cost += std::string(cost.empty() ? "" : ", and ") + "devices announcing themselves are not heard";
        if (cost.empty()) cost = "the search does not leave from every address";
    }
    // The line starts with the program name and ends with a newline, ready for fputs.
    return "scoutrel: " + problems + ". So " + cost + "; 'scoutrel --diagnose' tells more.\n";
}

void PrintSearchSocketWarning() {
    const std::string warning = SearchSocketWarning(CurrentSearchSockets(), Port67HelperPath());
    if (!warning.empty()) std::fputs(warning.c_str(), stderr);
}
