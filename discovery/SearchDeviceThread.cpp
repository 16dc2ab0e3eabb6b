#include "discovery/SearchDeviceThread.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>

#include <boost/thread/thread.hpp>

#include "core/LogSystem.h"
#include "core/UnicastAddress.h"
#include "discovery/CurrentLocalNetworks.h"

using boost::asio::ip::udp;
using LogSystem::WriteLog;
using LogSystem::WriteLogPrecise;

namespace {
// True on a worker while it closes its own socket for a restart: that close
// is not a stop request.
thread_local bool restartingWorker = false;
// The index of the interface the datagram a worker is handling came in on,
// 0 when not known (outside the worker, or the system did not tell).
thread_local unsigned arrivalInterface = 0;

// One receive on a worker's socket.
struct Datagram {
    bool failed = false;  // no datagram: the receive failed or the socket was shut down
    std::size_t size = 0;
    std::string sender;  // dotted IPv4
    unsigned arrivalInterface = 0;
};

// Receives one datagram of at most `capacity` bytes into `buffer`, with the
// interface it came in on (IP_PKTINFO, set on the socket by StartWorker).
// A shutdown of the socket ends the receive without a sender, which tells
// it apart from an empty datagram.
Datagram ReceiveDatagram(int fd, char* buffer, std::size_t capacity) {
    Datagram datagram;
    sockaddr_in from{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    iovec part{buffer, capacity};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received = 0;
    do {
        received = ::recvmsg(fd, &message, 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0 || message.msg_namelen < sizeof(sockaddr_in) || from.sin_family != AF_INET) {
        datagram.failed = true;
        return datagram;
    }
    datagram.size = static_cast<std::size_t>(received);
    datagram.sender = DottedQuadText(ntohl(from.sin_addr.s_addr));
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_PKTINFO) continue;
        in_pktinfo info;
        std::memcpy(&info, CMSG_DATA(header), sizeof info);
        datagram.arrivalInterface = static_cast<unsigned>(info.ipi_ifindex);
    }
    return datagram;
}
}  // namespace

struct CSearchDeviceThread::WorkerReceiver {
    boost::asio::io_context service;
    udp::socket socket{service};
    // The relay's channel when a relay stands in for the socket.
    UniqueFd relay;
};

CSearchDeviceThread::CSearchDeviceThread() : socket(ioService) {}

CSearchDeviceThread::~CSearchDeviceThread() {
    StopAndWaitForWorkers();
}

void CSearchDeviceThread::InitSearchThreadValue(const char* ip, std::int32_t port, BOOL retryOnError) {
    strIP = ip ? ip : "";
    nPort = port;
    bRetryOnError = retryOnError != FALSE;
    WriteLog("SendThread %d : Init Search Device Work Thread Value, strIP : %s, nPort : %d  ", nPort.load(),
             strIP.c_str(), nPort.load());
    InitSearchThread();
}

void CSearchDeviceThread::InitSearchThread() {
    const StartPlan plan = GetStartPlan();
    try {
        if (plan.markerName)
            MarkStartStep(plan, __LINE__);
        else
            WriteLog("SendThread %d : Create Search Device Work Thread   ", nPort.load());
        bExitSock = false;
        bRetartSock = false;
        MarkStartStep(plan, __LINE__);
        const udp::endpoint local = GetBindEndpoint();
        std::vector<GroupJoinEvent> joinReports;
        boost::system::error_code bindError;
        {
            // Open, configuration and bind under one hold of the lock, so
            // that no send in between binds the new socket to a port of the
            // system's choosing.
            std::lock_guard<std::mutex> guard(socketLock);
            OpenSocketLocked();
            if (plan.configures) {
                MarkStartStep(plan, __LINE__);
                joinReports = ConfigureSocketLocked();
                MarkStartStep(plan, __LINE__);
            }
            socket.bind(local, bindError);
        }
        if (pObserver)
            for (const GroupJoinEvent& join : joinReports) pObserver->OnGroupJoin(join);
        if (bindError) HandleBindError(bindError);
        MarkStartStep(plan, __LINE__);
        StartWorker();
        if (plan.marksStartedWorker) MarkStartStep(plan, __LINE__);
        NoteSocketStart(nullptr);
    } catch (const std::exception& e) {
        CloseSocketQuietly();
        WriteLog("SendThread %d : Create Search Device Work Thread Error : %s   ", nPort.load(), e.what());
        NoteSocketStart(&e);
        if (plan.retriesOnNextPort && bRetryOnError) RetryInitSearchThread();
    }
}

void CSearchDeviceThread::MarkStartStep(const StartPlan& plan, int line) const {
    if (plan.markerName == nullptr) return;
    WriteLog("SendThread %d : Create Search Device Work Thread [func: %s] * [line %d]", nPort.load(),
             plan.markerName, line);
}

