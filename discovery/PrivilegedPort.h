#pragma once
// The broadcast search's socket on port 67 for a program without the
// privilege to bind it: a small helper program, the only one that holds
// that privilege, binds the port and hands the socket over a Unix socket
// pair. The search threads call TakeSocketFromHelper only after their own
// bind was refused; root, or a program given the privilege, binds directly.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/ip/udp.hpp>
#include <boost/system/error_code.hpp>

#include "core/UniqueFd.h"

namespace PrivilegedPort {

inline constexpr const char* kHelperName = "scoutrel-port67";
// The one port the helper binds, on every local address.
inline constexpr std::int32_t kHelperPort = 67;
// The descriptor at which the helper finds its end of the socket pair.
inline constexpr int kChannelFd = 3;
// How long a helper may take to hand its socket over before it is killed.
inline constexpr std::chrono::milliseconds kHelperTimeout{2000};

// Where the helper may be for a program at `exePath`, in the order they are
// tried: next to the program, then in the installed layout
// (PREFIX/bin/scoutrel and PREFIX/lib/scoutrel/scoutrel-port67).
std::vector<std::string> HelperCandidates(const std::string& exePath);

// Reads the helper's one message from `channel`: an int that is 0 when one
// socket travels with it, otherwise the error number of the helper's failed
// step. Returns the socket (closed on exec); nothing when the helper closed
// the channel without a message. Throws std::system_error with the helper's
// error number, and std::runtime_error on a time-out or on a message that
// does not carry exactly one IPv4 UDP socket (whatever it carried is
// closed).
std::optional<UniqueFd> ReceiveHandedSocket(int channel, std::chrono::milliseconds timeout);

// Starts the helper at `helperPath` without a shell, without arguments and
// with an empty environment, its end of a socket pair at kChannelFd and
// /dev/null on its standard streams; receives its socket and reaps it. A
// helper that does not answer within `timeout` is killed and reaped. Throws
// std::exception with the reason when no socket came.
UniqueFd RunHelper(const std::string& helperPath, std::chrono::milliseconds timeout = kHelperTimeout);

// For a bind of `port` that failed with `bindError`: a socket bound to that
// port by the helper found next to this program, when the bind was refused
// for lack of privilege and the port is the helper's. Otherwise, and when
// the helper fails (its reason is logged under `port`), throws
// boost::system::system_error with `bindError`, as the bind itself would.
UniqueFd TakeSocketFromHelper(const boost::system::error_code& bindError, std::int32_t port);

// Makes `socket`, which must still be open (a stop closes it), use the handed
// descriptor instead of its own. Throws boost::system::system_error.
void AssignHandedSocket(boost::asio::ip::udp::socket& socket, UniqueFd handed);

}  // namespace PrivilegedPort
