#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/DeviceRegistry.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/RegistryModel.h"

namespace {

std::vector<std::string> Hosts(const DeviceRegistry& r) {
    std::vector<std::string> out;
    for (const DeviceRecord& e : r.Snapshot()) out.emplace_back(DeviceRecord::View(e.szHostName));
    return out;
}

TEST(DeviceRegistry, VendorFilter) {
    struct Case {
        const char* vendor;
        bool accepted;
    } cases[] = {
        {"TALVEN", true}, {"talven", true},  {"Zelvo", true},   {"zElVo", true},
        {"QUENO", true},  {"ZELVOX", false}, {"ZELV", false},   {"", false},
        {"Other", false}, {" ZELVO", false}, {"QUENO ", false}, {"TALVE", false},
    };
    for (const Case& c : cases) {
        DeviceRegistry registry;
        registry.AddOrUpdate(MakeRecord("198.18.0.10", "h", c.vendor));
        EXPECT_EQ(DeviceRegistry::IsAcceptedVendor(MakeRecord("x", "h", c.vendor)), c.accepted) << c.vendor;
        EXPECT_EQ(registry.Snapshot().size(), c.accepted ? 1u : 0u) << c.vendor;
    }
}

TEST(DeviceRegistry, EqualRecordOnlyRefreshesTheCarriedNumbers) {
    DeviceRegistry registry;
    registry.AddOrUpdate(MakeRecord("198.18.0.1", "first"));
    registry.AddOrUpdate(MakeRecord("198.18.0.2", "second"));
    DeviceRecord again = MakeRecord("198.18.0.1", "first");
    again.nRefreshTime = 5;
    again.nRefreshCount = 2;
    again.nType = RECORD_TYPE_ALIVE;
    registry.AddOrUpdate(again);

    const auto entries = registry.Snapshot();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(DeviceRecord::View(entries[0].szHostName), "first");
    EXPECT_EQ(entries[0].nRefreshTime, 5u);
    EXPECT_EQ(entries[0].nRefreshCount, 2u);
    EXPECT_EQ(entries[0].nType, RECORD_TYPE_RESPONSE);  // the type is not rewritten
}

TEST(DeviceRegistry, SameAddressReplacesInPlace) {
    DeviceRegistry registry;
    registry.AddOrUpdate(MakeRecord("198.18.0.1", "a"));
    registry.AddOrUpdate(MakeRecord("198.18.0.2", "b"));
    registry.AddOrUpdate(MakeRecord("198.18.0.3", "c"));
    registry.AddOrUpdate(MakeRecord("198.18.0.2", "renamed", "QUENO", RECORD_TYPE_ALIVE, "new-id"));
    EXPECT_EQ(Hosts(registry), (std::vector<std::string>{"a", "renamed", "c"}));
    EXPECT_EQ(DeviceRecord::View(registry.Snapshot()[1].szDeviceID), "new-id");
}

TEST(DeviceRegistry, FirstMatchingEntryDecides) {
    // Two entries can share an address when the first was equal-matched
    // before; the first entry in list order that matches either rule decides.
    DeviceRegistry registry;
    registry.AddOrUpdate(MakeRecord("198.18.0.1", "a"));
    registry.AddOrUpdate(MakeRecord("198.18.0.9", "b"));
    DeviceRecord equalToSecond = MakeRecord("198.18.0.9", "b");
    equalToSecond.nRefreshCount = 42;
    registry.AddOrUpdate(equalToSecond);
    const auto entries = registry.Snapshot();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].nRefreshCount, 0u);
    EXPECT_EQ(entries[1].nRefreshCount, 42u);
}

TEST(DeviceRegistry, FirstArrivalOrder) {
    DeviceRegistry registry;
    for (const char* ip : {"198.18.0.5", "198.18.0.3", "198.18.0.4"})
        registry.AddOrUpdate(MakeRecord(ip, ip));
    EXPECT_EQ(Hosts(registry), (std::vector<std::string>{"198.18.0.5", "198.18.0.3", "198.18.0.4"}));
}

