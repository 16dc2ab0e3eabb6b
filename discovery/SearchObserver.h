#pragma once
// What the search engine can tell an observer about its work: every socket
// it starts, every search it sends and every datagram it receives, with the
// verdict on that datagram. The observer is optional; without one each
// report costs the search threads one pointer test, and with one nothing the
// engine logs, hands on or keeps changes. Reports come from the main thread
// (starts, sends) and from the workers (answers, restarts), so an observer
// must take its own lock.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "core/DeviceRecord.h"

// Which of the engine's searches a socket serves.
enum class SearchSocketKind {
    Broadcast,     // the broadcast search, port 67
    Multicast,     // the SSDP search on the group, port 1900
    PerInterface,  // the SSDP search from one local address, 1530 and up
};

enum class AnswerProtocol { Broadcast, Ssdp };

enum class AnswerVerdict {
    Accepted,  // handed on and applied by the device list
    Rejected,  // dropped; `reason` says why
    Repeat,    // the same answer as the last one this socket handed on
};

// Why a datagram was rejected; one code per datagram.
enum class AnswerReason {
    None,             // not rejected
    Length,           // a broadcast reply that is not 148 bytes
    Operation,        // a broadcast reply whose operation code is not 12, or an
                      // SSDP message that is neither an answer nor an announcement
    NoFirmwareToken,  // an SSDP message without the devices' firmware token
    Malformed,        // an SSDP message whose LOCATION has no host or no port
    NoIdentifier,     // an SSDP message without "USN:", "uuid:" or the "::" behind it
    Vendor,           // the device list's vendor filter refused the record
    Type,             // a record type that changes nothing in the device list
    Limit,            // a new device, and the device list has no room for its sender
    Owner,            // names a device whose entry another sender created
};

// The code of a reason as the diagnosis prints it: "length", "operation",
// "no-firmware-token", "malformed", "no-identifier", "vendor", "type",
// "limit", "owner" ("" for None).
std::string_view AnswerReasonCode(AnswerReason reason);

// What the device list will do with a record the parsers accepted: None when
// it adds, updates or removes an entry; Type when its type changes nothing;
// Vendor when the vendor filter refuses it.
AnswerReason FoundRecordReason(const DeviceRecord& record);
// What the device list did with a record it was handed, from its
// DispatchResult: the refusal's reason, else FoundRecordReason.
AnswerReason DispatchedRecordReason(const DeviceRecord& record, std::int32_t dispatchResult);

// The system error number behind a failure (errno, as a bind or send
// reports it), 0 when it carries none.
int SystemErrorNumber(const std::exception& failure);

struct SocketStartEvent {
    SearchSocketKind kind = SearchSocketKind::Broadcast;
    std::string localAddress;  // empty: any address
    std::int32_t port = 0;
    bool opened = false;
    std::string error;    // what failed, when not opened
    int errorNumber = 0;  // the system error number of the failure, 0 when unknown
};

// The multicast socket's membership of the devices' group, on one link.
struct GroupJoinEvent {
    std::int32_t port = 0;
    std::string interfaceName;  // empty: the default interface
    int interfaceIndex = 0;     // 0: the default interface
    bool joined = false;
    std::string error;
    int errorNumber = 0;
};

struct SearchSendEvent {
    SearchSocketKind kind = SearchSocketKind::Broadcast;
    std::int32_t fromPort = 0;
    std::string to;  // destination address
    std::int32_t toPort = 0;
    bool probe = false;  // a unicast copy of the search to a given address
    bool sent = false;
    std::string error;
    int errorNumber = 0;
};

struct AnswerEvent {
    AnswerProtocol protocol = AnswerProtocol::Broadcast;
    std::int32_t localPort = 0;  // the receiving socket's port
    std::string from;            // the sender's address
    std::size_t bytes = 0;
    AnswerVerdict verdict = AnswerVerdict::Rejected;
    AnswerReason reason = AnswerReason::None;
    bool hasRecord = false;  // the parsers made a record of it
    DeviceRecord record;
};

class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    virtual void OnSocketStart(const SocketStartEvent& event) = 0;
    virtual void OnGroupJoin(const GroupJoinEvent& event) = 0;
    virtual void OnSearchSent(const SearchSendEvent& event) = 0;
    virtual void OnAnswer(const AnswerEvent& event) = 0;
};
