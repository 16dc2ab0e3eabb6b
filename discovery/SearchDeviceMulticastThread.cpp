/*
 * Runs the SSDP search socket. Group membership is joined between open and bind and left on exit.
 * Until SetGroupInterfaces supplies links, membership is on the default interface; after that,
 * joins go by interface index and joinedLinks keeps only the joins that succeeded. Sends put the
 * fixed search message on the shared socket under socketLock, either to the group or to one
 * address as a probe. Each datagram passes the SSDP parser, a LOCATION check and the repeat filter
 * before a new record is dispatched, and every outcome is reported.
 */
#include "discovery/SearchDeviceMulticastThread.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <string_view>

#include <boost/asio/ip/multicast.hpp>

#include "core/LogSystem.h"
#include "discovery/FoundDeviceHandoff.h"
#include "discovery/SearchParsers.h"

using boost::asio::ip::udp;
using LogSystem::WriteLog;
using LogSystem::WriteLogPrecise;

// Stops and waits for the workers while this class's overrides are still the ones their virtual
// calls reach.
CSearchDeviceMulticastThread::~CSearchDeviceMulticastThread() {
    StopAndWaitForWorkers();
}

void CSearchDeviceMulticastThread::AlterMulticastGroup(BOOL join) {
    std::vector<GroupJoinEvent> joins;
    {
        std::lock_guard<std::mutex> guard(socketLock);
        joins = AlterMulticastGroupLocked(join != FALSE);
    }
    // The observer is called after the lock is released, so its callbacks never run with
    // socketLock held.
    ReportJoins(joins);
}

void CSearchDeviceMulticastThread::SetGroupInterfaces(std::vector<GroupInterface> links) {
    std::vector<GroupJoinEvent> joins;
    {
        std::lock_guard<std::mutex> guard(socketLock);
        if (socket.is_open()) {
            // Without a list the socket is a member on the default
            // interface; that membership goes when the first list comes.
            if (!groupLinks) ChangeMembershipLocked(false, GroupInterface{});
            // Links that are still named keep their membership without a second join; every other
            // joined link is left.
            std::vector<GroupInterface> kept;
            for (const GroupInterface& joined : joinedLinks) {
                if (std::find(links.begin(), links.end(), joined) != links.end())
                    kept.push_back(joined);
                else
                    ChangeMembershipLocked(false, joined);
            }
            joinedLinks = std::move(kept);
            // A failed join is reported but not recorded, so a later call that names the same link
            // tries the join again.
            for (const GroupInterface& link : links) {
                if (std::find(joinedLinks.begin(), joinedLinks.end(), link) != joinedLinks.end()) continue;
                if (std::optional<GroupJoinEvent> join = ChangeMembershipLocked(true, link)) {
                    if (join->joined) joinedLinks.push_back(link);
                    joins.push_back(std::move(*join));
                }
            }
        }
        // Stored even while the socket is closed, so the next start joins on exactly these links.
        // An empty list means no membership at all, not the default interface.
        groupLinks = std::move(links);
    }
    ReportJoins(joins);
}

void CSearchDeviceMulticastThread::ReportJoins(const std::vector<GroupJoinEvent>& joins) {
    if (pObserver)
        for (const GroupJoinEvent& join : joins) pObserver->OnGroupJoin(join);
}

std::vector<GroupJoinEvent> CSearchDeviceMulticastThread::AlterMulticastGroupLocked(bool join) {
    std::vector<GroupJoinEvent> joins;
    if (!groupLinks) {
        if (std::optional<GroupJoinEvent> report = ChangeMembershipLocked(join, GroupInterface{}))
            joins.push_back(std::move(*report));
        return joins;
    }
    if (!join) {
        // Only links recorded as joined are left, so a link whose join failed gets no leave.
        for (const GroupInterface& link : joinedLinks) ChangeMembershipLocked(false, link);
        joinedLinks.clear();
        return joins;
    }
    // A new socket holds no memberships, so the record is rebuilt from this round's successful
    // joins only.
    joinedLinks.clear();
    for (const GroupInterface& link : *groupLinks) {
        if (std::optional<GroupJoinEvent> report = ChangeMembershipLocked(true, link)) {
            if (report->joined) joinedLinks.push_back(link);
            joins.push_back(std::move(*report));
        }
    }
    return joins;
}

