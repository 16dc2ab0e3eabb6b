#include "discovery/SearchDeviceBroadcastThread.h"

#include <exception>
#include <stdexcept>
#include <string_view>

#include "core/LogSystem.h"
#include "discovery/FoundDeviceHandoff.h"
#include "discovery/PrivilegedPort.h"
#include "discovery/SearchParsers.h"

using boost::asio::ip::udp;
using LogSystem::WriteLog;

CSearchDeviceBroadcastThread::~CSearchDeviceBroadcastThread() {
    StopAndWaitForWorkers();
}

CSearchDeviceThread::StartPlan CSearchDeviceBroadcastThread::GetStartPlan() const {
    StartPlan plan;
    plan.markerName = "CSearchDeviceBroadcastThread::InitSearchThread";
    plan.configures = true;
    return plan;
}

std::vector<GroupJoinEvent> CSearchDeviceBroadcastThread::ConfigureSocketLocked() {
    socket.set_option(boost::asio::socket_base::broadcast(true));
    return {};
}

void CSearchDeviceBroadcastThread::HandleBindError(const boost::system::error_code& bindError) {
    // Without the privilege for the port, the helper program binds it.
    UniqueFd handed = PrivilegedPort::TakeSocketFromHelper(bindError, nPort.load());
    std::lock_guard<std::mutex> guard(socketLock);
    PrivilegedPort::AssignHandedSocket(socket, std::move(handed));
}

std::int32_t CSearchDeviceBroadcastThread::SendSearchCommand(const SearchPacket* packet) {
    SendRequestTo(packet, SearchProtocol::kBroadcastAddress, false);
    return 0;
}

std::int32_t CSearchDeviceBroadcastThread::SendProbeCommand(const SearchPacket* packet, const char* address) {
    SendRequestTo(packet, address, true);
    return 0;
}

void CSearchDeviceBroadcastThread::SendRequestTo(const SearchPacket* packet, const char* address,
                                                 bool probe) {
    WriteLog("SendThread %d : Send Broadcast Search Command  ", nPort.load());
    const std::string to = address ? address : "";
    try {
        if (packet == nullptr) throw std::invalid_argument("no search packet");
        const udp::endpoint destination(boost::asio::ip::make_address_v4(to),
                                        SearchProtocol::kBroadcastDevicePort);
        {
            std::lock_guard<std::mutex> guard(socketLock);
            socket.send_to(boost::asio::buffer(packet, SearchProtocol::kPacketSize), destination);
        }
        ReportSend(to, SearchProtocol::kBroadcastDevicePort, probe, nullptr);
    } catch (const std::exception& e) {
        WriteLog("SendThread %d : Send Broadcast Search Error : %s   ", nPort.load(), e.what());
        ReportSend(to, SearchProtocol::kBroadcastDevicePort, probe, &e);
    }
}

void CSearchDeviceBroadcastThread::HandleReceiveInfo(const char* data, std::int32_t length,
                                                     const char* senderIp) {
    const std::string_view datagram = (data != nullptr && length > 0)
                                          ? std::string_view(data, static_cast<std::size_t>(length))
                                          : std::string_view();
    const std::string_view sender = senderIp ? std::string_view(senderIp) : std::string_view();
    const BroadcastReplyResult result = ParseBroadcastReply(datagram, sender);
    if (result.status != BroadcastReplyStatus::Accepted)
        ReportAnswer(AnswerProtocol::Broadcast, senderIp, length, AnswerVerdict::Rejected,
                     BroadcastReplyReason(result.status), nullptr);
    if (result.status == BroadcastReplyStatus::WrongLength) return;

    WriteLog("SendThread %d : Handle Broadcast Recive Information  ", nPort.load());
    if (result.status == BroadcastReplyStatus::NotDevice) {
        WriteLog("SendThread %d : Recive IP : %s is not Device ", nPort.load(), senderIp ? senderIp : "");
        return;
    }
    const bool isNew = TakeIfNewDevice(result.record);
    std::int32_t dispatched = DISPATCH_APPLIED;
    if (isNew) {
        WriteLog("SendThread %d : Handle Broadcast Recive Information Success ", nPort.load());
        dispatched = OnDeviceFound(result.record, nPort.load(), SenderOf(senderIp));
    } else {
        WriteLog("SendThread %d : Handle Broadcast Recive Information Fail ", nPort.load());
    }
    ReportParsedAnswer(AnswerProtocol::Broadcast, senderIp, length, isNew, result.record, dispatched);
}