CSearchDeviceThread::StartPlan CSearchDeviceThread::GetStartPlan() const {
    StartPlan plan;
    plan.markerName = "CSearchDeviceThread::InitSearchThread";
    return plan;
}

udp::endpoint CSearchDeviceThread::GetBindEndpoint() const {
    return udp::endpoint(boost::asio::ip::address_v4::any(), static_cast<unsigned short>(nPort.load()));
}

void CSearchDeviceThread::HandleBindError(const boost::system::error_code& bindError) {
    throw boost::system::system_error(bindError, "bind");
}

void CSearchDeviceThread::ExitSearchThread() {
    bExitSock = true;
    ShutdownAndCloseSocket();
    WriteLogPrecise("SendThread %d : Exit Search Device Tread , bExitSock : %d  ", nPort.load(),
                    static_cast<int>(bExitSock.load()));
}

std::int32_t CSearchDeviceThread::SendSearchCommand(const SearchPacket*) {
    return 0;
}

void CSearchDeviceThread::ResetLastDevice() {
    std::lock_guard<std::mutex> guard(lastDeviceLock);
    lastDevice = DeviceRecord();
}

void CSearchDeviceThread::HandleReceiveInfo(const char*, std::int32_t, const char*) {}

std::size_t CSearchDeviceThread::ReceiveFromRelay(int, char*, std::size_t, std::string&, unsigned&) {
    return 0;
}

std::int32_t CSearchDeviceThread::SendProbeCommand(const SearchPacket*, const char*) {
    return 0;
}

std::int32_t CSearchDeviceThread::SearchWorkThread() {
    const unsigned stopsAtStart = nStopRequests.load();
    try {
        WriteLog("SendThread %d : Begin Search Device Work Thread  ", nPort.load());
        {
            // The worker receives on a duplicate of the socket's descriptor,
            // through a socket object of its own (made by StartWorker): the
            // user-interface thread can then send on, shut down and close the
            // shared socket object while this one is blocked, without both
            // threads touching the same object. A shutdown reaches both
            // descriptors and wakes the receive; the duplicate is closed when
            // this block ends, before a restart binds the port again.
            std::unique_ptr<WorkerReceiver> receiving;
            {
                std::lock_guard<std::mutex> guard(socketLock);
                receiving = std::move(nextReceiver);
            }
            // Without one (the socket was closed before the start) every
            // receive fails at once.
            udp::socket* receiver = receiving ? &receiving->socket : nullptr;
            const int relay = receiving ? receiving->relay.get() : -1;
            while (!bExitSock) {
                WriteLog("SendThread %d : Wait Reciver Socket Protocol Info  ", nPort.load());
                // One byte more than is received, so that every datagram is
                // handed on as a zero-terminated text.
                char buffer[SearchProtocol::kReceiveBufferSize] = {};
                Datagram datagram;
                if (relay >= 0) {
                    // A relay passes on no empty datagram: nothing is its end.
                    datagram.size = ReceiveFromRelay(relay, buffer, SearchProtocol::kReceiveMax,
                                                     datagram.sender, datagram.arrivalInterface);
                    datagram.failed = datagram.size == 0;
                } else if (receiver != nullptr && receiver->is_open())
                    datagram =
                        ReceiveDatagram(receiver->native_handle(), buffer, SearchProtocol::kReceiveMax);
                else
                    datagram.failed = true;
                const std::size_t nReceive = datagram.size;
                WriteLog("SendThread %d : Reciver Socket Protocol Info, nReceive = %d  ", nPort.load(),
                         static_cast<int>(nReceive));
                // An empty datagram is nobody's answer and no error: the
                // socket stays as it is. Only a failed receive restarts it.
                if (!datagram.failed && nReceive == 0) continue;
                if (nReceive != 0) {
                    const std::string address = datagram.sender;
                    WriteLog("SendThread %d : Recive Socket Protocol IP : %s, nLen : %d  ", nPort.load(),
                             address.c_str(), static_cast<int>(nReceive));
                    arrivalInterface = datagram.arrivalInterface;
                    HandleReceiveInfo(buffer, static_cast<std::int32_t>(nReceive), address.c_str());
                    arrivalInterface = 0;
                } else {
                    if (bExitSock) break;
                    WriteLog(
                        "SendThread %d : Reciver Socket Protocol Null Info, bExitSock = %d, bRetartSock = %d "
                        " ",
                        nPort.load(), 0, static_cast<int>(bRetartSock.load()));
                    bExitSock = true;
                    bRetartSock = true;
                }
            }
        }
        if (bRetartSock && !bFinalStop) {
            restartingWorker = true;
            ExitSearchThread();
            restartingWorker = false;
            InitSearchThread();
            // A stop that came from another thread while this worker ran (it
            // may have crossed the restart) holds for the new socket too.
            if (nStopRequests.load() != stopsAtStart) ExitSearchThread();
        }
        WriteLogPrecise("SendThread %d : Finish Search Device Work Thread  ", nPort.load());
    } catch (const std::exception& e) {
        WriteLog("SendThread %d : Create Socket Protocolt Server Error : %s  ", nPort.load(), e.what());
    }
    WorkerEnded();
    return 0;
}