TEST(DeviceRegistry, DispatchByType) {
    struct Case {
        std::uint32_t type;
        std::size_t entriesAfter;
    } cases[] = {
        {RECORD_TYPE_NONE, 1},   {RECORD_TYPE_RESPONSE, 2},
        {RECORD_TYPE_ALIVE, 2},  {3, 1},
        {RECORD_TYPE_BYEBYE, 1}, {5, 1},
        {0xFFFFFFFFu, 1},
    };
    for (const Case& c : cases) {
        DeviceRegistry registry;
        registry.AddOrUpdate(MakeRecord("198.18.0.1", "kept", "Zelvo", 1, "keep-id"));
        EXPECT_EQ(registry.DispatchDeviceRecord(MakeRecord("198.18.0.2", "new", "Zelvo", c.type), 67), 0);
        EXPECT_EQ(registry.Snapshot().size(), c.entriesAfter) << c.type;
    }
}

TEST(DeviceRegistry, ByebyeRemovesByIdentifierWhateverTheVendor) {
    DeviceRegistry registry;
    registry.AddOrUpdate(MakeRecord("198.18.0.1", "a", "Zelvo", 1, "dup"));
    registry.AddOrUpdate(MakeRecord("198.18.0.2", "b", "Zelvo", 1, "other"));
    registry.AddOrUpdate(MakeRecord("198.18.0.3", "c", "Zelvo", 1, "dup"));

    registry.DispatchDeviceRecord(MakeRecord("0.0.0.0", "", "NotAVendor", RECORD_TYPE_BYEBYE, "dup"), 1900);
    EXPECT_EQ(Hosts(registry), (std::vector<std::string>{"b", "c"}));  // only the first is removed

    registry.DispatchDeviceRecord(MakeRecord("0.0.0.0", "", "", RECORD_TYPE_BYEBYE, "unknown"), 1900);
    registry.DispatchDeviceRecord(MakeRecord("0.0.0.0", "", "", RECORD_TYPE_BYEBYE, "DUP"), 1900);
    EXPECT_EQ(Hosts(registry), (std::vector<std::string>{"b", "c"}));
}

TEST(DeviceRegistry, ClearAndSnapshotOfEmpty) {
    DeviceRegistry registry;
    EXPECT_TRUE(registry.Snapshot().empty());
    registry.Clear();
    registry.AddOrUpdate(MakeRecord("198.18.0.1"));
    auto copy = registry.Snapshot();
    registry.Clear();
    EXPECT_TRUE(registry.Snapshot().empty());
    EXPECT_EQ(copy.size(), 1u);  // a snapshot is a copy, unaffected by later changes
}

TEST(DeviceRegistry, OneSenderCreatesAtMostSixteenEntries) {
    DeviceRegistry registry;
    const std::string flooder = "198.18.9.9";
    auto fake = [](int i) {
        return MakeRecord("198.18.100." + std::to_string(i), "fake-" + std::to_string(i));
    };
    for (int i = 1; i <= 40; ++i) registry.DispatchDeviceRecord(fake(i), 1900, flooder);
    ASSERT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxEntriesPerSender);
    EXPECT_EQ(Hosts(registry).front(), "fake-1");
    EXPECT_EQ(Hosts(registry).back(), "fake-16");  // the first sixteen, in order

    // Its entries still take updates; a new one is still refused.
    registry.DispatchDeviceRecord(MakeRecord("198.18.100.3", "renamed"), 1900, flooder);
    registry.DispatchDeviceRecord(fake(17), 1900, flooder);
    EXPECT_EQ(Hosts(registry)[2], "renamed");
    EXPECT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxEntriesPerSender);

    // A real device answering afterwards is listed, also at an address the
    // flood named (it replaces the made-up entry in place).
    registry.DispatchDeviceRecord(MakeRecord("198.18.0.7", "real"), 67, "198.18.0.7");
    registry.DispatchDeviceRecord(MakeRecord("198.18.100.5", "real-too"), 1900, "198.18.0.8");
    EXPECT_EQ(Hosts(registry).back(), "real");
    EXPECT_EQ(Hosts(registry)[4], "real-too");
    EXPECT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxEntriesPerSender + 1);

    // Only entries still in the list count: a goodbye frees one place, a new
    // search frees all of them.
    registry.DispatchDeviceRecord(MakeRecord("198.18.100.1", "", "", RECORD_TYPE_BYEBYE), 1900, flooder);
    registry.DispatchDeviceRecord(fake(18), 1900, flooder);
    registry.DispatchDeviceRecord(fake(19), 1900, flooder);
    EXPECT_EQ(Hosts(registry).back(), "fake-18");
    registry.Clear();
    for (int i = 20; i < 60; ++i) registry.DispatchDeviceRecord(fake(i), 1900, flooder);
    EXPECT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxEntriesPerSender);

    // Records that name no sender come from inside the program: not counted.
    DeviceRegistry local;
    for (int i = 1; i <= 40; ++i) local.AddOrUpdate(fake(i));
    EXPECT_EQ(local.Snapshot().size(), 40u);
}

