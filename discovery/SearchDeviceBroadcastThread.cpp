#include "discovery/SearchDeviceBroadcastThread.h"

#include <cstring>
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
    std::unique_ptr<PrivilegedPort::Port67Helper> started =
        PrivilegedPort::StartHelperAfterRefusedBind(bindError, nPort.load());
    std::lock_guard<std::mutex> guard(socketLock);
    // A stop that came while the helper started closed the socket: the start
    // ends there, and the helper with it.
    if (!socket.is_open()) throw boost::system::system_error(boost::asio::error::bad_descriptor, "bind");
    // The socket this thread could not bind is not used.
    boost::system::error_code ec;
    socket.close(ec);
    helper = std::move(started);
}

UniqueFd CSearchDeviceBroadcastThread::DuplicateRelayChannelLocked() {
    return helper ? helper->DuplicateAnswerChannel() : UniqueFd();
}

std::size_t CSearchDeviceBroadcastThread::ReceiveFromRelay(int channel, char* buffer, std::size_t size,
                                                           std::string& sender, unsigned& arrivalInterface) {
    const std::optional<PrivilegedPort::HelperAnswer> answer = PrivilegedPort::ReceiveAnswer(channel);
    if (!answer || size < sizeof answer->packet) return 0;
    std::memcpy(buffer, &answer->packet, sizeof answer->packet);
    sender = answer->sender;
    arrivalInterface = answer->arrivalInterface;
    return sizeof answer->packet;
}

void CSearchDeviceBroadcastThread::CloseRelayLocked() {
    if (!helper) return;
    // The worker's receive returns at once; the helper ends and is reaped.
    helper->Shutdown();
    helper.reset();
}

pid_t CSearchDeviceBroadcastThread::GetHelperPid() const {
    std::lock_guard<std::mutex> guard(socketLock);
    return helper ? helper->Pid() : 0;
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
            if (helper) {
                // The helper sends the one request there is, nothing else.
                const SearchPacket request = SearchProtocol::MakeSearchRequest();
                if (std::memcmp(packet, &request, sizeof request) != 0)
                    throw std::invalid_argument("the port-67 helper sends only the search request");
                helper->SendRequest(destination.address().to_v4().to_uint());
            } else {
                // While a refused bind waits for the helper the socket is
                // open but unbound: a send then would go out from a port of
                // the system's choosing.
                boost::system::error_code ec;
                if (socket.is_open() && socket.local_endpoint(ec).port() == 0)
                    throw boost::system::system_error(boost::asio::error::not_connected, "not bound");
                socket.send_to(boost::asio::buffer(packet, SearchProtocol::kPacketSize), destination);
            }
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
