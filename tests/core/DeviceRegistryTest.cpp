/*
 * Checks DeviceRegistry's rules for its ordered list of entries: which vendors it takes; how a
 * record updates, replaces or adds an entry; how each record type is dispatched; how goodbyes
 * remove entries. It also checks how entries are bounded per sender, per /24 of on-link senders,
 * for all off-link senders together, and overall. DispatchDeviceRecord takes a record, a number
 * and an optional RecordSender made of an address and an on-link flag. An empty sender stands for
 * the program itself, which is neither counted nor refused as an owner. A long random run compares
 * every result and snapshot with RegistryModel.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/DeviceRegistry.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/RegistryModel.h"

namespace {

// Host names in list order, the form most expectations below compare.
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
        // AddOrUpdate drops a record of a refused vendor without a word, so the list size follows
        // IsAcceptedVendor. Case does not matter, but the whole name must match: prefixes, longer
        // names, spaces and the empty name are refused.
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
    // All ten texts equal the first entry's, so this counts as the same device. Its place and
    // nType stay, and only nRefreshTime and nRefreshCount are copied in.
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
    // Same address with different texts: the entry is overwritten where it stands, identifier
    // included, and nothing is added.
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
    // Equal to the second entry only, so only that entry's count changes and no third entry is
    // made.
    registry.AddOrUpdate(equalToSecond);
    const auto entries = registry.Snapshot();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].nRefreshCount, 0u);
    EXPECT_EQ(entries[1].nRefreshCount, 42u);
}

TEST(DeviceRegistry, FirstArrivalOrder) {
    DeviceRegistry registry;
    // The list keeps the order of first arrival, not address order.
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
    // Each case starts from one kept entry. RESPONSE and ALIVE add the new record, and BYEBYE
    // leaves the kept entry, whose identifier differs. NONE, 3, 5 and 0xFFFFFFFF are ignored. The
    // return is 0 in every case.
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

    // A goodbye ignores the vendor, and of the two "dup" entries only the first goes.
    registry.DispatchDeviceRecord(MakeRecord("0.0.0.0", "", "NotAVendor", RECORD_TYPE_BYEBYE, "dup"), 1900);
    EXPECT_EQ(Hosts(registry), (std::vector<std::string>{"b", "c"}));  // only the first is removed

    registry.DispatchDeviceRecord(MakeRecord("0.0.0.0", "", "", RECORD_TYPE_BYEBYE, "unknown"), 1900);
    // Identifiers compare with case, so "DUP" matches nothing and an unknown identifier removes
    // nothing.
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
    // With a sender named, the per-sender bound applies: of 40 new addresses only the first
    // kMaxEntriesPerSender (16) are added.
    for (int i = 1; i <= 40; ++i) registry.DispatchDeviceRecord(fake(i), 1900, {flooder});
    ASSERT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxEntriesPerSender);
    EXPECT_EQ(Hosts(registry).front(), "fake-1");
    EXPECT_EQ(Hosts(registry).back(), "fake-16");  // the first sixteen, in order

    // Its entries still take updates; a new one is still refused.
    registry.DispatchDeviceRecord(MakeRecord("198.18.100.3", "renamed"), 1900, {flooder});
    registry.DispatchDeviceRecord(fake(17), 1900, {flooder});
    EXPECT_EQ(Hosts(registry)[2], "renamed");
    EXPECT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxEntriesPerSender);

    // A real device answering afterwards is listed, also at an address the
    // flood named: the device at that address takes the made-up entry over
    // in place.
    registry.DispatchDeviceRecord(MakeRecord("198.18.0.7", "real"), 67, {"198.18.0.7"});
    registry.DispatchDeviceRecord(MakeRecord("198.18.100.5", "real-too"), 1900, {"198.18.100.5"});
    EXPECT_EQ(Hosts(registry).back(), "real");
    EXPECT_EQ(Hosts(registry)[4], "real-too");
    EXPECT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxEntriesPerSender + 1);

    // Only entries still in the list count: a goodbye frees one place, a new
    // search frees all of them.
    registry.DispatchDeviceRecord(MakeRecord("198.18.100.1", "", "", RECORD_TYPE_BYEBYE), 1900, flooder);
    // (the device's taking over its entry freed another).
    registry.DispatchDeviceRecord(fake(18), 1900, flooder);
    registry.DispatchDeviceRecord(fake(19), 1900, flooder);
    registry.DispatchDeviceRecord(fake(20), 1900, flooder);
    // Trace: the goodbye removes fake-1, leaving the flooder 14. fake-18 and fake-19 bring it back
    // to 16 and fake-20 is refused, so the list holds 17 − 1 + 2 = 18 entries.
    EXPECT_EQ(Hosts(registry).back(), "fake-19");
    EXPECT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxEntriesPerSender + 2);
    registry.Clear();
    // After Clear the sender's count starts again from zero, and the bound stops it at 16 once
    // more.
    for (int i = 20; i < 60; ++i) registry.DispatchDeviceRecord(fake(i), 1900, flooder);
    EXPECT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxEntriesPerSender);

    // Records that name no sender come from inside the program: not counted.
    DeviceRegistry local;
    // AddOrUpdate names no sender, so all 40 are kept.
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
    // d2 and c2 land on their moved entries, and a2 comes back at the end as a new entry.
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
        // About one step in 500 clears both, so the bounds fill up and empty again many times.
        if (pick(500) == 0) {
            registry.Clear();
            model.Clear();
            continue;
        }
        DeviceRecord record =
            MakeRecord("198.18.0." + std::to_string(pick(60)), "h" + std::to_string(pick(3)),
                       vendors[pick(3)], types[pick(8)], "id-" + std::to_string(pick(60)));
        record.nRefreshCount = static_cast<std::uint32_t>(pick(4));
        // Senders are a few other hosts, now and then the device at the
        // record's address, or the program itself.
        const int who = pick(10);
        // who 0 (one in ten) is the program, 1 is the device at the record's own address, and the
        // rest are one of three other hosts.
        const std::string sender = who == 0   ? ""
                                   : who == 1 ? std::string(DeviceRecord::View(record.szIP))
                                              : "198.18.1." + std::to_string(pick(3));
        // The on-link flag is picked at random as well.
        const RecordSender from{sender, pick(2) == 0};
        const std::int32_t result = registry.DispatchDeviceRecord(record, 1900, from);
        // ASSERT stops at the first difference and names its step; the steps after it would only
        // repeat it.
        ASSERT_EQ(result, model.Dispatch(record, from)) << "at step " << step;
        ASSERT_TRUE(SameEntries(registry.Snapshot(), model.Snapshot())) << "after step " << step;
    }
}

// Senders 10.A.B.C for sender number n of a wave: `perNetwork` senders in
// each /24, one after the other.
std::string WaveSender(int wave, int n, int perNetwork) {
    // Example: wave 1, n 251, perNetwork 250 gives 10.1.1.2. The last byte runs from 1 to
    // perNetwork, so no address ends in 0.
    return "10." + std::to_string(wave) + "." + std::to_string(n / perNetwork) + "." +
           std::to_string(n % perNetwork + 1);
}

TEST(DeviceRegistry, PoolsBoundTheListWhoeverSends) {
    // Each wave sends `count` new devices, one per sender, from senders
    // spread `perNetwork` to a /24, on-link or off-link, in order.
    struct Wave {
        int count;
        bool onLink;
        int perNetwork;
    };
    struct Case {
        const char* name;
        std::vector<Wave> waves;
        std::size_t expected;
        std::size_t offLink;  // entries from off-link senders among them
    } cases[] = {
        {"forged off-link senders share one pool", {{20000, false, 250}}, 256, 256},
        {"one /24 of on-link senders", {{250, true, 250}}, 64, 0},
        {"many /24s of on-link senders meet the overall bound", {{20000, true, 250}}, 512, 0},
        {"a full off-link pool leaves the on-link networks their room",
         {{20000, false, 250}, {70, true, 250}, {10, true, 10}},
         256 + 64 + 10,
         256},
        {"on-link networks first: the off-link pool fills what is left",
         {{1000, true, 60}, {400, false, 250}},
         512,
         0},
    };
    // Off-link senders share one pool of 256 whatever their /24, on-link senders get 64 per /24,
    // and the list stops at 512 overall. The fourth case adds 256, then 64 of the 70 senders in
    // 10.1.0.x, then all 10 in 10.2.0.x: 330. In the fifth, 60 senders per /24 stay under 64 until
    // the overall 512 is reached, which leaves the off-link wave nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRegistry registry;
        std::size_t offLink = 0;
        for (std::size_t w = 0; w < c.waves.size(); ++w) {
            const Wave& wave = c.waves[w];
            for (int n = 0; n < wave.count; ++n) {
                const std::string sender = WaveSender(static_cast<int>(w), n, wave.perNetwork);
                const std::int32_t result =
                    registry.DispatchDeviceRecord(MakeRecord(sender, "h"), 67, {sender, wave.onLink});
                if (result == DISPATCH_APPLIED && !wave.onLink) ++offLink;
                // A full pool shows as DISPATCH_REFUSED_LIMIT, never as any other result.
                ASSERT_TRUE(result == DISPATCH_APPLIED || result == DISPATCH_REFUSED_LIMIT) << result;
            }
        }
        EXPECT_EQ(registry.Snapshot().size(), c.expected);
        EXPECT_EQ(offLink, c.offLink);
    }
}

TEST(DeviceRegistry, AFullPoolRefusesNewEntriesAndStillUpdatesItsOwn) {
    DeviceRegistry registry;
    // Senders given without the on-link flag count against the off-link pool: 300 of them fill its
    // 256 places.
    for (int n = 0; n < 300; ++n) {
        const std::string sender = WaveSender(0, n, 250);
        registry.DispatchDeviceRecord(MakeRecord(sender, "first"), 67, {sender});
    }
    ASSERT_EQ(registry.Snapshot().size(), DeviceRegistry::kMaxOffLinkEntries);
    const std::string kept = WaveSender(0, 7, 250);
    const std::string refused = WaveSender(0, 299, 250);
    EXPECT_EQ(registry.DispatchDeviceRecord(MakeRecord(refused, "new"), 67, {refused}),
              DISPATCH_REFUSED_LIMIT);
    // A full pool still lets the sender of an existing entry update it.
    EXPECT_EQ(registry.DispatchDeviceRecord(MakeRecord(kept, "renamed"), 67, {kept}), DISPATCH_APPLIED);
    EXPECT_EQ(Hosts(registry)[7], "renamed");
    // A goodbye frees a place in the pool, and a search frees all of them.
    EXPECT_EQ(registry.DispatchDeviceRecord(MakeRecord(kept, "", "", RECORD_TYPE_BYEBYE), 1900, {kept}),
              DISPATCH_APPLIED);
    // The goodbye freed one place, so the refused sender now gets in, at the end.
    EXPECT_EQ(registry.DispatchDeviceRecord(MakeRecord(refused, "new"), 67, {refused}), DISPATCH_APPLIED);
    EXPECT_EQ(Hosts(registry).back(), "new");
    registry.Clear();
    // Clear resets the pool's count along with the list.
    EXPECT_EQ(registry.DispatchDeviceRecord(MakeRecord(kept, "again"), 67, {kept}), DISPATCH_APPLIED);
}

TEST(DeviceRegistry, OnlyTheCreatorOrTheDeviceItselfChangesAnEntry) {
    // The entry of 198.18.0.5 (identifier "dev") was created by `creator`;
    // then `sender` sends a record naming that address or that identifier.
    const std::string device = "198.18.0.5";
    struct Case {
        const char* name;
        const char* creator;
        const char* sender;
        const char* ip;  // the record's address
        std::uint32_t type;
        std::int32_t result;
        std::vector<std::string> hosts;  // the list afterwards
    } cases[] = {
        {"the device updates its own entry",
         "198.18.0.5",
         "198.18.0.5",
         "198.18.0.5",
         RECORD_TYPE_ALIVE,
         DISPATCH_APPLIED,
         {"new"}},
        {"another host names the device's address",
         "198.18.0.5",
         "198.18.0.66",
         "198.18.0.5",
         RECORD_TYPE_RESPONSE,
         DISPATCH_REFUSED_OWNER,
         {"old"}},
        {"another host says goodbye for the device",
         "198.18.0.5",
         "198.18.0.66",
         "198.18.0.5",
         RECORD_TYPE_BYEBYE,
         DISPATCH_REFUSED_OWNER,
         {"old"}},
        {"the device says goodbye",
         "198.18.0.5",
         "198.18.0.5",
         "198.18.0.5",
         RECORD_TYPE_BYEBYE,
         DISPATCH_APPLIED,
         {}},
        {"the creator of an entry in another's name updates it",
         "198.18.0.66",
         "198.18.0.66",
         "198.18.0.5",
         RECORD_TYPE_ALIVE,
         DISPATCH_APPLIED,
         {"new"}},
        {"the creator of an entry in another's name removes it",
         "198.18.0.66",
         "198.18.0.66",
         "198.18.0.5",
         RECORD_TYPE_BYEBYE,
         DISPATCH_APPLIED,
         {}},
        {"the device takes over an entry made in its name",
         "198.18.0.66",
         "198.18.0.5",
         "198.18.0.5",
         RECORD_TYPE_RESPONSE,
         DISPATCH_APPLIED,
         {"new"}},
        {"a third host is refused",
         "198.18.0.66",
         "198.18.0.77",
         "198.18.0.5",
         RECORD_TYPE_ALIVE,
         DISPATCH_REFUSED_OWNER,
         {"old"}},
        {"the program changes any entry",
         "198.18.0.66",
         "",
         "198.18.0.5",
         RECORD_TYPE_ALIVE,
         DISPATCH_APPLIED,
         {"new"}},
        {"an entry the program made is the device's too",
         "",
         "198.18.0.5",
         "198.18.0.5",
         RECORD_TYPE_ALIVE,
         DISPATCH_APPLIED,
         {"new"}},
        {"an entry the program made is no one else's",
         "",
         "198.18.0.66",
         "198.18.0.5",
         RECORD_TYPE_BYEBYE,
         DISPATCH_REFUSED_OWNER,
         {"old"}},
        {"a goodbye for an identifier no entry has",
         "198.18.0.5",
         "198.18.0.66",
         "198.18.0.9",
         RECORD_TYPE_BYEBYE,
         DISPATCH_APPLIED,
         {"old"}},
    };
    // Each case creates the entry with the on-link flag set, so only ownership decides the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRegistry registry;
        ASSERT_EQ(registry.DispatchDeviceRecord(MakeRecord(device, "old", "Zelvo", RECORD_TYPE_ALIVE, "dev"),
                                                1900, {c.creator, true}),
                  DISPATCH_APPLIED);
        // A record at the device's address carries "dev", so both the address and the goodbye
        // match the entry. The last case uses another address and "other", which no entry has, so
        // its goodbye is taken but removes nothing.
        const std::string id = std::string(c.ip) == device ? "dev" : "other";
        EXPECT_EQ(registry.DispatchDeviceRecord(MakeRecord(c.ip, "new", "Zelvo", c.type, id), 1900,
                                                {c.sender, true}),
                  c.result);
        EXPECT_EQ(Hosts(registry), c.hosts);
    }
}

TEST(DeviceRegistry, GoodbyeRemovesTheFirstEntryOfItsSenderWithTheIdentifier) {
    DeviceRegistry registry;
    // Three entries share one identifier: a host made one up before the
    // device and after it.
    registry.DispatchDeviceRecord(MakeRecord("198.18.0.50", "made-up-1", "Zelvo", RECORD_TYPE_ALIVE, "dev"),
                                  1900, {"198.18.0.66"});
    registry.DispatchDeviceRecord(MakeRecord("198.18.0.5", "real", "Zelvo", RECORD_TYPE_ALIVE, "dev"), 1900,
                                  {"198.18.0.5"});
    registry.DispatchDeviceRecord(MakeRecord("198.18.0.51", "made-up-2", "Zelvo", RECORD_TYPE_ALIVE, "dev"),
                                  1900, {"198.18.0.66"});
    // An update that changes an entry's identifier moves it in the index.
    registry.DispatchDeviceRecord(MakeRecord("198.18.0.52", "renamed", "Zelvo", RECORD_TYPE_ALIVE, "other"),
                                  1900, {"198.18.0.66"});
    registry.DispatchDeviceRecord(MakeRecord("198.18.0.52", "renamed", "Zelvo", RECORD_TYPE_ALIVE, "dev"),
                                  1900, {"198.18.0.66"});
    const DeviceRecord bye = MakeRecord("198.18.0.5", "", "", RECORD_TYPE_BYEBYE, "dev");
    // .77 made none of the entries, so its goodbye is refused.
    EXPECT_EQ(registry.DispatchDeviceRecord(bye, 1900, {"198.18.0.77"}), DISPATCH_REFUSED_OWNER);
    // From .66 the goodbye removes the first of .66's own "dev" entries, made-up-1, not the real
    // device's entry at the address the goodbye names.
    EXPECT_EQ(registry.DispatchDeviceRecord(bye, 1900, {"198.18.0.66"}), DISPATCH_APPLIED);
    EXPECT_EQ(Hosts(registry), (std::vector<std::string>{"real", "made-up-2", "renamed"}));
    // .5 removes its own entry, and .66 then removes its next one, made-up-2.
    EXPECT_EQ(registry.DispatchDeviceRecord(bye, 1900, {"198.18.0.5"}), DISPATCH_APPLIED);
    EXPECT_EQ(registry.DispatchDeviceRecord(bye, 1900, {"198.18.0.66"}), DISPATCH_APPLIED);
    EXPECT_EQ(Hosts(registry), (std::vector<std::string>{"renamed"}));
    // renamed is found under "dev" only because its second update moved it in the index.
    EXPECT_EQ(registry.DispatchDeviceRecord(bye, 1900, {"198.18.0.66"}), DISPATCH_APPLIED);
    EXPECT_TRUE(registry.Snapshot().empty());
}

TEST(DeviceRegistry, InstanceIsProcessWide) {
    // Instance returns the same object on every call.
    EXPECT_EQ(&DeviceRegistry::Instance(), &DeviceRegistry::Instance());
}

}  // namespace
