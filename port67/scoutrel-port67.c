/*
 * scoutrel-port67: holds the one privileged port the broadcast search needs
 * for the program that started it, and gives nothing else away.
 *
 * This small program is the only one that holds the capability to bind a
 * port below 1024 (cap_net_bind_service, granted to it with setcap); the
 * search program itself runs without privileges. It takes no arguments and
 * reads no environment. It opens one IPv4 UDP socket, allows broadcast on
 * it, binds it to 0.0.0.0:67 and gives up every capability. It then keeps
 * the socket to itself while the program that started it runs, and does
 * only this with it (see Port67Messages.h for the messages):
 *
 *   - on a command, it sends the fixed 148-byte search request to port 68
 *     of the limited broadcast address or of one device's unicast address
 *     (never to a group, a reserved address, an address of this computer or
 *     the network or broadcast address of one of its networks);
 *   - it passes on the 148-byte answers with operation code 12 it receives,
 *     each with its sender and the interface it came in on, and drops every
 *     other datagram;
 *   - it ends when the program closes the command channel (or ends).
 *
 * It never passes a descriptor, and refuses commands that carry one.
 *
 * Exit status: 0 when the program closed the channel, 1 when the port could
 * not be bound or a channel failed (the reason on stderr), 2 when arguments
 * were given (nothing is bound then).
 */
#define _GNU_SOURCE
#include <errno.h>
#include <ifaddrs.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include "Port67Messages.h"

enum {
    /* Local networks looked at when a unicast destination is checked. */
    kMaxNetworks = 256,
    /* Descriptors a refused command may carry that are closed at once. */
    kMaxStrayDescriptors = 16,
};

static const char kName[] = "scoutrel-port67";

/* True when `fd` is a Unix sequenced-packet socket, the only kind of channel
 * this helper talks through. */
static int is_channel(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return 0;
    int domain = 0, type = 0;
    socklen_t length = sizeof domain;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0) return 0;
    length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return 0;
    return domain == AF_UNIX && type == SOCK_SEQPACKET;
}

/* The bound socket, or -1 with the error number in *error. */
static int bind_port(int* error) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    const int on = 1;
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(PORT67_PORT);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        bind(fd, (const struct sockaddr*)&address, sizeof address) != 0) {
        *error = errno;
        close(fd);
        return -1;
    }
    *error = 0;
    return fd;
}

/* Gives up every capability: once the port is bound none is needed. 0, or
 * the error number. */
static int drop_capabilities(void) {
    struct __user_cap_header_struct header;
    struct __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3];
    memset(&header, 0, sizeof header);
    memset(data, 0, sizeof data);
    header.version = _LINUX_CAPABILITY_VERSION_3;
    return syscall(SYS_capset, &header, data) == 0 ? 0 : errno;
}

