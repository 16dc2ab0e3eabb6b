// How AddOrUpdate, goodbyes and Snapshot scale with the number of known
// devices, up to a full list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/DeviceRegistry.h"

namespace {

DeviceRecord Device(int i) {
    DeviceRecord r;
    const std::string ip = "198.18." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
    SetRecordText(r.szIP, ip);
    SetRecordText(r.szDeviceID, "id-" + std::to_string(i));
    SetRecordText(r.szHostName, "travel-" + std::to_string(i));
    SetRecordText(r.szVendor, "Zelvo");
    r.nType = RECORD_TYPE_RESPONSE;
    return r;
}

void Fill(DeviceRegistry& registry, int n) {
    for (int i = 0; i < n; ++i) registry.AddOrUpdate(Device(i));
}

// A device seen again: found through the address index and refreshed.
void BM_AddOrUpdateKnownDevice(benchmark::State& state) {
    DeviceRegistry registry;
    const int n = static_cast<int>(state.range(0));
    Fill(registry, n);
    const DeviceRecord last = Device(n - 1);
    for (auto _ : state) registry.AddOrUpdate(last);
}

// A device not known yet: appended (and removed again, untimed).
void BM_AddOrUpdateNewDevice(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    DeviceRegistry registry;
    Fill(registry, n);
    const DeviceRecord fresh = Device(n);
    for (auto _ : state) {
        registry.AddOrUpdate(fresh);
        state.PauseTiming();
        registry.RemoveById(DeviceRecord::View(fresh.szDeviceID));
        state.ResumeTiming();
    }
}

// Many devices arriving after a search: every record is new and goes through
// the found-device dispatch, from an empty registry up to N entries.
void BM_DispatchIntoEmptyRegistry(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<DeviceRecord> records;
    for (int i = 0; i < n; ++i) records.push_back(Device(i));
    DeviceRegistry registry;
    for (auto _ : state) {
        state.PauseTiming();
        registry.Clear();
        state.ResumeTiming();
        for (const DeviceRecord& r : records) registry.DispatchDeviceRecord(r, 1900);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A goodbye flood against a full list: goodbyes for identifiers no entry
// has, and for one that another sender's entry has (refused).
void BM_GoodbyeAgainstAFullList(benchmark::State& state) {
    DeviceRegistry registry;
    for (int i = 0; i < static_cast<int>(DeviceRegistry::kMaxEntries); ++i) {
        const DeviceRecord device = Device(i);
        registry.AddOrUpdate(device, {DeviceRecord::View(device.szIP), true});
    }
    DeviceRecord absent = Device(100000);
    absent.nType = RECORD_TYPE_BYEBYE;
    DeviceRecord owned = Device(7);
    owned.nType = RECORD_TYPE_BYEBYE;
    const RecordSender other{"198.19.0.1", false};
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.DispatchDeviceRecord(absent, 1900, other));
        benchmark::DoNotOptimize(registry.DispatchDeviceRecord(owned, 1900, other));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_Snapshot(benchmark::State& state) {
    DeviceRegistry registry;
    Fill(registry, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(registry.Snapshot());
    state.SetBytesProcessed(state.iterations() * state.range(0) * static_cast<int64_t>(sizeof(DeviceRecord)));
}

// The list holds at most DeviceRegistry::kMaxEntries (512) devices.
BENCHMARK(BM_AddOrUpdateKnownDevice)->Arg(10)->Arg(100)->Arg(511);
BENCHMARK(BM_AddOrUpdateNewDevice)->Arg(10)->Arg(100)->Arg(511);
BENCHMARK(BM_DispatchIntoEmptyRegistry)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GoodbyeAgainstAFullList);
BENCHMARK(BM_Snapshot)->Arg(10)->Arg(100)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
