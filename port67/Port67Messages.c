/*
 * Builds the fixed search request and checks the messages the program and its helper exchange.
 * Each reader refuses a null buffer or a size other than its struct's with EPROTO and writes its
 * output only on success. Bytes are copied into a local struct with memcpy before any field is
 * read, so a buffer of any alignment will do.
 */
#include "Port67Messages.h"

#include <errno.h>
#include <netinet/in.h>
#include <string.h>

void port67_make_request(uint8_t packet[PORT67_PACKET_SIZE]) {
    memset(packet, 0, PORT67_PACKET_SIZE);
    packet[0] = PORT67_REQUEST_OPERATION;
    packet[1] = 1;
    /* Bytes 2 and 3 and everything from byte 8 on stay zero from the memset. */
    memset(packet + 4, 0xFF, 4);
}

int port67_read_command(const void* bytes, size_t size, uint32_t* address) {
    struct port67_command command;
    if (bytes == NULL || size != sizeof command) return EPROTO;
    memcpy(&command, bytes, sizeof command);
    if (command.kind != PORT67_SEND) return EPROTO;
    *address = command.address;
    return 0;
}

int port67_check_destination(uint32_t address, const struct port67_network* networks, size_t count) {
    const uint32_t a = ntohl(address);
    /* The limited broadcast is accepted before the first-octet test, which would refuse it because
       255 >= 224. */
    if (a == 0xFFFFFFFFu) return 0;
    const uint32_t first = a >> 24;
    /* This network, the loopback network, multicast and the reserved
     * addresses (which hold the broadcast) are never one device. */
    if (first == 0 || first == 127 || first >= 224) return EADDRNOTAVAIL;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t own = ntohl(networks[i].address);
        const uint32_t mask = ntohl(networks[i].netmask);
        if (a == own) return EADDRNOTAVAIL;
        /* A /31 or /32 has neither a network nor a broadcast address. */
        if (mask >= 0xFFFFFFFEu) continue;
        if ((a & mask) != (own & mask)) continue;
        const uint32_t host = a & ~mask;
        if (host == 0 || host == ~mask) return EADDRNOTAVAIL;
    }
    return 0;
}

int port67_is_answer(const void* bytes, size_t size) {
    return bytes != NULL && size == PORT67_PACKET_SIZE &&
           ((const uint8_t*)bytes)[0] == PORT67_ANSWER_OPERATION;
}

int port67_read_status(const void* bytes, size_t size, uint32_t kind, int32_t* error) {
    struct port67_status status;
    if (bytes == NULL || size != sizeof status) return EPROTO;
    memcpy(&status, bytes, sizeof status);
    /* A status of another kind, or with a negative error, counts as malformed. */
    if (status.kind != kind || status.error < 0) return EPROTO;
    *error = status.error;
    return 0;
}

int port67_read_answer(const void* bytes, size_t size, struct port67_answer* answer) {
    struct port67_answer message;
    if (bytes == NULL || size != sizeof message) return EPROTO;
    memcpy(&message, bytes, sizeof message);
    /* The reserved field must be zero, and the carried packet must itself pass port67_is_answer. */
    if (message.kind != PORT67_ANSWER || message.reserved != 0 ||
        !port67_is_answer(message.packet, sizeof message.packet))
        return EPROTO;
    *answer = message;
    return 0;
}