void CSearchDeviceThread::RetryInitSearchThread() {
    WriteLog("SendThread %d : Handle Create Search Device Work Thread Error  ", nPort.load());
    if (testCount >= SearchProtocol::kMaxPortRetries || nPort >= SearchProtocol::kHighestPort) return;
    ++nPort;
    ++testCount;
    WriteLog("SendThread %d : Test Create Search Device Work Thread, testCount = %d, port = %d  ",
             nPort.load(), testCount.load(), nPort.load());
    InitSearchThread();
}

void CSearchDeviceThread::StartWorker() {
    // Everything the worker needs is made here, on the starting thread, so
    // that a start has it all or fails as a whole: a worker never finds the
    // process out of descriptors after its start, and threads started later
    // cannot take what an earlier one still needed.
    auto receiver = std::make_unique<WorkerReceiver>();
    {
        std::lock_guard<std::mutex> guard(socketLock);
        if (socket.is_open()) {
            const int fd = ::fcntl(socket.native_handle(), F_DUPFD_CLOEXEC, 0);
            if (fd < 0) throw boost::system::system_error(errno, boost::system::system_category(), "dup");
            // The worker learns the interface each datagram came in on; a
            // socket that cannot tell leaves it unknown.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
            boost::system::error_code ec;
            receiver->socket.assign(udp::v4(), fd, ec);
            if (ec) {
                ::close(fd);
                throw boost::system::system_error(ec, "assign");
            }
        }
        receiver->relay = DuplicateRelayChannelLocked();
        nextReceiver = std::move(receiver);
    }
    {
        std::lock_guard<std::mutex> guard(workerLock);
        // An object being destroyed starts no worker any more, not even
        // from a restart that was already under way.
        if (bFinalStop) throw std::runtime_error("search thread is being destroyed");
        ++nRunningWorkers;
    }
    try {
        boost::thread worker(&CSearchDeviceThread::SearchWorkThread, this);
        worker.detach();
    } catch (...) {
        WorkerEnded();
        std::lock_guard<std::mutex> guard(socketLock);
        nextReceiver.reset();
        throw;
    }
}

void CSearchDeviceThread::WorkerEnded() {
    std::lock_guard<std::mutex> guard(workerLock);
    --nRunningWorkers;
    workerEndedSignal.notify_all();
}

int CSearchDeviceThread::RunningWorkers() const {
    std::lock_guard<std::mutex> guard(workerLock);
    return nRunningWorkers;
}

bool CSearchDeviceThread::WaitForWorkersToEnd(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> guard(workerLock);
    return workerEndedSignal.wait_for(guard, timeout, [this] { return nRunningWorkers == 0; });
}

void CSearchDeviceThread::StopAndWaitForWorkers() {
    {
        std::lock_guard<std::mutex> guard(workerLock);
        bFinalStop = true;
    }
    // A restart that was already past its check may open the socket again;
    // shutting down once more wakes the worker it started.
    do {
        bExitSock = true;
        ShutdownAndCloseSocket();
    } while (!WaitForWorkersToEnd(std::chrono::milliseconds(100)));
}

void CSearchDeviceThread::OpenSocketLocked() {
    if (socket.is_open()) throw boost::system::system_error(boost::asio::error::already_open, "open");
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) throw boost::system::system_error(errno, boost::system::system_category(), "open");
    boost::system::error_code ec;
    socket.assign(udp::v4(), fd, ec);
    if (ec) {
        ::close(fd);
        throw boost::system::system_error(ec, "open");
    }
}

void CSearchDeviceThread::ShutdownAndCloseSocket() {
    if (!restartingWorker) ++nStopRequests;
    std::lock_guard<std::mutex> guard(socketLock);
    CloseRelayLocked();
    if (!socket.is_open()) return;
    boost::system::error_code ec;
    // An unconnected datagram socket reports "not connected" here, but the
    // shutdown still takes effect and wakes a receive blocked on it.
    socket.shutdown(udp::socket::shutdown_both, ec);
    socket.close(ec);
}

void CSearchDeviceThread::CloseSocketQuietly() {
    std::lock_guard<std::mutex> guard(socketLock);
    CloseRelayLocked();
    boost::system::error_code ec;
    socket.close(ec);
}

bool CSearchDeviceThread::IsSocketOpen() const {
    std::lock_guard<std::mutex> guard(socketLock);
    return socket.is_open() || HasRelayLocked();
}

