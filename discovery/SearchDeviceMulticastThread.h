#pragma once
// The SSDP search: a socket on local port 1900, member of the devices' own
// group 239.143.255.250, sending the M-SEARCH to the group and reading both
// the answers and the devices' announcements.
#include <string>
#include <vector>

#include "discovery/SearchDeviceThread.h"

// A link the multicast socket joins the group on.
struct GroupInterface {
    int index = 0;     // interface index
    std::string name;  // for the log and the reports
    bool operator==(const GroupInterface& other) const = default;
};

class CSearchDeviceMulticastThread : public CSearchDeviceThread {
public:
    CSearchDeviceMulticastThread() = default;
    ~CSearchDeviceMulticastThread() override;

    void ExitSearchThread() override;
    // Sends the 129-byte M-SEARCH to the group; the packet is not used.
    std::int32_t SendSearchCommand(const SearchPacket* packet) override;
    // The SSDP parser, with the every-second-time rule for repeats.
    void HandleReceiveInfo(const char* data, std::int32_t length, const char* senderIp) override;
    // The M-SEARCH by unicast to ADDRESS:1900.
    std::int32_t SendProbeCommand(const SearchPacket* packet, const char* address) override;
    SearchSocketKind GetSocketKind() const override { return SearchSocketKind::Multicast; }
    // Joins (TRUE) or leaves (FALSE) the group: on every link that
    // SetGroupInterfaces named, or, before it was ever called, once on the
    // default interface (the one the kernel picks by route). Never throws: a
    // failure is logged.
    void AlterMulticastGroup(BOOL join);
    // The links the group is joined on from now on, at every start of the
    // socket: when the socket is open, it leaves the group on the links that
    // are no longer named and joins it on the new ones, at once. A link that
    // left and came back is joined again.
    void SetGroupInterfaces(std::vector<GroupInterface> links);

protected:
    // Marked steps, the join between open and bind, the retry on the next
    // port when asked for.
    StartPlan GetStartPlan() const override;
    std::vector<GroupJoinEvent> ConfigureSocketLocked() override;

private:
    // AlterMulticastGroup with socketLock held; returns the joins' reports
    // for the observer (nothing for a leave).
    std::vector<GroupJoinEvent> AlterMulticastGroupLocked(bool join);
    // One join or leave on one link (index 0: the default interface), with
    // socketLock held; a join's report.
    std::optional<GroupJoinEvent> ChangeMembershipLocked(bool join, const GroupInterface& link);
    void ReportJoins(const std::vector<GroupJoinEvent>& joins);

    // Guarded by socketLock. Without a list of links, the default interface.
    std::optional<std::vector<GroupInterface>> groupLinks;
    // The links the open socket is a member on.
    std::vector<GroupInterface> joinedLinks;
    void SendMessageTo(const char* address, bool probe);
};
