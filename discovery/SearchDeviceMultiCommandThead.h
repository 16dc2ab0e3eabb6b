#pragma once
// The per-interface search: a socket bound to one local IPv4 address and a
// port of its own, sending the same M-SEARCH as the multicast thread out of
// that address's interface and reading the unicast answers with the same
// parser. It joins no group.
#include "discovery/SearchDeviceMulticastThread.h"

class CSearchDeviceMultiCommandThead : public CSearchDeviceMulticastThread {
public:
    CSearchDeviceMultiCommandThead() = default;
    ~CSearchDeviceMultiCommandThead() override;

    void ExitSearchThread() override;
    SearchSocketKind GetSocketKind() const override { return SearchSocketKind::PerInterface; }

protected:
    // One opening line and no step markers; makes multicast leave through
    // strIP's interface, binds to strIP (any address when empty) and nPort,
    // and on failure moves to the next port when asked for.
    StartPlan GetStartPlan() const override;
    std::vector<GroupJoinEvent> ConfigureSocketLocked() override;
    boost::asio::ip::udp::endpoint GetBindEndpoint() const override;
};
