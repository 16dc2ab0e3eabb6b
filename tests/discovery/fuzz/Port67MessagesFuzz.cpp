// Arbitrary bytes as every message between the program and the port-67
// helper, against checks written out here once more: a command, a status
// and an answer are accepted exactly when they are well-formed, and what is
// read from them is what the bytes say; the destination check refuses
// exactly the addresses that are not the broadcast or one device's (the
// computer's own networks taken from the input too); an answer message read
// through a real channel gives what reading its bytes gives.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "discovery/PrivilegedPort.h"
#include "port67/Port67Messages.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

std::uint32_t Word(const std::uint8_t* bytes) {
    std::uint32_t w = 0;
    std::memcpy(&w, bytes, sizeof w);
    return w;
}

// The destination rule, written over host-order numbers.
bool ExpectedAllowed(std::uint32_t address, const std::vector<port67_network>& networks) {
    const std::uint32_t a = ntohl(address);
    if (a == 0xFFFFFFFFu) return true;
    if (a < 0x01000000u || (a >= 0x7F000000u && a < 0x80000000u) || a >= 0xE0000000u) return false;
    for (const port67_network& n : networks) {
        const std::uint32_t own = ntohl(n.address), mask = ntohl(n.netmask);
        if (a == own) return false;
        const std::uint32_t network = own & mask, broadcast = own | ~mask;
        const bool hasBoth = mask != 0xFFFFFFFFu && mask != 0xFFFFFFFEu;
        if (hasBoth && (a == network || a == broadcast)) return false;
    }
    return true;
}

void Commands(const std::uint8_t* data, std::size_t size) {
    std::uint32_t address = 0;
    const bool accepted = port67_read_command(data, size, &address) == 0;
    const bool expected = size == 8 && Word(data) == PORT67_SEND;
    Check(accepted == expected);
    if (accepted) Check(address == Word(data + 4));
}

void Statuses(const std::uint8_t* data, std::size_t size) {
    for (std::uint32_t kind : {std::uint32_t{PORT67_READY}, std::uint32_t{PORT67_SENT}}) {
        std::int32_t error = -1;
        const bool accepted = port67_read_status(data, size, kind, &error) == 0;
        std::int32_t value = 0;
        if (size == 8) std::memcpy(&value, data + 4, sizeof value);
        Check(accepted == (size == 8 && Word(data) == kind && value >= 0));
        if (accepted) Check(error == value);
    }
}

void Destinations(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return;
    const std::uint32_t address = Word(data);
    std::vector<port67_network> networks;
    for (std::size_t at = 4; at + 8 <= size && networks.size() < 16; at += 8)
        networks.push_back({Word(data + at), Word(data + at + 4)});
    const bool allowed = port67_check_destination(address, networks.data(), networks.size()) == 0;
    Check(allowed == ExpectedAllowed(address, networks));
}

void Answers(const std::uint8_t* data, std::size_t size) {
    const std::optional<PrivilegedPort::HelperAnswer> answer = PrivilegedPort::ReadAnswerMessage(data, size);
    // kind 0-3, sender 4-7, port 8-9, reserved 10-11, interface 12-15, packet 16 on.
    const bool expected = size == sizeof(port67_answer) && Word(data) == PORT67_ANSWER && data[10] == 0 &&
                          data[11] == 0 && data[16] == PORT67_ANSWER_OPERATION;
    Check(answer.has_value() == expected);
    Check(port67_is_answer(data, size) == (size == PORT67_PACKET_SIZE && data[0] == PORT67_ANSWER_OPERATION));
    if (answer) {
        in_addr sender{};
        Check(inet_pton(AF_INET, answer->sender.c_str(), &sender) == 1);
        Check(sender.s_addr == Word(data + 4));
        std::uint16_t port = 0;
        std::memcpy(&port, data + 8, sizeof port);
        Check(answer->senderPort == ntohs(port));
        Check(answer->arrivalInterface == Word(data + 12));
        Check(std::memcmp(&answer->packet, data + 16, PORT67_PACKET_SIZE) == 0);
    }

    // The same bytes through a channel, as the worker receives them.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return;
    const bool sent = size > 0 && send(pair[1], data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    close(pair[1]);
    const std::optional<PrivilegedPort::HelperAnswer> received = PrivilegedPort::ReceiveAnswer(pair[0]);
    close(pair[0]);
    if (!sent) return;
    Check(received.has_value() == answer.has_value());
    if (received)
        Check(received->sender == answer->sender && received->senderPort == answer->senderPort &&
              received->arrivalInterface == answer->arrivalInterface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Commands(data, size);
    Statuses(data, size);
    Destinations(data, size);
    Answers(data, size);
    return 0;
}