/* Sends one status on the command channel. True when sent. */
static int send_status(uint32_t kind, int error) {
    struct port67_status status;
    memset(&status, 0, sizeof status);
    status.kind = kind;
    status.error = error;
    ssize_t sent;
    do {
        sent = send(PORT67_COMMAND_FD, &status, sizeof status, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == (ssize_t)sizeof status;
}

/* The IPv4 networks of this computer, at most `room`; -1 with errno set
 * when they cannot be read. */
static int local_networks(struct port67_network* networks, size_t room) {
    struct ifaddrs* list = NULL;
    if (getifaddrs(&list) != 0) return -1;
    size_t count = 0;
    for (const struct ifaddrs* i = list; i != NULL && count < room; i = i->ifa_next) {
        if (i->ifa_addr == NULL || i->ifa_addr->sa_family != AF_INET) continue;
        struct sockaddr_in address, netmask;
        memcpy(&address, i->ifa_addr, sizeof address);
        memset(&netmask, 0, sizeof netmask);
        if (i->ifa_netmask != NULL) memcpy(&netmask, i->ifa_netmask, sizeof netmask);
        networks[count].address = address.sin_addr.s_addr;
        networks[count].netmask = i->ifa_netmask != NULL ? netmask.sin_addr.s_addr : htonl(0xFFFFFFFFu);
        ++count;
    }
    freeifaddrs(list);
    return (int)count;
}

/* Sends the search request to `address` when it is a destination the
 * request may go to. 0, or the error number. */
static int send_request(int port, uint32_t address) {
    static struct port67_network networks[kMaxNetworks];
    const int count = local_networks(networks, kMaxNetworks);
    if (count < 0) return errno;
    const int refused = port67_check_destination(address, networks, (size_t)count);
    if (refused != 0) return refused;
    uint8_t request[PORT67_PACKET_SIZE];
    port67_make_request(request);
    struct sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(PORT67_DEVICE_PORT);
    to.sin_addr.s_addr = address;
    ssize_t sent;
    do {
        sent = sendto(port, request, sizeof request, MSG_NOSIGNAL, (const struct sockaddr*)&to, sizeof to);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) return errno;
    return sent == (ssize_t)sizeof request ? 0 : EMSGSIZE;
}

/* Reads one command and answers it. 1 to go on, 0 when the program closed
 * the channel, -1 when the channel failed. */
static int handle_command(int port) {
    /* One byte more than a command, so that a longer one shows. */
    unsigned char bytes[sizeof(struct port67_command) + 1];
    union {
        struct cmsghdr header;
        char bytes[CMSG_SPACE(sizeof(int) * kMaxStrayDescriptors)];
    } control;
    struct iovec data = {.iov_base = bytes, .iov_len = sizeof bytes};
    struct msghdr message;
    memset(&message, 0, sizeof message);
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.bytes;
    message.msg_controllen = sizeof control.bytes;
    const ssize_t received = recvmsg(PORT67_COMMAND_FD, &message, MSG_CMSG_CLOEXEC);
    if (received < 0) return errno == EINTR ? 1 : -1;
    /* Descriptors sent along are closed unread: a command carries none. */
    int carried = 0;
    for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c != NULL; c = CMSG_NXTHDR(&message, c)) {
        carried = 1;
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const size_t n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < n; ++i) {
            int fd;
            memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            close(fd);
        }
    }
    if (received == 0 && !carried) return 0;
    uint32_t address = 0;
    int error = EPROTO;
    if (!carried && (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0)
        error = port67_read_command(bytes, (size_t)received, &address);
    if (error == 0) error = send_request(port, address);
    return send_status(PORT67_SENT, error) ? 1 : -1;
}

/* Reads one datagram from the port and passes it on when it is an answer.
 * 1 to go on, -1 when the port or the answer channel failed. */
static int pass_answer(int port) {
    struct port67_answer answer;
    memset(&answer, 0, sizeof answer);
    /* One byte more than an answer, so that a longer datagram shows. */
    unsigned char bytes[PORT67_PACKET_SIZE + 1];
    struct sockaddr_in from;
    memset(&from, 0, sizeof from);
    union {
        struct cmsghdr header;
        char bytes[CMSG_SPACE(sizeof(struct in_pktinfo))];
    } control;
    struct iovec data = {.iov_base = bytes, .iov_len = sizeof bytes};
    struct msghdr message;
    memset(&message, 0, sizeof message);
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.bytes;
    message.msg_controllen = sizeof control.bytes;
    const ssize_t received = recvmsg(port, &message, MSG_DONTWAIT);
    if (received < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? 1 : -1;
    if (!port67_is_answer(bytes, (size_t)received) || message.msg_namelen < sizeof from ||
        from.sin_family != AF_INET)
        return 1;
    answer.kind = PORT67_ANSWER;
    answer.address = from.sin_addr.s_addr;
    answer.port = from.sin_port;
    /* The interface it came in on: the program tells senders on the
     * networks of that interface from all others. */
    for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c != NULL; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_PKTINFO) continue;
        struct in_pktinfo info;
        memcpy(&info, CMSG_DATA(c), sizeof info);
        answer.interface = (uint32_t)info.ipi_ifindex;
    }
    memcpy(answer.packet, bytes, PORT67_PACKET_SIZE);
    ssize_t sent;
    do {
        sent = send(PORT67_ANSWER_FD, &answer, sizeof answer, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    /* A program that does not keep up loses answers, as a full socket
     * buffer would lose them. */
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS) return -1;
    return 1;
}

/* Serves the program until it closes the command channel. */
static int serve(int port) {
    struct pollfd ready[2] = {
        {.fd = PORT67_COMMAND_FD, .events = POLLIN},
        {.fd = port, .events = POLLIN},
    };
    while (1) {
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            fprintf(stderr, "%s: poll: %s\n", kName, strerror(errno));
            return 1;
        }
        if (ready[0].revents != 0) {
            const int r = handle_command(port);
            if (r == 0) return 0;
            if (r < 0) {
                fprintf(stderr, "%s: the command channel failed: %s\n", kName, strerror(errno));
                return 1;
            }
        }
        if (ready[1].revents != 0 && pass_answer(port) < 0) {
            fprintf(stderr, "%s: cannot pass an answer on: %s\n", kName, strerror(errno));
            return 1;
        }
    }
}

int main(int argc, char** argv) {
    (void)argv;
    /* Arguments are refused before anything else happens. */
    if (argc != 1) {
        fprintf(stderr, "%s: takes no arguments; it only holds UDP port 67 for the program that starts it\n",
                kName);
        return 2;
    }
    if (!is_channel(PORT67_COMMAND_FD) || !is_channel(PORT67_ANSWER_FD)) {
        fprintf(stderr,
                "%s: descriptors 3 and 4 must be Unix sequenced-packet sockets to the program that started "
                "this helper\n",
                kName);
        return 1;
    }
    int error = 0;
    int port = bind_port(&error);
    if (port < 0) fprintf(stderr, "%s: cannot bind UDP port %d: %s\n", kName, PORT67_PORT, strerror(error));
    const int dropped = drop_capabilities();
    if (dropped != 0) {
        fprintf(stderr, "%s: cannot give up the capabilities: %s\n", kName, strerror(dropped));
        if (port >= 0) close(port);
        port = -1;
        if (error == 0) error = dropped;
    }
    if (!send_status(PORT67_READY, error)) {
        fprintf(stderr, "%s: cannot report to the program: %s\n", kName, strerror(errno));
        return 1;
    }
    if (port < 0) return 1;
    return serve(port);
}
