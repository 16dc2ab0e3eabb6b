#pragma once
// The broadcast search's port 67 for a program without the privilege to
// bind it: a small helper program, the only one that holds that privilege,
// binds the port and keeps it. It sends the search request when this
// program asks, and passes on the devices' answers that arrive on the port;
// it never hands the socket itself over. The search threads start it only
// after their own bind was refused; root, or a program given the privilege,
// binds directly.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/system/error_code.hpp>

#include "core/UniqueFd.h"
#include "discovery/SearchProtocol.h"

namespace PrivilegedPort {

inline constexpr const char* kHelperName = "scoutrel-port67";
// The one port the helper binds, on every local address.
inline constexpr std::int32_t kHelperPort = 67;
// The descriptors at which the helper finds its command channel and its
// answer channel.
inline constexpr int kCommandFd = 3;
inline constexpr int kAnswerFd = 4;
// How long a helper may take to report its bind, or the result of one send,
// before it is taken for broken.
inline constexpr std::chrono::milliseconds kHelperTimeout{2000};

// Where the helper may be for a program at `exePath`, in the order they are
// tried: next to the program, then in the installed layout
// (PREFIX/bin/scoutrel and PREFIX/lib/scoutrel/scoutrel-port67).
std::vector<std::string> HelperCandidates(const std::string& exePath);

// One device's answer as the helper passed it on.
struct HelperAnswer {
    SearchPacket packet;
    std::string sender;  // dotted address
    unsigned short senderPort = 0;
    unsigned arrivalInterface = 0;  // the index of the interface it came in on; 0: unknown
};

// One message of the answer channel, `size` bytes: the answer when it is a
// well-formed one (a 148-byte search answer with operation code 12),
// otherwise nothing.
std::optional<HelperAnswer> ReadAnswerMessage(const void* bytes, std::size_t size);

// Waits for the next well-formed answer on the answer channel `channel`;
// messages that are not one (or that carry descriptors, which are closed at
// once) are skipped. Nothing when the channel ended or failed: the helper
// is gone, or a stop shut the channel down.
std::optional<HelperAnswer> ReceiveAnswer(int channel);

// One running helper. Whatever happens, it is reaped: the destructor closes
// the channels, which ends the helper, waits for it a moment, and kills and
// reaps one that is still running.
class Port67Helper {
public:
    // Starts the helper at `helperPath` without a shell, without arguments
    // and with an empty environment, with its channels at kCommandFd and
    // kAnswerFd and /dev/null on its standard streams, and waits for its
    // report of the bind. Throws std::system_error with the helper's error
    // number when it could not bind (EACCES without the privilege,
    // EADDRINUSE when another program holds the port) and when it cannot be
    // started; std::runtime_error on a time-out, a malformed report, or a
    // helper that ended without one.
    static std::unique_ptr<Port67Helper> Start(const std::string& helperPath,
                                               std::chrono::milliseconds timeout = kHelperTimeout);
    ~Port67Helper();
    Port67Helper(const Port67Helper&) = delete;
    Port67Helper& operator=(const Port67Helper&) = delete;

    // Makes the helper send the search request to port 68 of `address` (an
    // IPv4 address in host byte order; 0xFFFFFFFF is the limited broadcast)
    // and waits for the result. Throws std::system_error with the helper's
    // error number when the send failed or the helper refused the address;
    // std::runtime_error when the helper does not answer in time or answers
    // something else, after which the helper is shut down (its worker sees
    // the answer channel end).
    void SendRequest(std::uint32_t address, std::chrono::milliseconds timeout = kHelperTimeout);
    // A duplicate of the answer channel (closed on exec) for a worker that
    // receives on it.
    UniqueFd DuplicateAnswerChannel() const;
    // Shuts both channels down: a receive blocked on a duplicate of the
    // answer channel returns, and the helper ends. Safe to call again.
    void Shutdown();

    pid_t Pid() const { return pid_; }
    const std::string& Path() const { return path_; }

private:
    Port67Helper() = default;
    std::string path_;
    pid_t pid_ = -1;
    UniqueFd commands_;
    UniqueFd answers_;
};

// For a bind of `port` that failed with `bindError`: the helper found next
// to this program, started and holding the port, when the bind was refused
// for lack of privilege and the port is the helper's. Otherwise, and when
// the helper fails (its reason is logged under `port`), throws
// boost::system::system_error: with the error number the helper reported
// for its own bind (EADDRINUSE when the port is taken, for example), or
// with `bindError` when there is none (no helper, or one that failed some
// other way).
std::unique_ptr<Port67Helper> StartHelperAfterRefusedBind(const boost::system::error_code& bindError,
                                                          std::int32_t port);

}  // namespace PrivilegedPort
