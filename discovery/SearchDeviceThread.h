#pragma once
// The base of every search thread: one UDP socket bound to one local port,
// and one detached worker blocked on it that hands every datagram to the
// object's parser and re-creates the socket when a receive fails.
// The derived classes decide how the socket is opened, what search goes out
// and how an answer is read.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "base/Bool.h"
#include "core/DeviceRecord.h"
#include "core/DeviceRegistry.h"
#include "discovery/SearchObserver.h"
#include "discovery/SearchProtocol.h"

class CSearchDeviceThread {
public:
    CSearchDeviceThread();
    // Stops the worker and waits for it to end, so that an object may be
    // destroyed safely; the engine itself never destroys its threads.
    virtual ~CSearchDeviceThread();

    CSearchDeviceThread(const CSearchDeviceThread&) = delete;
    CSearchDeviceThread& operator=(const CSearchDeviceThread&) = delete;

    // The one start of every search thread: opens the socket, lets the class
    // configure it (ConfigureSocketLocked), binds it (GetBindEndpoint,
    // HandleBindError) and starts the worker, logging the steps as the class's StartPlan says. Failures are
    // caught and logged, the socket then stays closed; a class whose plan
    // says so then moves to the next port when the retry flag is set.
    virtual void InitSearchThread();
    // Stores the local address (null: any), port and retry flag, logs, and
    // calls InitSearchThread. The one way the manager starts a thread.
    virtual void InitSearchThreadValue(const char* ip, std::int32_t port, BOOL retryOnError);
    // Stops the worker: a receive blocked in it returns at once and the
    // worker ends without a restart. Safe from any thread, also twice.
    virtual void ExitSearchThread();
    // Sends this thread's search message; never throws. Returns 0.
    virtual std::int32_t SendSearchCommand(const SearchPacket* packet);
    // After it the next accepted answer counts as new.
    virtual void ResetLastDevice();
    // The worker's body.
    virtual std::int32_t SearchWorkThread();
    // One received datagram (zero-terminated after `length` bytes) and the
    // sender's dotted address. Called on the worker only.
    virtual void HandleReceiveInfo(const char* data, std::int32_t length, const char* senderIp);
    // Sends this thread's search message by unicast to `address` (dotted
    // text) on the devices' port, from the same socket; never throws. The
    // base sends nothing. Returns 0.
    virtual std::int32_t SendProbeCommand(const SearchPacket* packet, const char* address);
    // Which search this thread serves.
    virtual SearchSocketKind GetSocketKind() const { return SearchSocketKind::PerInterface; }

    // Reports go to `observer` from now on (null: none). Set it before the
    // thread is started; the observer must outlive the thread's workers.
    void SetSearchObserver(SearchObserver* observer) { pObserver = observer; }

    // Why the socket's last start failed: the error's text and system error
    // number (0 when unknown); an empty text when the last start succeeded
    // or none was made.
    struct StartError {
        std::string text;
        int errorNumber = 0;
    };
    StartError GetStartError() const;

    // Observers, for the manager, the tests and the diagnostics.
    const std::string& GetIP() const { return strIP; }
    std::int32_t GetPort() const { return nPort.load(); }
    std::int32_t GetTestCount() const { return testCount.load(); }
    bool IsExitRequested() const { return bExitSock.load(); }
    bool IsSocketOpen() const;
    // The local port the socket is bound to, 0 when it is closed.
    unsigned short GetBoundPort() const;
    DeviceRecord GetLastDevice() const;
    // Number of workers of this object that have not ended yet (0 or 1,
    // briefly 2 while a restarting worker hands over to its successor).
    int RunningWorkers() const;
    // Waits until no worker of this object runs; false on time-out.
    bool WaitForWorkersToEnd(std::chrono::milliseconds timeout) const;

protected:
    // How a class's start is logged and what it does on failure.
    struct StartPlan {
        // The function name the step markers carry; null: the start writes
        // one opening line and marks no steps.
        const char* markerName = nullptr;
        // Whether ConfigureSocketLocked has a step of its own between the open and
        // the bind (and so a marker before and after it).
        bool configures = false;
        // Whether a marker follows the start of the worker.
        bool marksStartedWorker = true;
        // Whether a failed start moves to the next port when bRetryOnError
        // is set.
        bool retriesOnNextPort = false;
    };
    virtual StartPlan GetStartPlan() const;
    // The start's step between open and bind, called with socketLock held.
    // Returns the group joins to report to the observer, which the start
    // does once the lock is released. Throws what the socket options throw.
    virtual std::vector<GroupJoinEvent> ConfigureSocketLocked() { return {}; }
    // Where the socket is bound: any address and nPort.
    virtual boost::asio::ip::udp::endpoint GetBindEndpoint() const;
    // Called without socketLock when the bind failed with `bindError`;
    // throws it, or makes the socket bound some other way.
    virtual void HandleBindError(const boost::system::error_code& bindError);