unsigned short CSearchDeviceThread::GetBoundPort() const {
    std::lock_guard<std::mutex> guard(socketLock);
    // A relay is up only once it holds the thread's port.
    if (!socket.is_open()) return HasRelayLocked() ? static_cast<unsigned short>(nPort.load()) : 0;
    boost::system::error_code ec;
    const udp::endpoint local = socket.local_endpoint(ec);
    return ec ? 0 : local.port();
}

DeviceRecord CSearchDeviceThread::GetLastDevice() const {
    std::lock_guard<std::mutex> guard(lastDeviceLock);
    return lastDevice;
}

// Record equality looks at the texts only; a repeat must also be of the same
// kind, or a goodbye that follows an alive or an answer of the same device
// would be taken for a repeat and lost.
static bool IsRepeatOf(const DeviceRecord& record, const DeviceRecord& last) {
    return record == last && record.nType == last.nType;
}

bool CSearchDeviceThread::TakeIfNewDevice(const DeviceRecord& record) {
    std::lock_guard<std::mutex> guard(lastDeviceLock);
    if (IsRepeatOf(record, lastDevice)) return false;
    lastDevice = record;
    return true;
}

bool CSearchDeviceThread::TakeIfNewDeviceElseReset(const DeviceRecord& record) {
    std::lock_guard<std::mutex> guard(lastDeviceLock);
    if (IsRepeatOf(record, lastDevice)) {
        lastDevice = DeviceRecord();
        return false;
    }
    lastDevice = record;
    return true;
}

CSearchDeviceThread::StartError CSearchDeviceThread::GetStartError() const {
    std::lock_guard<std::mutex> guard(startErrorLock);
    return lastStartError;
}

void CSearchDeviceThread::NoteSocketStart(const std::exception* failure) {
    SocketStartEvent event;
    event.kind = GetSocketKind();
    event.localAddress = strIP;
    event.port = nPort.load();
    event.opened = failure == nullptr;
    if (failure) {
        event.error = failure->what();
        event.errorNumber = SystemErrorNumber(*failure);
    }
    {
        std::lock_guard<std::mutex> guard(startErrorLock);
        lastStartError = StartError{event.error, event.errorNumber};
    }
    if (pObserver) pObserver->OnSocketStart(event);
}

void CSearchDeviceThread::ReportSendToObserver(const std::string& to, std::int32_t toPort, bool probe,
                                               const std::exception* failure) {
    SearchSendEvent event;
    event.kind = GetSocketKind();
    event.fromPort = nPort.load();
    event.to = to;
    event.toPort = toPort;
    event.probe = probe;
    event.sent = failure == nullptr;
    if (failure) {
        event.error = failure->what();
        event.errorNumber = SystemErrorNumber(*failure);
    }
    pObserver->OnSearchSent(event);
}

void CSearchDeviceThread::ReportAnswerToObserver(AnswerProtocol protocol, const char* senderIp,
                                                 std::int32_t length, AnswerVerdict verdict,
                                                 AnswerReason reason, const DeviceRecord* record) {
    AnswerEvent event;
    event.protocol = protocol;
    event.localPort = nPort.load();
    event.from = senderIp ? senderIp : "";
    event.bytes = length > 0 ? static_cast<std::size_t>(length) : 0;
    event.verdict = verdict;
    event.reason = reason;
    if (record) {
        event.hasRecord = true;
        event.record = *record;
    }
    pObserver->OnAnswer(event);
}

void CSearchDeviceThread::ReportParsedAnswerToObserver(AnswerProtocol protocol, const char* senderIp,
                                                       std::int32_t length, bool isNew,
                                                       const DeviceRecord& record,
                                                       std::int32_t dispatchResult) {
    if (!isNew) {
        ReportAnswerToObserver(protocol, senderIp, length, AnswerVerdict::Repeat, AnswerReason::None,
                               &record);
        return;
    }
    const AnswerReason reason = DispatchedRecordReason(record, dispatchResult);
    ReportAnswerToObserver(protocol, senderIp, length,
                           reason == AnswerReason::None ? AnswerVerdict::Accepted : AnswerVerdict::Rejected,
                           reason, &record);
}

RecordSender CSearchDeviceThread::SenderOf(const char* senderIp) const {
    RecordSender sender;
    sender.address = senderIp ? std::string_view(senderIp) : std::string_view();
    const std::optional<std::uint32_t> address = ParseDottedQuad(sender.address);
    sender.onLink = address && CurrentLocalNetworks()->IsOnLink(*address, arrivalInterface);
    return sender;
}

bool CSearchDeviceThread::NamesThisComputer(const DeviceRecord& record) {
    const std::optional<std::uint32_t> address = ParseDottedQuad(DeviceRecord::View(record.szIP));
    return address && CurrentLocalNetworks()->Classify(*address).kind != LocalAddressKind::None;
}
