/*
 * The messages between the search program and its port-67 helper, and the
 * checks both sides make of them. C on the C library alone, so that the
 * helper (which may hold a capability) stays small; the program links the
 * same code, so both sides read one definition.
 *
 * The helper runs with two sequenced-packet Unix sockets to the program that
 * started it:
 *
 *   descriptor 3, the command channel: the program sends commands, the
 *     helper answers each one with a status; the helper's first status says
 *     whether it bound the port. When the program's end closes, the helper
 *     ends.
 *   descriptor 4, the answer channel: the helper passes on the devices'
 *     answers it received on the port, one message each.
 *
 * No message carries a descriptor, in either direction. Integers are in the
 * byte order of the computer (both ends run on it); IPv4 addresses and ports
 * are in network byte order, as in a struct sockaddr_in.
 */
#ifndef SCOUTREL_PORT67_MESSAGES_H
#define SCOUTREL_PORT67_MESSAGES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    PORT67_COMMAND_FD = 3,
    PORT67_ANSWER_FD = 4,
    /* The port the helper binds, on every local address. */
    PORT67_PORT = 67,
    /* The port of the devices the search request goes to. */
    PORT67_DEVICE_PORT = 68,
    /* The search datagram, request and answer. */
    PORT67_PACKET_SIZE = 148,
    PORT67_REQUEST_OPERATION = 11,
    PORT67_ANSWER_OPERATION = 12,
};

/* What a message is; the first field of every message. */
enum port67_kind {
    /* program -> helper: send the search request to an address. */
    PORT67_SEND = 0x70360001u,
    /* helper -> program: the port is bound (error 0), or why not. */
    PORT67_READY = 0x70360002u,
    /* helper -> program: the result of one PORT67_SEND. */
    PORT67_SENT = 0x70360003u,
    /* helper -> program, on the answer channel: one device's answer. */
    PORT67_ANSWER = 0x70360004u,
};

/* program -> helper. `address` is 255.255.255.255 for the broadcast, or the
 * unicast address of one device. */
struct port67_command {
    uint32_t kind;
    uint32_t address;
};

/* helper -> program, on the command channel: PORT67_READY or PORT67_SENT
 * with 0 or the error number of the failed step. */
struct port67_status {
    uint32_t kind;
    int32_t error;
};

/* helper -> program, on the answer channel. */
struct port67_answer {
    uint32_t kind;
    uint32_t address; /* the sender's */
    uint16_t port;    /* the sender's */
    uint16_t reserved;
    uint32_t interface; /* the index of the interface it came in on; 0: unknown */
    uint8_t packet[PORT67_PACKET_SIZE];
};

/* One local IPv4 network: an address of this computer and its netmask, both
 * in network byte order. */
struct port67_network {
    uint32_t address;
    uint32_t netmask;
};

/* The fixed search request: 11, 1, 0, 0, 255 x4, then 140 zero bytes. */
void port67_make_request(uint8_t packet[PORT67_PACKET_SIZE]);

/* Reads one command of `size` bytes. 0 with the destination in *address when
 * it is a well-formed PORT67_SEND, otherwise EPROTO. */
int port67_read_command(const void* bytes, size_t size, uint32_t* address);

/* Whether the request may go to `address` (network byte order): the limited
 * broadcast, or a unicast address of a device: not in 0.0.0.0/8, 127.0.0.0/8,
 * 224.0.0.0/4 or 240.0.0.0/4, not an address of this computer and not the
 * network or broadcast address of one of its networks (`networks`, `count`).
 * 0 when it may, otherwise EADDRNOTAVAIL. */
int port67_check_destination(uint32_t address, const struct port67_network* networks, size_t count);

/* Whether a datagram of `size` bytes received on the port is an answer to
 * pass on: exactly PORT67_PACKET_SIZE bytes with operation code 12. */
int port67_is_answer(const void* bytes, size_t size);

/* Reads one status of `size` bytes of the kind `kind`. 0 with the helper's
 * error number in *error when it is well-formed, otherwise EPROTO. */
int port67_read_status(const void* bytes, size_t size, uint32_t kind, int32_t* error);

/* Reads one message of the answer channel. 0 when it is a well-formed
 * PORT67_ANSWER whose packet is an answer (port67_is_answer), otherwise
 * EPROTO; *answer is filled only on 0. */
int port67_read_answer(const void* bytes, size_t size, struct port67_answer* answer);

#ifdef __cplusplus
}
#endif

#endif