    // Shared by the start-error path: moves to the next port, at most
    // kMaxPortRetries times over the object's life.
    void RetryInitSearchThread();
    // Starts one detached worker on SearchWorkThread, with the duplicate of
    // the socket it receives on. Throws what the duplicate and the thread
    // start throw.
    void StartWorker();
    // Opens the socket for IPv4 UDP, closed on exec so that programs the
    // application starts do not keep the search ports bound. Call with
    // socketLock held. Throws boost::system::system_error.
    void OpenSocketLocked();
    // Closes the socket after shutting it down, so that a receive blocked on
    // it in the worker returns at once. Never throws.
    void ShutdownAndCloseSocket();
    void CloseSocketQuietly();
    // For destructors: stops the worker for good (no restart) and waits for
    // it to end. Every derived destructor calls it first, so that the worker
    // never runs on a half-destroyed object; later calls do nothing.
    void StopAndWaitForWorkers();

    // The last-device rules of the two parsers, each one atomic with
    // respect to ResetLastDevice. A repeat is a record with the same texts
    // and the same type as lastDevice.
    // True when `record` is no repeat; lastDevice then becomes it.
    bool TakeIfNewDevice(const DeviceRecord& record);
    // Like TakeIfNewDevice, but a repeat resets lastDevice (so a run of
    // identical messages is reported every second time).
    bool TakeIfNewDeviceElseReset(const DeviceRecord& record);

    // The end of every start: `failure` is what made it fail, null when the
    // socket is bound and the worker runs. Keeps the failure for
    // GetStartError and reports the start to the observer.
    void NoteSocketStart(const std::exception* failure);
    // The observer's reports; each costs one test when there is no observer.
    void ReportSend(const std::string& to, std::int32_t toPort, bool probe, const std::exception* failure) {
        if (pObserver) ReportSendToObserver(to, toPort, probe, failure);
    }
    void ReportAnswer(AnswerProtocol protocol, const char* senderIp, std::int32_t length,
                      AnswerVerdict verdict, AnswerReason reason, const DeviceRecord* record) {
        if (pObserver) ReportAnswerToObserver(protocol, senderIp, length, verdict, reason, record);
    }
    // An answer the parser accepted: a repeat, or what the device list will
    // make of it.
    // `dispatchResult` is what the device list made of a new one.
    void ReportParsedAnswer(AnswerProtocol protocol, const char* senderIp, std::int32_t length, bool isNew,
                            const DeviceRecord& record, std::int32_t dispatchResult) {
        if (pObserver)
            ReportParsedAnswerToObserver(protocol, senderIp, length, isNew, record, dispatchResult);
    }
    // The sender of the datagram being handled, for the device list: its
    // address, and whether it is on a network of the interface the datagram
    // came in on (any local network when that is not known). Keeps a view of
    // `senderIp`.
    RecordSender SenderOf(const char* senderIp) const;
    // Whether the record's address is this computer's own, or the network or
    // broadcast address of one of its local networks (from the current
    // local networks).
    static bool NamesThisComputer(const DeviceRecord& record);

    DeviceRecord lastDevice;
    mutable std::mutex lastDeviceLock;

    boost::asio::io_context ioService;
    boost::asio::ip::udp::socket socket;
    // Guards the socket object: open, options, bind, send and close come
    // from the user-interface thread and from a restarting worker.
    mutable std::mutex socketLock;

    std::string strIP;
    std::atomic<std::int32_t> nPort{SearchProtocol::kInterfacePortBase};
    std::atomic<std::int32_t> testCount{0};
    std::atomic<bool> bExitSock{false};
    std::atomic<bool> bRetartSock{false};
    bool bRetryOnError = false;
    // Written before the thread starts, read by its workers.
    SearchObserver* pObserver = nullptr;

private:
    // Marks one step of a start in the log with `line`, the source line of
    // the step, so that a log shows how far a failed start got; nothing when
    // the plan marks no steps.
    void MarkStartStep(const StartPlan& plan, int line) const;
    // The receiving side of the next worker, made by StartWorker and taken
    // by the worker; guarded by socketLock.
    struct WorkerReceiver;
    std::unique_ptr<WorkerReceiver> nextReceiver;

    void ReportSendToObserver(const std::string& to, std::int32_t toPort, bool probe,
                              const std::exception* failure);
    void ReportAnswerToObserver(AnswerProtocol protocol, const char* senderIp, std::int32_t length,
                                AnswerVerdict verdict, AnswerReason reason, const DeviceRecord* record);
    void ReportParsedAnswerToObserver(AnswerProtocol protocol, const char* senderIp, std::int32_t length,
                                      bool isNew, const DeviceRecord& record, std::int32_t dispatchResult);
    mutable std::mutex startErrorLock;
    StartError lastStartError;
    void WorkerEnded();
    // Set only by the destructor: no restart may begin any more.
    std::atomic<bool> bFinalStop{false};
    // Counts the stops (socket shutdowns) that did not come from a worker's
    // own restart, so that a worker can tell a stop crossed its restart.
    std::atomic<unsigned> nStopRequests{0};
    mutable std::mutex workerLock;
    mutable std::condition_variable workerEndedSignal;
    int nRunningWorkers = 0;
};
