#pragma once
// The broadcast search: a socket on local port 67 with broadcasting allowed,
// sending the 148-byte request to 255.255.255.255:68 and reading the
// 148-byte replies that come back to port 67. When this program may not
// bind the port, the port-67 helper binds it and hands the socket over.
#include "discovery/SearchDeviceThread.h"

class CSearchDeviceBroadcastThread : public CSearchDeviceThread {
public:
    CSearchDeviceBroadcastThread() = default;
    ~CSearchDeviceBroadcastThread() override;

    std::int32_t SendSearchCommand(const SearchPacket* packet) override;
    void HandleReceiveInfo(const char* data, std::int32_t length, const char* senderIp) override;
    // The request by unicast to ADDRESS:68.
    std::int32_t SendProbeCommand(const SearchPacket* packet, const char* address) override;
    SearchSocketKind GetSocketKind() const override { return SearchSocketKind::Broadcast; }

protected:
    // Marked steps, the broadcast option between open and bind, no retry.
    StartPlan GetStartPlan() const override;
    std::vector<GroupJoinEvent> ConfigureSocketLocked() override;
    // A refused bind of the port goes to the port-67 helper.
    void HandleBindError(const boost::system::error_code& bindError) override;

private:
    void SendRequestTo(const SearchPacket* packet, const char* address, bool probe);
};
