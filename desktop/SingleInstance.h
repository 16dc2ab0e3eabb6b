#pragma once
// One running copy of the program per user and display session. A Unix
// socket is both the lock and the channel: the copy that holds it is the
// running one and listens on it; a later copy of the same user and session
// connects, sends the raise message (1124) and ends.
//
// Where the socket lives:
// - in $XDG_RUNTIME_DIR (a folder only the user can reach) as a socket file,
//   guarded by a lock file next to it; the lock is an flock, which the
//   kernel drops when its holder ends, so a copy that crashed blocks nothing
//   (the next holder removes the socket file it left);
// - without a usable $XDG_RUNTIME_DIR, under an abstract name that carries the
//   user id and the display; such a name vanishes with its holder.
// Both sides check the user id of the other end (SO_PEERCRED) and ignore
// any other user, so another user who holds one of the names can neither be
// raised nor keep this user's copy from starting.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/UniqueFd.h"

// The message a second copy sends: it asks the running copy to bring its
// main window to the front. Sent as these four bytes in host order, followed
// by the launcher's two texts (LaunchTokens), each as a four-byte length in
// host order and that many bytes. A raise without them raises as well.
inline constexpr std::uint32_t kRaiseMainWindowMessage = 1124;
// The longest launcher text passed on; a longer one is not a token.
inline constexpr std::uint32_t kMaxLaunchTokenSize = 4096;

// What the second copy's launcher gave it so that the window it starts may
// take the focus; the running copy's window uses it instead. Empty texts
// when the launcher gave none.
struct LaunchTokens {
    std::string activationToken;  // XDG_ACTIVATION_TOKEN (Wayland)
    std::string startupId;        // DESKTOP_STARTUP_ID (X11)

    bool operator==(const LaunchTokens&) const = default;
};

// The instance name: SCOUTREL_INSTANCE_NAME when set (tests, lab runs side by
// side), else "Zelvo Roamvera".
std::string SingleInstanceName();

// The names one user's copy in one display session uses.
struct SingleInstanceAddress {
    // In the runtime folder: the lock file and the socket file. Both empty
    // when the abstract name is used instead.
    std::string lockFile;
    std::string socketFile;
    // The abstract name (without its leading zero byte).
    std::string abstractName;
};

// The names for the instance name, the current user and the display session
// ($DISPLAY, else $WAYLAND_DISPLAY, else "none"). The socket
// file is used when $XDG_RUNTIME_DIR is an absolute path to a folder that
// belongs to the user and is closed to everybody else.
SingleInstanceAddress FindSingleInstanceAddress(const std::string& name);

class SingleInstanceLock {
public:
    enum class Outcome {
        kFirstCopy,        // this copy holds the lock
        kAnotherCopyRuns,  // a copy of this user and session holds it and was sent the raise message
        kUnavailable,      // the lock could not be had for another reason: this copy starts anyway
    };

    // Takes the lock, or, when another copy of this user and session holds
    // it, sends that copy the raise message with this copy's launch tokens.
    // Only the first copy gets a lock object back.
    static std::unique_ptr<SingleInstanceLock> Acquire(Outcome& outcome,
                                                       const std::string& name = SingleInstanceName(),
                                                       const LaunchTokens& tokens = {});

    // Starts the listener thread. The callback runs on that thread, once per
    // raise message received from the same user, with the tokens that came
    // with it; it must only hand the request on (post message 1124 to the
    // main window), not touch the window itself. Messages sent before this call wait in the socket's queue
    // and are delivered then. Typical use at start-up:
    //   auto lock = SingleInstanceLock::Acquire(outcome);
    //   if (outcome == Outcome::kAnotherCopyRuns) return 0;  // it was raised
    //   ... create the main window ...
    //   if (lock) lock->StartListening([&](const LaunchTokens& t) { PostToMainWindow(1124, t); });
    //   ... run the window; the lock goes after the window is gone ...
    void StartListening(std::function<void(const LaunchTokens&)> onRaise);

    // Stops the listener, removes the socket file and frees the names.
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

private:
    SingleInstanceLock(UniqueFd lockFile, std::string socketFile, UniqueFd listener, UniqueFd stopEvent);
    void Listen();

    // Declared first so that it goes last: the lock outlives the socket file.
    UniqueFd lockFile_;
    std::string socketFile_;
    UniqueFd listener_;
    UniqueFd stopEvent_;
    std::function<void(const LaunchTokens&)> onRaise_;
    std::thread thread_;
};
