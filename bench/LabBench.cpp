// bench_lab: figures of the search engine on the lab's network, printed as
// text (not a test). Run it through bench/lab-bench.sh, which builds a lab
// (one device namespace with one address, one with 200) and starts this
// program inside the computer's namespace.
//
//  1. Latency: time from SearchDevices() until the device is in the
//     registry's Snapshot, for each protocol, over repeated searches.
//  2. Burst: 200 simulated devices answer one search at the same instant;
//     how many reach the registry, and where the others were lost (the UDP
//     counters of the computer's namespace and the sockets' drop counts).
//  3. Flood: `scoutrel --list --wait 4` while one sender answers every
//     search for 3,000 devices with different LOCATION hosts, and a real
//     device answers a second later: wall time, rows, and whether the real
//     device is listed.
//  4. Forged senders: `scoutrel --list` under 60,000 made-up devices, each
//     from a forged off-link sender of its own, 20,000 a second, then the
//     same with 200,000 goodbyes after them; `scoutrel --diagnose --json`
//     under 300,000 forged answers: rows, largest resident set, processor
//     time, output size, and whether the real device is listed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/DeviceRegistry.h"
#include "discovery/SearchManager.h"
#include "lab/LabHarness.h"

namespace {

using namespace lab;
using Clock = std::chrono::steady_clock;

// "Udp:" counters of /proc/net/snmp, by name.
std::map<std::string, long long> UdpCounters() {
    std::ifstream in("/proc/net/snmp");
    std::vector<std::string> names, values;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Udp: ", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        std::vector<std::string>& into = names.empty() ? names : values;
        for (std::string f; fields >> f;) into.push_back(f);
    }
    std::map<std::string, long long> out;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) out[names[i]] = std::stoll(values[i]);
    return out;
}

// Drop counts of the UDP sockets bound to the given local ports
// (/proc/net/udp, last column), summed per port.
std::map<int, long long> SocketDrops(const std::vector<int>& ports) {
    std::map<int, long long> out;
    std::ifstream in("/proc/net/udp");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string sl, local, remote, st, queues, tr, retr, uid, timeout, inode, ref, pointer;
        long long drops = 0;
        if (!(f >> sl >> local >> remote >> st >> queues >> tr >> retr >> uid >> timeout >> inode >> ref >>
              pointer >> drops))
            continue;
        const int port = std::stoi(local.substr(local.find(':') + 1), nullptr, 16);
        if (std::find(ports.begin(), ports.end(), port) != ports.end()) out[port] += drops;
    }
    return out;
}

