#pragma once
// The two answer parsers, apart from the sockets so that tests, fuzzers and
// benchmarks can call them on bytes. The search threads' HandleReceiveInfo
// call these and add the logging and the last-device check.
#include <optional>
#include <string_view>

#include "core/DeviceRecord.h"
#include "discovery/SearchObserver.h"

enum class BroadcastReplyStatus {
    Accepted,     // a 148-byte reply with operation code 12: `record` is filled
    WrongLength,  // not exactly 148 bytes: dropped without a log line
    NotDevice,    // 148 bytes but another operation code: dropped, logged
};

struct BroadcastReplyResult {
    BroadcastReplyStatus status = BroadcastReplyStatus::WrongLength;
    DeviceRecord record;  // meaningful only when status is Accepted
};

// One datagram received on the broadcast socket (`datagram` is exactly the
// received bytes) from `senderIp` (dotted text). Reads nothing outside the
// view: the key/value text ends at the first zero of the 128-byte area or at
// the end of the packet.
BroadcastReplyResult ParseBroadcastReply(std::string_view datagram, std::string_view senderIp);

// The reason a broadcast reply was dropped (None when it was accepted).
inline AnswerReason BroadcastReplyReason(BroadcastReplyStatus status) {
    switch (status) {
        case BroadcastReplyStatus::Accepted:
            return AnswerReason::None;
        case BroadcastReplyStatus::WrongLength:
            return AnswerReason::Length;
        case BroadcastReplyStatus::NotDevice:
            return AnswerReason::Operation;
    }
    return AnswerReason::None;
}

// One SSDP message (a search answer or a NOTIFY), as received; the message
// is read up to its first zero byte or the end of the view, whichever comes
// first. Returns the record, or nothing when the message is dropped; then
// `dropReason`, when given, tells why:
//   NoFirmwareToken  the firmware token occurs nowhere in the message
//   Malformed        LOCATION without "//" or without the ':' of the port,
//                    and any other drop that has no reason of its own
//   NoIdentifier     no "USN:", no "uuid:" after it, or no "::" after that
//   Operation        the message is neither an answer ("HTTP...") nor an
//                    announcement ("NOTIFY...")
//   Type             an announcement without "rootdevice" or without "NTS:"
// Giving it changes nothing about what is accepted.
std::optional<DeviceRecord> ParseSsdpMessage(std::string_view message, std::string_view senderIp,
                                             AnswerReason* dropReason = nullptr);
