// How the two readers of the registry scale with the number of devices: the
// main window merging a snapshot into its list (on a headless host with the
// English layout), and --watch comparing a snapshot with what it reported.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/DeviceWatch.h"
#include "core/DeviceRegistry.h"
#include "mainwindow/ScoutrelDlg.h"
#include "platform/HeadlessHost.h"
#include "skin/CStandardListCtrl.h"
#include "tests/support/LayoutFolder.h"

namespace {

DeviceRecord Device(int i) {
    DeviceRecord r;
    SetRecordText(r.szIP, "198.18." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    SetRecordText(r.szDeviceID, "id-" + std::to_string(i));
    SetRecordText(r.szHostName, "travel-" + std::to_string(i));
    SetRecordText(r.szProduct, "R1");
    SetRecordText(r.szVendor, "Zelvo");
    r.nType = RECORD_TYPE_RESPONSE;
    return r;
}

// The main window with a registry of its own; no engine, no socket.
struct Window {
    platform::HeadlessHost host;
    LayoutFolder folder;
    DeviceRegistry registry;
    std::unique_ptr<CScoutrelDlg> dialog;

    Window() {
        ScoutrelDlgServices services;
        services.pRegistry = &registry;
        services.searchDevices = [] {};
        dialog = std::make_unique<CScoutrelDlg>(services);
        dialog->CreateModeless();
        host.Pump();
    }
    void Fill(int from, int to) {
        for (int i = from; i < to; ++i) registry.AddOrUpdate(Device(i));
    }
};

// A countdown tick that finds N - 1 new devices behind the one already shown.
void BM_WindowMergeAllNew(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Window w;
    for (auto _ : state) {
        state.PauseTiming();
        w.registry.Clear();
        w.Fill(0, 1);
        w.dialog->ReloadDeviceList();
        w.Fill(1, n);
        state.ResumeTiming();
        w.dialog->MergeNewDevices();
    }
    if (w.dialog->m_pDeviceList->GetItemCount() != n) state.SkipWithError("rows missing");
}

// A countdown tick that finds nothing new: every address is shown already.
void BM_WindowMergeNothingNew(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Window w;
    w.Fill(0, n);
    w.dialog->ReloadDeviceList();
    for (auto _ : state) w.dialog->MergeNewDevices();
    if (w.dialog->m_pDeviceList->GetItemCount() != n) state.SkipWithError("rows missing");
}

// --watch: one poll of a snapshot in which every device is known.
void BM_WatchUpdateKnownDevices(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<DeviceRecord> snapshot;
    for (int i = 0; i < n; ++i) snapshot.push_back(Device(i));
    DeviceWatch watch;
    watch.BeginCycle();
    watch.Update(snapshot);
    for (auto _ : state) benchmark::DoNotOptimize(watch.Update(snapshot));
}

// --watch: the first poll of a cycle, in which every device appears.
void BM_WatchUpdateAllNew(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<DeviceRecord> snapshot;
    for (int i = 0; i < n; ++i) snapshot.push_back(Device(i));
    for (auto _ : state) {
        DeviceWatch watch;
        watch.BeginCycle();
        benchmark::DoNotOptimize(watch.Update(snapshot));
    }
}

// The device list holds at most DeviceRegistry::kMaxEntries (512) devices.
BENCHMARK(BM_WindowMergeAllNew)->Arg(300)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowMergeNothingNew)->Arg(300)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchUpdateKnownDevices)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchUpdateAllNew)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
