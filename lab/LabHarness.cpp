/*
 * Supports network lab tests. It reads the lab's description from LAB_* environment variables and
 * refuses to run outside the lab's computer namespace. It starts programs inside device namespaces
 * through `ip netns exec`, with readiness files, piped stdout and scratch files. It also provides
 * UDP sockets and reads /proc for threads, descriptors, bound ports and multicast memberships.
 * Process owns one child: it reaps it on the first poll that sees it end, and the destructor kills
 * and reaps any child not yet reaped.
 */
#include "lab/LabHarness.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Passed to posix_spawnp, so every child gets this process's environment.
extern char** environ;

namespace lab {

namespace {

// An unset variable and an empty one both give empty text.
std::string Env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// A missing LAB_DEVICE_COUNT gives atoi of empty text, which is 0, so the lab has no devices. A
// count of 2 reads LAB_DEVICE_1_* and LAB_DEVICE_2_*, numbered from 1.
Lab ReadLab() {
    Lab lab;
    lab.computerNs = Env("LAB_COMPUTER_NS");
    if (lab.computerNs.empty())
        throw std::runtime_error(
            "this is a network lab test: it runs only inside a lab made by lab/netlab.sh "
            "(run it with ctest -L lab, as root)");
    lab.id = Env("LAB_ID");
    lab.dir = Env("LAB_DIR");
    lab.computerIp = Env("LAB_COMPUTER_IP");
    lab.computerIp2 = Env("LAB_COMPUTER_IP2");
    const int count = std::atoi(Env("LAB_DEVICE_COUNT").c_str());
    for (int i = 1; i <= count; ++i) {
        const std::string p = "LAB_DEVICE_" + std::to_string(i) + "_";
        LabDevice d;
        d.number = i;
        d.ns = Env(p + "NS");
        d.ip = Env(p + "IP");
        d.ips = Split(Env(p + "IPS"));
        d.net = std::atoi(Env(p + "NET").c_str());
        lab.devices.push_back(d);
    }
    // The engine must never run on the host's own network: insist on being
    // inside the lab's computer namespace.
    struct stat self {
    }, computer{};
    // Two references to the same network namespace have the same inode. If either stat fails or
    // the inodes differ, the test is refused.
    if (stat("/proc/self/ns/net", &self) != 0 ||
        stat(("/run/netns/" + lab.computerNs).c_str(), &computer) != 0 || self.st_ino != computer.st_ino)
        throw std::runtime_error("this lab test must run inside the lab's computer namespace " +
                                 lab.computerNs + " (netlab.sh --in-computer)");
    return lab;
}

}  // namespace

// Read on first use only. If ReadLab throws, the static is not initialised, so the next call reads
// the environment again.
const Lab& CurrentLab() {
    static const Lab lab = ReadLab();
    return lab;
}

// The environment variable overrides the build default. With dir "/build" and name "scoutrel", the
// result is "/build/bin/scoutrel".
std::string BinaryPath(const std::string& name) {
    std::string dir = Env("SCOUTREL_BINARY_DIR");
#ifdef SCOUTREL_BINARY_DIR_DEFAULT
    if (dir.empty()) dir = SCOUTREL_BINARY_DIR_DEFAULT;
#endif
    return dir + "/bin/" + name;
}

PublicFolder::PublicFolder() {
    std::string pattern = "/tmp/scoutrel-lab-public-XXXXXX";
    // mkdtemp replaces the X's in place and creates the folder with owner-only access.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    namespace fs = std::filesystem;
    // Opens the folder to mode 0755, so programs running as other users can read and enter it.
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

PublicFolder::~PublicFolder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchPath(const std::string& stem) {
    static std::atomic<int> counter{0};
    const std::string dir = CurrentLab().dir.empty() ? std::string("/tmp") : CurrentLab().dir;
    // The pid and an atomic counter make names unique across processes and threads: the third call
    // from pid 4242 with stem "raw" gives "<dir>/raw-4242-3".
    return dir + "/" + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

std::string ReadFile(const std::string& path) {
    // A missing file gives an empty string, so readers can poll a file before it exists.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Creates the file or truncates it first.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
    // The condition is tested before each deadline check, so it is tested at least once even with
    // a zero timeout, and once more after the last sleep.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(step);
    }
}

// ---- Process ---------------------------------------------------------------

Process Process::Start(const std::vector<std::string>& argv, const std::string& stdoutPath,
                       const std::string& stderrPath, bool pipeStdout, bool closeInherited) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (pipeStdout) {
        // Both pipe ends close on exec. The child's stdout is a dup2 copy, which does not keep
        // that flag, so only stdout stays open in the child.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    } else if (!stdoutPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Closes every other inherited descriptor from 3 upwards in the child.
    if (closeInherited) posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Children start with the default dispositions whatever this process
    // inherited (a shell leaves SIGINT ignored for background commands).
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    // An empty mask, so the child blocks no signal this process may have blocked.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    // posix_spawnp takes non-const pointers. The strings in argv outlive the call, and the list
    // ends with the null the call requires.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Process p;
    // posix_spawnp looks args[0] up on PATH and returns an error number instead of setting errno.
    const int rc = posix_spawnp(&p.pid_, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent drops its write end, so reads see end of file once the child and its descendants
    // close stdout.
    if (pipeStdout) close(pipeFds[1]);
    if (rc != 0) {
        if (pipeStdout) close(pipeFds[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    // Stays -1 when stdout is not piped, which makes ReadLine return nothing at once.
    p.stdoutFd_ = pipeFds[0];
    return p;
}

Process::Process(Process&& other) noexcept {
    *this = std::move(other);
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // Releases this object's own child first (killing and reaping it if it still runs), then
        // takes over the other's and empties the other so its destructor does nothing.
        this->~Process();
        pid_ = other.pid_;
        status_ = other.status_;
        maxRssKb_ = other.maxRssKb_;
        cpuSeconds_ = other.cpuSeconds_;
        stdoutFd_ = other.stdoutFd_;
        pending_ = std::move(other.pending_);
        other.pid_ = -1;
        other.stdoutFd_ = -1;
    }
    return *this;
}

Process::~Process() {
    // A negative status means the child has not been reaped, so it is killed and waited for to
    // avoid leaving a zombie.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (stdoutFd_ >= 0) close(stdoutFd_);
    pid_ = -1;
    stdoutFd_ = -1;
}

bool Process::Running() {
    if (pid_ <= 0 || status_ >= 0) return false;
    int status = 0;
    rusage usage{};
    // WNOHANG polls without blocking. On the first poll that sees the child end, it is reaped and
    // its usage collected.
    const pid_t r = wait4(pid_, &status, WNOHANG, &usage);
    if (r == pid_) {
        // A normal exit keeps its code, and a signal becomes 128 plus its number, so SIGKILL (9)
        // gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        maxRssKb_ = usage.ru_maxrss;
        // User and system time are added: 1 s 500000 µs plus 0 s 700000 µs gives 1 + 1.2 = 2.2
        // seconds.
        cpuSeconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        return false;
    }
    return true;
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    // Polls every 5 ms until the child is reaped or the timeout passes.
    WaitUntil([&] { return !Running(); }, timeout, 5ms);
    if (status_ >= 0) return status_;
    return std::nullopt;
}

void Process::Signal(int signal) {
    if (Running()) kill(pid_, signal);
}

std::optional<int> Process::Stop(int signal, std::chrono::milliseconds timeout) {
    Signal(signal);
    std::optional<int> status = Wait(timeout);
    // When the signal did not end the child in time, it is killed and waited for up to 2 s, but
    // the result stays empty because the first wait failed.
    if (!status && Running()) {
        kill(pid_, SIGKILL);
        Wait(2s);
    }
    return status;
}

std::optional<std::string> Process::ReadLine(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Complete lines already buffered are returned first, without their newline.
        const std::size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        if (stdoutFd_ < 0) return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return std::nullopt;
        pollfd p{stdoutFd_, POLLIN, 0};
        // A poll timeout or error goes back to the top, where the deadline check ends the loop.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
        // At end of file or a read error, the descriptor is closed and any unterminated remainder
        // is returned once. Later calls return nothing.
        if (n <= 0) {
            close(stdoutFd_);
            stdoutFd_ = -1;
            if (pending_.empty()) return std::nullopt;
            std::string rest = std::move(pending_);
            pending_.clear();
            return rest;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string Process::ReadAll(std::chrono::milliseconds timeout) {
    std::string all;
    const auto end = std::chrono::steady_clock::now() + timeout;
    // All lines share one deadline, and every line, including an unterminated last one, gets a
    // newline appended.
    while (auto line = ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(
               end - std::chrono::steady_clock::now()))) {
        all += *line + "\n";
    }
    return all;
}

Process StartInNamespace(const std::string& ns, std::vector<std::string> argv, const std::string& stdoutPath,
                         const std::string& stderrPath, bool pipeStdout) {
    // For example, argv {"prog", "-v"} and namespace "dev1" become "ip netns exec dev1 prog -v".
    argv.insert(argv.begin(), {"ip", "netns", "exec", ns});
    return Process::Start(argv, stdoutPath, stderrPath, pipeStdout);
}

// ---- Simulator, one-shot sender, capture -------------------------------------

std::string Simulator::Log() const {
    return ReadFile(logPath);
}

Simulator StartSimulator(const LabDevice& device, std::vector<std::string> args) {
    Simulator sim;
    const std::string ready = ScratchPath("devsim-ready");
    sim.logPath = ScratchPath("devsim-log");
    // The simulator creates the ready file once it is listening, and its stderr goes to the log.
    args.insert(args.begin(), {BinaryPath("scoutrel-devsim"), "--ready-file", ready, "--verbose"});
    sim.process = StartInNamespace(device.ns, args, {}, sim.logPath);
    struct stat st {};
    // A second stat tells readiness apart from the simulator exiting, and the log is added to the
    // error so the cause shows.
    if (!WaitUntil([&] { return stat(ready.c_str(), &st) == 0 || !sim.process.Running(); }, 5s) ||
        stat(ready.c_str(), &st) != 0)
        throw std::runtime_error("the device simulator did not start: " + sim.Log());
    return sim;
}

bool SendFromDevice(const LabDevice& device, const std::string& bytes, const std::string& to, int fromPort) {
    const std::string file = ScratchPath("raw");
    WriteFile(file, bytes);
    std::vector<std::string> args = {BinaryPath("scoutrel-devsim"), "--send-raw", file, "--to", to};
    // A fromPort of 0 adds no option.
    if (fromPort) args.insert(args.end(), {"--from-port", std::to_string(fromPort)});
    Process p = StartInNamespace(device.ns, args);
    const std::optional<int> status = p.Wait(5s);
    // True only when the sender exits with status 0 within 5 seconds.
    return status && *status == 0;
}

namespace {

std::string FromHex(const std::string& hex) {
    std::string out;
    // "-" stands for an empty payload. Digits are taken in pairs, so "4a0" gives one byte 0x4a. A
    // non-hex pair makes std::stoi throw.
    if (hex == "-") return out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::vector<Datagram> ParseCapture(const std::string& text) {
    std::vector<Datagram> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Datagram d;
        std::size_t length = 0;
        std::string hex;
        // Each line needs source, source port, destination, length and hex payload. A line with
        // fewer fields is skipped.
        if (!(fields >> d.from >> d.fromPort >> d.to >> length >> hex)) continue;
        d.bytes = FromHex(hex);
        out.push_back(d);
    }
    return out;
}

}  // namespace

Capture::Capture(const LabDevice& device, int port, const std::string& group, double seconds) {
    outPath_ = ScratchPath("capture");
    const std::string ready = ScratchPath("capture-ready");
    std::vector<std::string> args = {
        BinaryPath("lab_listen"), "--port", std::to_string(port), "--timeout", std::to_string(seconds),
        "--ready-file",           ready};
    if (!group.empty()) args.insert(args.end(), {"--group", group});
    // lab_listen writes its capture lines to stdout, which goes to outPath_.
    process_ = StartInNamespace(device.ns, args, outPath_);
    struct stat st {};
    if (!WaitUntil([&] { return stat(ready.c_str(), &st) == 0 || !process_.Running(); }, 5s) ||
        stat(ready.c_str(), &st) != 0)
        throw std::runtime_error("the capture tool did not start on port " + std::to_string(port));
}

std::vector<Datagram> Capture::Finish() {
    // Lets the listener end within 2 seconds, or kills it, before the whole file is parsed.
    process_.Stop(SIGTERM, 2s);
    return ParseCapture(ReadFile(outPath_));
}

std::vector<Datagram> Capture::Peek() const {
    // Parses whatever has been written so far and leaves the listener running.
    return ParseCapture(ReadFile(outPath_));
}

// ---- UdpSocket -------------------------------------------------------------

UdpSocket::UdpSocket(const std::string& address, int port, bool reuse) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    const int one = 1;
    if (reuse) setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Broadcast is always enabled, so the socket can send to broadcast addresses.
    setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    // Empty text binds to every local address. Port 0 lets the kernel choose a port, which
    // LocalPort reports.
    if (address.empty())
        a.sin_addr.s_addr = htonl(INADDR_ANY);
    else
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // errno is saved before close, which could change it.
        const std::string error = std::strerror(errno);
        close(fd_);
        fd_ = -1;
        throw std::runtime_error("bind " + address + ":" + std::to_string(port) + ": " + error);
    }
}

UdpSocket::~UdpSocket() {
    if (fd_ >= 0) close(fd_);
}

void UdpSocket::JoinGroup(const std::string& group) {
    ip_mreq join{};
    // The zeroed interface field lets the kernel choose the interface for the membership.
    inet_pton(AF_INET, group.c_str(), &join.imr_multiaddr);
    if (setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) != 0)
        throw std::runtime_error("join " + group + " failed");
}

void UdpSocket::SendTo(const std::string& bytes, const std::string& address, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0)
        throw std::runtime_error("send to " + address + " failed: " + std::strerror(errno));
}

std::optional<Datagram> UdpSocket::Receive(std::chrono::milliseconds timeout) {
    pollfd p{fd_, POLLIN, 0};
    // On a timeout or poll error, nothing is returned. A negative timeout makes poll wait without
    // limit.
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    // 65536 bytes holds the largest UDP payload, so no datagram is cut short.
    char buffer[65536];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) return std::nullopt;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    // The destination is left empty, because recvfrom reports only the sender.
    return Datagram{text, ntohs(from.sin_port), "", std::string(buffer, static_cast<std::size_t>(n))};
}

int UdpSocket::LocalPort() const {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

ProgramRun RunScoutrel(std::vector<std::string> args, const std::vector<std::string>& prefix,
                       std::chrono::milliseconds timeout) {
    args.insert(args.begin(), BinaryPath("scoutrel"));
    // The prefix goes before the binary: with prefix {"ip", "netns", "exec", "dev1"}, the command
    // becomes "ip netns exec dev1 <dir>/bin/scoutrel args".
    args.insert(args.begin(), prefix.begin(), prefix.end());
    const std::string err = ScratchPath("stderr");
    Process p = Process::Start(args, {}, err, true);
    ProgramRun run;
    // Stdout is read to end of file or the timeout before waiting. The peak memory is known only
    // after Wait has reaped the child.
    run.out = p.ReadAll(timeout);
    run.status = p.Wait(5s);
    run.maxRssKb = p.MaxRssKb();
    run.err = ReadFile(err);
    return run;
}

int ThreadCount() {
    int n = 0;
    // Every entry except "." and ".." is one thread of this process.
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

int DescriptorCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    // Also excludes "." and "..".
    return n - 1;  // the listing's own
}

bool RunIp(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    Process p = Process::Start(argv);
    // True only when ip exits with status 0 within 10 seconds.
    const std::optional<int> status = p.Wait(10s);
    return status && *status == 0;
}

namespace {

// An IPv4 address as /proc/net shows it: the 32 bits in memory order, in
// hexadecimal capitals.
std::string ProcNetHex(const std::string& address) {
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1) return {};
    char text[9];
    std::snprintf(text, sizeof text, "%08X", a.s_addr);
    return text;
}

}  // namespace

std::vector<int> UdpPortsBoundTo(const std::string& address) {
    const std::string hex = ProcNetHex(address);
    std::vector<int> ports;
    std::istringstream table(ReadFile("/proc/net/udp"));
    std::string line;
    std::getline(table, line);  // the titles
    while (std::getline(table, line)) {
        // "  sl  local_address rem_address ...": "12: C6120001:05FA 00000000:0000 ..."
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        const std::size_t colon = local.find(':');
        if (colon == std::string::npos || local.substr(0, colon) != hex) continue;
        // The port after the colon is hexadecimal, so "05FA" gives 1530.
        ports.push_back(static_cast<int>(std::stoul(local.substr(colon + 1), nullptr, 16)));
    }
    return ports;
}

std::set<std::string> GroupMemberLinks(const std::string& group) {
    const std::string hex = ProcNetHex(group);
    std::set<std::string> links;
    std::istringstream table(ReadFile("/proc/net/igmp"));
    std::string line, link;
    std::getline(table, line);  // the titles
    while (std::getline(table, line)) {
        // A link's line ("2\tpc0       :     3      V3") and below it one
        // indented line per group ("\t\t\t\tFAFF8FEF     1 0:00000000\t\t0").
        std::istringstream fields(line);
        if (line.empty()) continue;
        if (line[0] != '\t') {
            std::string index;
            fields >> index >> link;
            // The link name is kept from the last unindented line and applies to the group lines
            // below it.
            if (!link.empty() && link.back() == ':') link.pop_back();
            continue;
        }
        std::string groupHex;
        fields >> groupHex;
        // Every link with a group line equal to the address is added, and the set removes
        // duplicates.
        if (groupHex == hex) links.insert(link);
    }
    return links;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        // The high half of each byte, then the low half, then a space: "\x01\xff" gives "01 ff ",
        // with a trailing space.
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

}  // namespace lab
