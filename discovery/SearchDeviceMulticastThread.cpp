#include "discovery/SearchDeviceMulticastThread.h"

#include <exception>
#include <string_view>

#include <boost/asio/ip/multicast.hpp>

#include "core/LogSystem.h"
#include "discovery/FoundDeviceHandoff.h"
#include "discovery/SearchParsers.h"

using boost::asio::ip::udp;
using LogSystem::WriteLog;
using LogSystem::WriteLogPrecise;

CSearchDeviceMulticastThread::~CSearchDeviceMulticastThread() {
    StopAndWaitForWorkers();
}

void CSearchDeviceMulticastThread::AlterMulticastGroup(BOOL join) {
    std::optional<GroupJoinEvent> joinReport;
    {
        std::lock_guard<std::mutex> guard(socketLock);
        joinReport = AlterMulticastGroupLocked(join != FALSE);
    }
    if (joinReport && pObserver) pObserver->OnGroupJoin(*joinReport);
}

std::optional<GroupJoinEvent> CSearchDeviceMulticastThread::AlterMulticastGroupLocked(bool join) {
    try {
        const auto group = boost::asio::ip::make_address_v4(SearchProtocol::kMulticastGroup);
        if (join) {
            socket.set_option(
                boost::asio::ip::multicast::join_group(group, boost::asio::ip::address_v4::any()));
            WriteLog("SendThread %d : Add To Multicast Group Info ", nPort.load());
            return GroupJoinEvent{nPort.load(), true, {}, 0};
        }
        socket.set_option(boost::asio::ip::multicast::leave_group(group, boost::asio::ip::address_v4::any()));
        WriteLog("SendThread %d : Leave To Multicast Group Info ", nPort.load());
    } catch (const std::exception& e) {
        WriteLog("SendThread %d : Alter Device Mulitcast Group Error : %s  \r\n", nPort.load(), e.what());
        if (join) return GroupJoinEvent{nPort.load(), false, e.what(), SystemErrorNumber(e)};
    }
    return std::nullopt;
}

CSearchDeviceThread::StartPlan CSearchDeviceMulticastThread::GetStartPlan() const {
    StartPlan plan;
    plan.markerName = "CSearchDeviceMulticastThread::InitSearchThread";
    plan.configures = true;
    plan.marksStartedWorker = false;
    plan.retriesOnNextPort = true;
    return plan;
}

// The join comes before the bind; a failed join does not stop the start, the
// thread then still hears the answers sent to it.
std::optional<GroupJoinEvent> CSearchDeviceMulticastThread::ConfigureSocketLocked() {
    return AlterMulticastGroupLocked(true);
}

void CSearchDeviceMulticastThread::ExitSearchThread() {
    AlterMulticastGroup(FALSE);
    bExitSock = true;
    ShutdownAndCloseSocket();
    WriteLogPrecise("SendThread %d : Exit Search Device Tread , bExitSock : %d  ", nPort.load(),
                    static_cast<int>(bExitSock.load()));
}

std::int32_t CSearchDeviceMulticastThread::SendSearchCommand(const SearchPacket*) {
    SendMessageTo(SearchProtocol::kMulticastGroup, false);
    return 0;
}

std::int32_t CSearchDeviceMulticastThread::SendProbeCommand(const SearchPacket*, const char* address) {
    SendMessageTo(address, true);
    return 0;
}

void CSearchDeviceMulticastThread::SendMessageTo(const char* address, bool probe) {
    WriteLog("SendThread %d : Send Search Device Command  ", nPort.load());
    const std::string to = address ? address : "";
    try {
        const udp::endpoint destination(boost::asio::ip::make_address_v4(to), SearchProtocol::kMulticastPort);
        const std::string_view message = SearchProtocol::kSearchMessage;
        {
            std::lock_guard<std::mutex> guard(socketLock);
            socket.send_to(boost::asio::buffer(message.data(), message.size()), destination);
        }
        ReportSend(to, SearchProtocol::kMulticastPort, probe, nullptr);
    } catch (const std::exception& e) {
        WriteLog("SendThread %d : Send Search Device Error : %s   ", nPort.load(), e.what());
        ReportSend(to, SearchProtocol::kMulticastPort, probe, &e);
    }
}

void CSearchDeviceMulticastThread::HandleReceiveInfo(const char* data, std::int32_t length,
                                                     const char* senderIp) {
    WriteLog("SendThread %d : Handle Mulitcast Recive Information  ", nPort.load());
    const std::string_view message = (data != nullptr && length > 0)
                                         ? std::string_view(data, static_cast<std::size_t>(length))
                                         : std::string_view();
    const std::string_view sender = senderIp ? std::string_view(senderIp) : std::string_view();
    AnswerReason dropReason = AnswerReason::None;
    const std::optional<DeviceRecord> record = ParseSsdpMessage(message, sender, &dropReason);
    if (!record) {
        ReportAnswer(AnswerProtocol::Ssdp, senderIp, length, AnswerVerdict::Rejected, dropReason, nullptr);
        return;
    }
    // A LOCATION that names this computer or a whole local network drops the
    // message as a malformed LOCATION does. (The system itself drops
    // datagrams whose sender is one of those addresses, unless they come
    // through the loopback interface.)
    if (DeviceRecord::View(record->szIP) != sender && NamesThisComputer(*record)) {
        ReportAnswer(AnswerProtocol::Ssdp, senderIp, length, AnswerVerdict::Rejected, AnswerReason::Malformed,
                     nullptr);
        return;
    }
    const int type = static_cast<int>(record->nType);
    const bool isNew = TakeIfNewDeviceElseReset(*record);
    std::int32_t dispatched = DISPATCH_APPLIED;
    if (isNew) {
        WriteLog("SendThread %d : Handle Mulitcast Recive Information Success, type = %d ", nPort.load(),
                 type);
        dispatched = OnDeviceFound(*record, nPort.load(), SenderOf(senderIp));
    } else {
        WriteLog("SendThread %d : Handle Mulitcast Recive Information Fail : Old Device, type = %d ",
                 nPort.load(), type);
    }
    ReportParsedAnswer(AnswerProtocol::Ssdp, senderIp, length, isNew, *record, dispatched);
}
