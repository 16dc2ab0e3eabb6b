#pragma once
// The broadcast search: a socket on local port 67 with broadcasting allowed,
// sending the 148-byte request to 255.255.255.255:68 and reading the
// 148-byte replies that come back to port 67. When this program may not
// bind the port, the port-67 helper binds it and keeps it: the thread then
// sends through the helper and receives the answers it passes on.
#include <memory>

#include "discovery/PrivilegedPort.h"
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
    // The process id of the port-67 helper that holds the port for this
    // thread, 0 when the thread holds the port itself or not at all.
    pid_t GetHelperPid() const;

protected:
    // Marked steps, the broadcast option between open and bind, no retry.
    StartPlan GetStartPlan() const override;
    std::vector<GroupJoinEvent> ConfigureSocketLocked() override;
    // A refused bind of the port goes to the port-67 helper, which then
    // stands in for the socket.
    void HandleBindError(const boost::system::error_code& bindError) override;
    bool HasRelayLocked() const override { return helper != nullptr; }
    UniqueFd DuplicateRelayChannelLocked() override;
    std::size_t ReceiveFromRelay(int channel, char* buffer, std::size_t size, std::string& sender,
                                 unsigned& arrivalInterface) override;
    void CloseRelayLocked() override;

private:
    void SendRequestTo(const SearchPacket* packet, const char* address, bool probe);
    // The helper holding the port for this thread; guarded by socketLock.
    std::unique_ptr<PrivilegedPort::Port67Helper> helper;
};
