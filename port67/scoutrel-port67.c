/*
 * scoutrel-port67: binds the one privileged port the broadcast search needs
 * and hands the socket to the program that started it.
 *
 * This small program is the only one that holds the capability to bind a
 * port below 1024 (cap_net_bind_service, granted to it with setcap); the
 * search program itself runs without privileges. It takes no arguments and
 * reads no environment, so nothing can make it bind anything else: it opens
 * one IPv4 UDP socket, allows broadcast on it, binds it to 0.0.0.0:67, sends
 * it over the Unix socket it finds at descriptor 3 and exits.
 *
 * The message on descriptor 3 is one int: 0 when the socket travels with it
 * (SCM_RIGHTS), otherwise the error number of the failed step, without a
 * socket.
 *
 * Exit status: 0 when the socket was handed over, 1 when it was not (the
 * reason on stderr), 2 when arguments were given (nothing is bound then).
 */
#define _GNU_SOURCE
#include <errno.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum {
    kChannelFd = 3,
    kPort = 67,
};

static const char kName[] = "scoutrel-port67";

/* True when descriptor 3 is a Unix socket, the only thing the socket may be
 * handed to. */
static int channel_is_unix_socket(void) {
    struct stat st;
    if (fstat(kChannelFd, &st) != 0 || !S_ISSOCK(st.st_mode)) return 0;
    int domain = 0;
    socklen_t length = sizeof domain;
    return getsockopt(kChannelFd, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 && domain == AF_UNIX;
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
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        bind(fd, (const struct sockaddr*)&address, sizeof address) != 0) {
        *error = errno;
        close(fd);
        return -1;
    }
    *error = 0;
    return fd;
}

/* Sends the error number and, when it is 0, the socket. True when sent. */
static int send_result(int error, int fd) {
    union {
        struct cmsghdr header;
        char bytes[CMSG_SPACE(sizeof(int))];
    } control;
    memset(&control, 0, sizeof control);
    struct iovec data = {.iov_base = &error, .iov_len = sizeof error};
    struct msghdr message;
    memset(&message, 0, sizeof message);
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (error == 0) {
        message.msg_control = control.bytes;
        message.msg_controllen = sizeof control.bytes;
        struct cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        memcpy(CMSG_DATA(rights), &fd, sizeof fd);
    }
    ssize_t sent;
    do {
        sent = sendmsg(kChannelFd, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == (ssize_t)sizeof error;
}

int main(int argc, char** argv) {
    (void)argv;
    /* Arguments are refused before anything else happens. */
    if (argc != 1) {
        fprintf(stderr, "%s: takes no arguments; it only binds UDP port 67 for the program that starts it\n",
                kName);
        return 2;
    }
    if (!channel_is_unix_socket()) {
        fprintf(stderr, "%s: descriptor 3 must be a Unix socket to the program that started this helper\n",
                kName);
        return 1;
    }
    int error = 0;
    const int fd = bind_port(&error);
    if (fd < 0) fprintf(stderr, "%s: cannot bind UDP port %d: %s\n", kName, kPort, strerror(error));
    if (!send_result(error, fd)) {
        fprintf(stderr, "%s: cannot hand the socket over: %s\n", kName, strerror(errno));
        return 1;
    }
    return fd >= 0 ? 0 : 1;
}
