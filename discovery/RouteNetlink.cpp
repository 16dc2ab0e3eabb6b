#include "discovery/RouteNetlink.h"

#include <arpa/inet.h>
#include <libmnl/libmnl.h>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// Room for the largest message a dump or an event may carry (a link with
// all its attributes stays well below it).
constexpr std::size_t kBufferSize = 64 * 1024;
// A queue of the kernel's messages that a burst of changes does not fill
// easily; a full one is noticed (ENOBUFS) and answered with a new dump.
constexpr int kListenQueueBytes = 256 * 1024;
// A dump that does not answer in this time has failed.
constexpr int kDumpTimeoutSeconds = 2;

std::string ErrorText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

struct LinkDump {
    std::vector<RouteNetlinkSocket::Link>* links;
};

struct AddressDump {
    std::vector<RouteNetlinkSocket::Address>* addresses;
};

int LinkAttribute(const nlattr* attribute, void* data) {
    const nlattr** table = static_cast<const nlattr**>(data);
    const int type = mnl_attr_get_type(attribute);
    if (mnl_attr_type_valid(attribute, IFLA_MAX) < 0) return MNL_CB_OK;
    if (type == IFLA_IFNAME && mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) < 0) return MNL_CB_OK;
    table[type] = attribute;
    return MNL_CB_OK;
}

int OnLinkMessage(const nlmsghdr* message, void* data) {
    if (message->nlmsg_type != RTM_NEWLINK) return MNL_CB_OK;
    if (message->nlmsg_len < mnl_nlmsg_size(sizeof(ifinfomsg))) return MNL_CB_OK;
    const auto* info = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
    const nlattr* table[IFLA_MAX + 1] = {};
    mnl_attr_parse(message, sizeof(ifinfomsg), LinkAttribute, table);
    RouteNetlinkSocket::Link link;
    link.index = info->ifi_index;
    link.flags = info->ifi_flags;
    if (table[IFLA_IFNAME]) link.name = mnl_attr_get_str(table[IFLA_IFNAME]);
    static_cast<LinkDump*>(data)->links->push_back(std::move(link));
    return MNL_CB_OK;
}

int AddressAttribute(const nlattr* attribute, void* data) {
    const nlattr** table = static_cast<const nlattr**>(data);
    const int type = mnl_attr_get_type(attribute);
    if (mnl_attr_type_valid(attribute, IFA_MAX) < 0) return MNL_CB_OK;
    if ((type == IFA_LOCAL || type == IFA_ADDRESS || type == IFA_BROADCAST) &&
        mnl_attr_validate(attribute, MNL_TYPE_U32) < 0)
        return MNL_CB_OK;
    table[type] = attribute;
    return MNL_CB_OK;
}

int OnAddressMessage(const nlmsghdr* message, void* data) {
    if (message->nlmsg_type != RTM_NEWADDR) return MNL_CB_OK;
    if (message->nlmsg_len < mnl_nlmsg_size(sizeof(ifaddrmsg))) return MNL_CB_OK;
    const auto* info = static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(message));
    if (info->ifa_family != AF_INET) return MNL_CB_OK;
    const nlattr* table[IFA_MAX + 1] = {};
    mnl_attr_parse(message, sizeof(ifaddrmsg), AddressAttribute, table);
    // The local address; on a point-to-point link IFA_ADDRESS is the peer's,
    // elsewhere the two are the same.
    const nlattr* local = table[IFA_LOCAL] ? table[IFA_LOCAL] : table[IFA_ADDRESS];
    if (local == nullptr) return MNL_CB_OK;
    RouteNetlinkSocket::Address address;
    address.index = static_cast<int>(info->ifa_index);
    address.local = ntohl(mnl_attr_get_u32(local));
    address.prefixLength = info->ifa_prefixlen;
    if (table[IFA_BROADCAST]) {
        address.hasBroadcast = true;
        address.broadcast = ntohl(mnl_attr_get_u32(table[IFA_BROADCAST]));
    }
    static_cast<AddressDump*>(data)->addresses->push_back(address);
    return MNL_CB_OK;
}

}  // namespace