TEST(DeviceRegistry, EntriesBehindARemovedOneAreStillFoundByAddress) {
    DeviceRegistry registry;
    registry.AddOrUpdate(MakeRecord("198.18.0.1", "a"));
    registry.AddOrUpdate(MakeRecord("198.18.0.2", "b"));
    registry.AddOrUpdate(MakeRecord("198.18.0.3", "c"));
    registry.AddOrUpdate(MakeRecord("198.18.0.4", "d"));
    // The entries behind each removed one move up; updates must still reach
    // the entry of their address, and a removed address comes back new.
    registry.RemoveById("198.18.0.2");
    registry.RemoveById("198.18.0.1");
    registry.AddOrUpdate(MakeRecord("198.18.0.4", "d2"));
    registry.AddOrUpdate(MakeRecord("198.18.0.3", "c2"));
    registry.AddOrUpdate(MakeRecord("198.18.0.1", "a2"));
    EXPECT_EQ(Hosts(registry), (std::vector<std::string>{"c2", "d2", "a2"}));
}

TEST(DeviceRegistry, LongRandomDispatchSequencesFollowTheListRules) {
    // Few addresses, identifiers, hosts and senders, so that updates,
    // repeats, goodbyes and the sender limit all happen often.
    std::mt19937 random(20261212);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    DeviceRegistry registry;
    RegistryModel model;
    const char* vendors[] = {"Zelvo", "queno", "other"};
    const std::uint32_t types[] = {
        RECORD_TYPE_RESPONSE, RECORD_TYPE_ALIVE,  RECORD_TYPE_RESPONSE, RECORD_TYPE_ALIVE,
        RECORD_TYPE_RESPONSE, RECORD_TYPE_BYEBYE, RECORD_TYPE_NONE,     3};
    for (int step = 0; step < 20000; ++step) {
        if (pick(500) == 0) {
            registry.Clear();
            model.Clear();
            continue;
        }
        DeviceRecord record =
            MakeRecord("198.18.0." + std::to_string(pick(60)), "h" + std::to_string(pick(3)),
                       vendors[pick(3)], types[pick(8)], "id-" + std::to_string(pick(60)));
        record.nRefreshCount = static_cast<std::uint32_t>(pick(4));
        const std::string sender = pick(8) == 0 ? "" : "198.18.1." + std::to_string(pick(3));
        registry.DispatchDeviceRecord(record, 1900, sender);
        model.Dispatch(record, sender);
        ASSERT_TRUE(SameEntries(registry.Snapshot(), model.Snapshot())) << "after step " << step;
    }
}

TEST(DeviceRegistry, InstanceIsProcessWide) {
    EXPECT_EQ(&DeviceRegistry::Instance(), &DeviceRegistry::Instance());
}

}  // namespace
