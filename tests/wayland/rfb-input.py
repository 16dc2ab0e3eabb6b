#!/usr/bin/env python3
"""rfb-input.py: pointer and keyboard input through a VNC server (RFB 3.8,
no authentication), as a user's hands would give it to the compositor's seat.

    rfb-input.py HOST PORT STEP...

Steps, run in order:
    move X Y        the pointer to X,Y (output pixels)
    down / up       the left button, at the pointer's place
    click           down and up
    key NAME        press and release a key: Escape, Return, Tab or a letter
    sleep SECONDS   wait

Exits 0 when every step was sent, 1 when the server could not be reached or
spoke another protocol, 2 on a bad step.
"""
import socket
import struct
import sys
import time

KEYSYMS = {"Escape": 0xFF1B, "Return": 0xFF0D, "Tab": 0xFF09}


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("the server closed the connection")
        data += chunk
    return data


def handshake(sock):
    version = read_exact(sock, 12)
    if not version.startswith(b"RFB 003."):
        raise ConnectionError("not an RFB server: %r" % version)
    sock.sendall(b"RFB 003.008\n")
    (count,) = struct.unpack("B", read_exact(sock, 1))
    if count == 0:
        (length,) = struct.unpack(">I", read_exact(sock, 4))
        raise ConnectionError(read_exact(sock, length).decode(errors="replace"))
    types = read_exact(sock, count)
    if 1 not in types:
        raise ConnectionError("the server wants authentication: %r" % list(types))
    sock.sendall(struct.pack("B", 1))
    (result,) = struct.unpack(">I", read_exact(sock, 4))
    if result != 0:
        raise ConnectionError("security handshake failed")
    sock.sendall(struct.pack("B", 1))  # shared
    width, height = struct.unpack(">HH", read_exact(sock, 4))
    read_exact(sock, 16)  # pixel format
    (length,) = struct.unpack(">I", read_exact(sock, 4))
    read_exact(sock, length)
    return width, height


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    host, port, steps = argv[1], int(argv[2]), argv[3:]
    try:
        sock = socket.create_connection((host, port), timeout=10)
        handshake(sock)
    except (OSError, ConnectionError) as error:
        print("rfb-input: %s" % error, file=sys.stderr)
        return 1
    x = y = 0
    buttons = 0

    def pointer():
        sock.sendall(struct.pack(">BBHH", 5, buttons, x, y))

    def key(sym, down):
        sock.sendall(struct.pack(">BBxxI", 4, 1 if down else 0, sym))

    i = 0
    while i < len(steps):
        step = steps[i]
        try:
            if step == "move":
                x, y = int(steps[i + 1]), int(steps[i + 2])
                i += 2
                pointer()
            elif step in ("down", "up", "click"):
                if step in ("down", "click"):
                    buttons |= 1
                    pointer()
                if step == "click":
                    time.sleep(0.05)
                if step in ("up", "click"):
                    buttons &= ~1
                    pointer()
            elif step == "key":
                name = steps[i + 1]
                i += 1
                sym = KEYSYMS.get(name, ord(name) if len(name) == 1 else None)
                if sym is None:
                    raise ValueError("unknown key " + name)
                key(sym, True)
                time.sleep(0.03)
                key(sym, False)
            elif step == "sleep":
                time.sleep(float(steps[i + 1]))
                i += 1
            else:
                raise ValueError("unknown step " + step)
        except (IndexError, ValueError) as error:
            print("rfb-input: %s" % error, file=sys.stderr)
            return 2
        i += 1
    # Give the server time to act on the last events before the connection
    # goes (a closed connection may drop what was still queued).
    time.sleep(0.1)
    sock.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