long long ReadNumber(const std::string& path) {
    std::ifstream in(path);
    long long v = -1;
    in >> v;
    return v;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Latency(const LabDevice& device, const char* protocol, int rounds) {
    Simulator sim = StartSimulator(device, {"--only", protocol, "--no-alive", "--no-byebye"});
    DeviceRegistry& registry = DeviceRegistry::Instance();
    std::vector<double> times;
    int missed = 0;
    for (int i = 0; i < rounds; ++i) {
        registry.Clear();
        const auto start = Clock::now();
        SearchDevices();
        bool found = false;
        while (Clock::now() - start < std::chrono::seconds(2)) {
            if (!registry.Snapshot().empty()) {
                found = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (found)
            times.push_back(Ms(Clock::now() - start));
        else
            ++missed;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let late duplicates settle
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) {
        return times.empty() ? 0.0 : times[static_cast<std::size_t>(q * (times.size() - 1))];
    };
    std::printf("  %-9s  rounds %3d  found %3zu  min %7.3f  median %7.3f  p90 %7.3f  max %7.3f ms\n",
                protocol, rounds, times.size(), times.empty() ? 0.0 : times.front(), at(0.5), at(0.9),
                times.empty() ? 0.0 : times.back());
    if (missed) std::printf("  %-9s  %d searches found nothing within 2 s\n", "", missed);
    sim.Stop();
}

// One `scoutrel --list --wait 4` run: wall time, rows of the table, and
// whether the address appears in it.
void ListRun(const char* label, const std::string& realAddress) {
    const std::string out = ScratchPath("list-out");
    const auto start = Clock::now();
    Process p = Process::Start({BinaryPath("scoutrel"), "--list", "--wait", "4"}, out, "/dev/null");
    const std::optional<int> status = p.Wait(std::chrono::seconds(120));
    const double took = Ms(Clock::now() - start);
    const std::string table = ReadFile(out);
    const long rows = std::max(0L, static_cast<long>(std::count(table.begin(), table.end(), '\n')) - 1);
    std::printf("  %-30s exit %d  wall %8.1f ms  rows %5ld  real device %s\n", label, status ? *status : -1,
                took, rows, table.find(realAddress) != std::string::npos ? "listed" : "MISSING");
    std::fflush(stdout);
}

void Flood(const LabDevice& flooder, const LabDevice& real, int runs) {
    Simulator device = StartSimulator(real, {"--no-alive", "--no-byebye", "--delay", "1000"});
    for (int i = 0; i < runs; ++i) ListRun("no flood", real.ip);
    Simulator flood = StartSimulator(flooder, {"--one-sender", "--count", "3000", "--location-from",
                                               "198.18.100.1", "--no-alive", "--no-byebye"});
    for (int i = 0; i < runs; ++i) ListRun("3,000 devices from one sender", real.ip);
    flood.Stop();
    device.Stop();
}

// Sends a flood from forged senders in `device`'s namespace and waits for it.
void Forge(const LabDevice& device, const std::string& kind, int count, int rounds, int rate) {
    const Lab& lab = CurrentLab();
    Process p = StartInNamespace(
        device.ns,
        {BinaryPath("scoutrel-devsim"), "--forge", kind, "--forge-from", "198.19.0.1", "--forge-count",
         std::to_string(count), "--forge-rounds", std::to_string(rounds), "--forge-rate",
         std::to_string(rate), "--to", lab.computerIp + (kind == "broadcast" ? ":67" : ":1900")},
        {}, "/dev/null");
    p.Wait(std::chrono::seconds(120));
}

// One run of the program with `args` while `flood` runs; the real device
// answers its search `delayMs` later.
void ForgedRun(const char* label, std::vector<std::string> args, const LabDevice& real, int delayMs,
               const std::function<void()>& flood) {
    Simulator device = StartSimulator(
        real, {"--only", "broadcast", "--no-alive", "--no-byebye", "--delay", std::to_string(delayMs)});
    const std::string out = ScratchPath("forged-out");
    args.insert(args.begin(), BinaryPath("scoutrel"));
    Process p = Process::Start(args, out, "/dev/null");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    flood();
    const std::optional<int> status = p.Wait(std::chrono::seconds(120));
    const std::string text = ReadFile(out);
    const long rows = std::max(0L, static_cast<long>(std::count(text.begin(), text.end(), '\n')) - 1);
    std::printf(
        "  %-44s exit %d  rows %6ld  max RSS %7.1f MB  CPU %6.2f s  output %9zu bytes  real device %s\n",
        label, status ? *status : -1, rows, p.MaxRssKb() / 1024.0, p.CpuSeconds(), text.size(),
        text.find(real.ip) != std::string::npos ? "listed" : "MISSING");
    std::fflush(stdout);
    device.Stop();
}

void ForgedSenders(const LabDevice& flooder, const LabDevice& real) {
    ForgedRun("--list, 60,000 forged senders", {"--list", "--wait", "6"}, real, 4000,
              [&] { Forge(flooder, "broadcast", 60000, 1, 20000); });
    ForgedRun("--list, the same and 200,000 goodbyes", {"--list", "--wait", "16"}, real, 13000, [&] {
        Forge(flooder, "broadcast", 60000, 1, 20000);
        Forge(flooder, "byebye", 20000, 10, 20000);
    });
    ForgedRun("--diagnose --json, 300,000 forged answers", {"--diagnose", "--json", "--wait", "8"}, real,
              6500, [&] { Forge(flooder, "broadcast", 60000, 5, 50000); });
}

void Burst(const LabDevice& device, const char* protocol, int spreadMs) {
    const int count = static_cast<int>(device.ips.size());
    std::vector<std::string> args = {"--count",  std::to_string(count),   "--no-alive", "--no-byebye",
                                     "--spread", std::to_string(spreadMs)};
    if (std::string(protocol) != "both") args.insert(args.end(), {"--only", protocol});
    Simulator sim = StartSimulator(device, args);
    DeviceRegistry& registry = DeviceRegistry::Instance();
    registry.Clear();
    const auto udpBefore = UdpCounters();
    const auto dropsBefore = SocketDrops({67, 1900, 1530});
    const auto start = Clock::now();
    SearchDevices();
    // Wait until the registry stops growing (or 4 s).
    std::size_t last = 0;
    auto lastChange = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(4)) {
        const std::size_t n = registry.Snapshot().size();
        if (n != last) last = n, lastChange = Clock::now();
        if (n == static_cast<std::size_t>(count) ||
            Clock::now() - lastChange > std::chrono::milliseconds(500))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double took = Ms(lastChange - start);
    // The counters once the duplicates (the same device through the other
    // threads) are in too.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto udpAfter = UdpCounters();
    const auto dropsAfter = SocketDrops({67, 1900, 1530});
    auto delta = [&](const char* name) { return udpAfter.at(name) - udpBefore.at(name); };
    std::printf(
        "  %-9s spread %4d ms: %3zu of %d devices in the registry (last after %.1f ms); "
        "datagrams received %lld, receive-buffer drops %lld (port 67: %lld, 1900: %lld, 1530: %lld)\n",
        protocol, spreadMs, last, count, took, delta("InDatagrams"), delta("RcvbufErrors"),
        dropsAfter.count(67) ? dropsAfter.at(67) - (dropsBefore.count(67) ? dropsBefore.at(67) : 0) : 0,
        dropsAfter.count(1900) ? dropsAfter.at(1900) - (dropsBefore.count(1900) ? dropsBefore.at(1900) : 0)
                               : 0,
        dropsAfter.count(1530) ? dropsAfter.at(1530) - (dropsBefore.count(1530) ? dropsBefore.at(1530) : 0)
                               : 0);
    std::fflush(stdout);
    sim.Stop();
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    try {
        const Lab& lab = CurrentLab();
        if (lab.devices.size() < 2) {
            std::fputs("bench_lab: needs a lab with two device namespaces (run bench/lab-bench.sh)\n",
                       stderr);
            return 1;
        }
        // The command line first, while this process holds no search port.
        std::printf("scoutrel --list --wait 4 (the real device answers 1 s after each search):\n");
        Flood(lab.Device(2), lab.Device(1), 3);
        std::printf(
            "\nForged off-link senders (the real device answers after the flood; rows of --list, "
            "lines of --diagnose):\n");
        ForgedSenders(lab.Device(2), lab.Device(1));

        StartSearchEngine(DeviceRegistry::Instance());
        std::printf("\nSearch to Snapshot, one device (%d searches per protocol):\n", rounds);
        Latency(lab.Device(1), "broadcast", rounds);
        Latency(lab.Device(1), "ssdp", rounds);

        const LabDevice& many = lab.Device(2);
        std::printf(
            "\nBurst: %zu simulated devices answering one search (net.core.rmem_default %lld bytes; the "
            "device list takes 64 from one /24):\n",
            many.ips.size(), ReadNumber("/proc/sys/net/core/rmem_default"));
        for (const char* protocol : {"broadcast", "ssdp", "both"}) Burst(many, protocol, 0);
        std::printf("\nThe same devices answering within 100 ms (as devices spread answers over MX):\n");
        for (const char* protocol : {"broadcast", "ssdp", "both"}) Burst(many, protocol, 100);
        StopSearchEngine();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_lab: %s\n", e.what());
        return 1;
    }
    return 0;
}