std::optional<GroupJoinEvent> CSearchDeviceMulticastThread::ChangeMembershipLocked(
    bool join, const GroupInterface& link) {
    try {
        const auto group = boost::asio::ip::make_address_v4(SearchProtocol::kMulticastGroup);
        // Index 0 joins with the any address, which leaves the choice of interface to the routing
        // table.
        if (link.index == 0) {
            if (join) {
                socket.set_option(
                    boost::asio::ip::multicast::join_group(group, boost::asio::ip::address_v4::any()));
                WriteLog("SendThread %d : Add To Multicast Group Info ", nPort.load());
                return GroupJoinEvent{nPort.load(), {}, 0, true, {}, 0};
            }
            socket.set_option(
                boost::asio::ip::multicast::leave_group(group, boost::asio::ip::address_v4::any()));
            WriteLog("SendThread %d : Leave To Multicast Group Info ", nPort.load());
            return std::nullopt;
        }
        // By interface index: a link is joined once whatever its addresses,
        // and the kernel never picks another one.
        ip_mreqn request{};
        // to_uint gives host order, and the request needs network order.
        request.imr_multiaddr.s_addr = htonl(group.to_uint());
        request.imr_ifindex = link.index;
        // A raw setsockopt is used because ip_mreqn selects the link by index. errno becomes a
        // system_error so the catch below can report it.
        if (::setsockopt(socket.native_handle(), IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP,
                         &request, sizeof request) != 0)
            throw boost::system::system_error(errno, boost::system::system_category(),
                                              join ? "join_group" : "leave_group");
        if (join) {
            WriteLog("SendThread %d : Add To Multicast Group Info, Interface : %s ", nPort.load(),
                     link.name.c_str());
            return GroupJoinEvent{nPort.load(), link.name, link.index, true, {}, 0};
        }
        WriteLog("SendThread %d : Leave To Multicast Group Info, Interface : %s ", nPort.load(),
                 link.name.c_str());
    } catch (const std::exception& e) {
        WriteLog("SendThread %d : Alter Device Mulitcast Group Error : %s  \r\n", nPort.load(), e.what());
        // A failed join becomes a report with joined false, the message and its error number. A
        // failed leave is only logged.
        if (join)
            return GroupJoinEvent{nPort.load(), link.name, link.index, false, e.what(), SystemErrorNumber(e)};
    }
    return std::nullopt;
}

// The marker name logs each start step. configures puts the join between open and bind.
// marksStartedWorker false skips the mark after StartWorker.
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
std::vector<GroupJoinEvent> CSearchDeviceMulticastThread::ConfigureSocketLocked() {
    return AlterMulticastGroupLocked(true);
}

void CSearchDeviceMulticastThread::ExitSearchThread() {
    // Leaves while the socket is still open, before ShutdownAndCloseSocket closes it.
    AlterMulticastGroup(FALSE);
    bExitSock = true;
    ShutdownAndCloseSocket();
    WriteLogPrecise("SendThread %d : Exit Search Device Tread , bExitSock : %d  ", nPort.load(),
                    static_cast<int>(bExitSock.load()));
}

std::int32_t CSearchDeviceMulticastThread::SendSearchCommand(const SearchPacket*) {
    // probe false marks the report as the group search rather than a unicast probe.
    SendMessageTo(SearchProtocol::kMulticastGroup, false);
    return 0;
}

std::int32_t CSearchDeviceMulticastThread::SendProbeCommand(const SearchPacket*, const char* address) {
    SendMessageTo(address, true);
    return 0;
}

void CSearchDeviceMulticastThread::SendMessageTo(const char* address, bool probe) {
    WriteLog("SendThread %d : Send Search Device Command  ", nPort.load());
    // A null address becomes empty text, which make_address_v4 rejects. The throw is caught below
    // and reported as a failed send to "".
    const std::string to = address ? address : "";
    try {
        // The destination port is the SSDP port for both the group search and a probe.
        const udp::endpoint destination(boost::asio::ip::make_address_v4(to), SearchProtocol::kMulticastPort);
        const std::string_view message = SearchProtocol::kSearchMessage;
        {
            // Held so the send cannot fall between an open and its bind in InitSearchThread, or
            // meet a concurrent close.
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
    // Null data or a length of zero or less gives an empty view, which still goes through the
    // parser.
    const std::string_view message = (data != nullptr && length > 0)
                                         ? std::string_view(data, static_cast<std::size_t>(length))
                                         : std::string_view();
    const std::string_view sender = senderIp ? std::string_view(senderIp) : std::string_view();
    AnswerReason dropReason = AnswerReason::None;
    // On failure dropReason holds why, and that reason goes into the rejection report.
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
    // A repeat clears the last record, so only every second copy counts as a repeat. For example,
    // the same alive sent three times is handled as new, repeat, new.
    const bool isNew = TakeIfNewDeviceElseReset(*record);
    // Repeats are never dispatched and keep this value.
    std::int32_t dispatched = DISPATCH_APPLIED;
    if (isNew) {
        WriteLog("SendThread %d : Handle Mulitcast Recive Information Success, type = %d ", nPort.load(),
                 type);
        // SenderOf reads arrivalInterface, which the worker sets only while this datagram is being
        // handled, so this call must stay on the worker thread inside HandleReceiveInfo.
        dispatched = OnDeviceFound(*record, nPort.load(), SenderOf(senderIp));
    } else {
        WriteLog("SendThread %d : Handle Mulitcast Recive Information Fail : Old Device, type = %d ",
                 nPort.load(), type);
    }
    ReportParsedAnswer(AnswerProtocol::Ssdp, senderIp, length, isNew, *record, dispatched);
}
