/*
 * Runs the per-interface search: the socket binds to strIP and nPort, and its multicast sends
 * leave through strIP's interface. It joins no group, because ConfigureSocketLocked replaces the
 * parent's join. The start plan asks for a retry on the next port.
 */
#include "discovery/SearchDeviceMultiCommandThead.h"

#include <exception>

#include <boost/asio/ip/multicast.hpp>

#include "core/LogSystem.h"

using boost::asio::ip::udp;
using LogSystem::WriteLog;

CSearchDeviceMultiCommandThead::~CSearchDeviceMultiCommandThead() {
    StopAndWaitForWorkers();
}

CSearchDeviceThread::StartPlan CSearchDeviceMultiCommandThead::GetStartPlan() const {
    StartPlan plan;
    plan.configures = true;
    plan.retriesOnNextPort = true;
    return plan;
}

std::vector<GroupJoinEvent> CSearchDeviceMultiCommandThead::ConfigureSocketLocked() {
    // Multicast leaves through the interface the routing table picks,
    // whatever the bound address; the search must leave through this
    // address's interface.
    if (!strIP.empty())
        socket.set_option(
            boost::asio::ip::multicast::outbound_interface(boost::asio::ip::make_address_v4(strIP)));
    // No join reports, so InitSearchThread has nothing to pass to the observer.
    return {};
}

udp::endpoint CSearchDeviceMultiCommandThead::GetBindEndpoint() const {
    // An empty strIP falls back to the any address on nPort.
    if (strIP.empty()) return CSearchDeviceThread::GetBindEndpoint();
    return udp::endpoint(boost::asio::ip::make_address_v4(strIP), static_cast<unsigned short>(nPort.load()));
}

void CSearchDeviceMultiCommandThead::ExitSearchThread() {
    // Unlike the parent's exit, no group is left first, because this socket never joined one.
    bExitSock = true;
    ShutdownAndCloseSocket();
    WriteLog("SendThread %d : Exit Search Device Tread , bExitSock : %d  ", nPort.load(),
             static_cast<int>(bExitSock.load()));
}