RouteNetlinkSocket::RouteNetlinkSocket(bool listen) : buffer_(new char[kBufferSize]) {
    socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC | (listen ? SOCK_NONBLOCK : 0));
    if (socket_ == nullptr) {
        error_ = ErrorText("routing netlink socket");
        return;
    }
    if (listen) {
        int bytes = kListenQueueBytes;
        setsockopt(mnl_socket_get_fd(socket_), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    } else {
        timeval timeout{kDumpTimeoutSeconds, 0};
        setsockopt(mnl_socket_get_fd(socket_), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    const unsigned groups = listen ? (RTMGRP_LINK | RTMGRP_IPV4_IFADDR) : 0;
    if (mnl_socket_bind(socket_, groups, MNL_SOCKET_AUTOPID) < 0) {
        error_ = ErrorText("routing netlink bind");
        mnl_socket_close(socket_);
        socket_ = nullptr;
        return;
    }
    portId_ = mnl_socket_get_portid(socket_);
    sequence_ = static_cast<unsigned>(std::time(nullptr));
}

RouteNetlinkSocket::~RouteNetlinkSocket() {
    if (socket_ != nullptr) mnl_socket_close(socket_);
}

int RouteNetlinkSocket::Fd() const {
    return socket_ != nullptr ? mnl_socket_get_fd(socket_) : -1;
}

bool RouteNetlinkSocket::Dump(std::uint16_t type, std::uint8_t family,
                              int (*callback)(const nlmsghdr*, void*), void* data) {
    if (socket_ == nullptr) return false;
    char* buffer = buffer_.get();
    nlmsghdr* request = mnl_nlmsg_put_header(buffer);
    request->nlmsg_type = type;
    request->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request->nlmsg_seq = ++sequence_;
    auto* generic = static_cast<rtgenmsg*>(mnl_nlmsg_put_extra_header(request, sizeof(rtgenmsg)));
    generic->rtgen_family = family;
    if (mnl_socket_sendto(socket_, request, request->nlmsg_len) < 0) {
        error_ = ErrorText("routing netlink request");
        return false;
    }
    const unsigned sequence = request->nlmsg_seq;
    for (;;) {
        const ssize_t length = mnl_socket_recvfrom(socket_, buffer, kBufferSize);
        if (length < 0) {
            // Nothing came in time, or the socket failed.
            error_ = ErrorText("routing netlink dump");
            return false;
        }
        const int result =
            mnl_cb_run(buffer, static_cast<std::size_t>(length), sequence, portId_, callback, data);
        if (result == MNL_CB_STOP) return true;
        if (result < 0) {
            // The kernel's error, or a dump that a change interrupted
            // (errno EINTR): the caller may read again.
            error_ = ErrorText("routing netlink dump");
            return false;
        }
    }
}

bool RouteNetlinkSocket::DumpLinks(std::vector<Link>& links) {
    links.clear();
    LinkDump dump{&links};
    return Dump(RTM_GETLINK, AF_UNSPEC, OnLinkMessage, &dump);
}

bool RouteNetlinkSocket::DumpAddresses(std::vector<Address>& addresses) {
    addresses.clear();
    AddressDump dump{&addresses};
    return Dump(RTM_GETADDR, AF_INET, OnAddressMessage, &dump);
}

bool RouteNetlinkSocket::DrainChanges() {
    if (socket_ == nullptr) return false;
    bool changed = false;
    for (;;) {
        const ssize_t length = mnl_socket_recvfrom(socket_, buffer_.get(), kBufferSize);
        if (length < 0) {
            if (errno == ENOBUFS) {
                // Messages were lost: what changed is unknown.
                changed = true;
                continue;
            }
            return changed;  // EAGAIN: nothing more waiting
        }
        const auto* message = reinterpret_cast<const nlmsghdr*>(buffer_.get());
        int left = static_cast<int>(length);
        for (; mnl_nlmsg_ok(message, left); message = mnl_nlmsg_next(message, &left)) {
            switch (message->nlmsg_type) {
                case RTM_NEWLINK:
                case RTM_DELLINK:
                    changed = true;
                    break;
                case RTM_NEWADDR:
                case RTM_DELADDR:
                    if (message->nlmsg_len >= mnl_nlmsg_size(sizeof(ifaddrmsg)) &&
                        static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(message))->ifa_family == AF_INET)
                        changed = true;
                    break;
                default:
                    break;
            }
        }
    }
}
