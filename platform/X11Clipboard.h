#pragma once
// The CLIPBOARD selection of an X display, for text, on Xlib alone. On X11
// the clipboard holds no data: the program that owns the selection answers
// every other program's request for its content, in the form each one asks
// for, for as long as it runs. This class is that owner for the host (it
// keeps the text and answers the requests the host's loop hands it), and it
// reads the clipboard when another program owns it.
//
// It works on the host's connection but through a small unmapped window of
// its own, so that selection events are told apart from the host's by their
// window. The types in the interface are Xlib's without its headers (which
// define `Window`, `Region` and `Cursor` globally): `_XDisplay*` is a
// `Display*`, `_XEvent` an `XEvent` and the time stamps are Xlib's `Time`.
//
// Texts are served whole, in one property: a text longer than the largest
// request the server takes (256 KiB on common servers) is refused by
// SetText rather than sent in pieces (INCR), which the short texts put on
// the clipboard here never need. Reading takes texts of any length, in
// pieces too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct _XDisplay;
union _XEvent;

namespace platform {

class X11Clipboard {
public:
    // Xlib's CurrentTime: "now" by the server's clock.
    static constexpr unsigned long kCurrentTime = 0;

    // Creates the clipboard's window on the connection, which must outlive
    // the clipboard. A null display gives a clipboard that does nothing.
    explicit X11Clipboard(_XDisplay* display);
    // Destroys the window; if it owned the selection, the clipboard is empty.
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Takes the clipboard with `text` (UTF-8). `time` is the time stamp of
    // the user's action that asked for it (a key press), so that of two
    // programs the later action wins even when requests arrive out of order;
    // kCurrentTime asks the server for its time instead. Returns false when
    // the text is too long to serve (the clipboard stays as it was) or when
    // the server did not give the selection because another program took it
    // after `time` (that program's text is on the clipboard then).
    bool SetText(std::string_view text, unsigned long time = kCurrentTime);

    // Handles an event of the clipboard's window: answers other programs'
    // requests for the text (SelectionRequest), forgets the text when
    // another program takes the clipboard (SelectionClear), and drops late
    // replies to its own requests. Returns false for every other event,
    // which the caller handles as before.
    bool HandleEvent(const _XEvent& event);

    // Whether the clipboard holds our text, as far as the events handled so
    // far tell.
    bool Owns() const { return owned_; }

    // Before the program ends: when we own the clipboard and the desktop has
    // a clipboard manager (an owner of CLIPBOARD_MANAGER), asks it to keep a
    // copy of the text (SAVE_TARGETS) and serves its requests meanwhile, so
    // that what was copied stays on the clipboard once the program is gone.
    // Waits at most `timeoutMs`; returns whether the manager saved it.
    bool HandOverToManager(int timeoutMs);

    // The clipboard's text (UTF-8): ours while we own it, else the owner's,
    // asked for as UTF-8 and, from owners that refuse that, as Latin-1.
    // Waits at most `timeoutMs` for the owner's answer, taking from the
    // connection only the events of that exchange, so every other event
    // stays queued for the host's loop. Empty without an owner, when the
    // owner refuses or does not answer in time.
    std::string Text(int timeoutMs);

private:
    struct Atoms {
        unsigned long clipboard = 0;
        unsigned long targets = 0;
        unsigned long multiple = 0;
        unsigned long timestamp = 0;
        unsigned long utf8String = 0;
        unsigned long text = 0;
        unsigned long textPlainUtf8 = 0;
        unsigned long incr = 0;
        unsigned long received = 0;   // where the owner's answer arrives
        unsigned long timeProbe = 0;  // touched to learn the server's time
        unsigned long manager = 0;    // CLIPBOARD_MANAGER
        unsigned long saveTargets = 0;
    };
    enum class Outcome { Received, Refused, Failed };

    void Answer(const _XEvent& event);
    bool Convert(unsigned long requestor, unsigned long target, unsigned long property);
    bool ConvertMultiple(unsigned long requestor, unsigned long property);
    void Forget();
    unsigned long ServerTime();
    Outcome Receive(unsigned long target, unsigned long time, std::uint64_t deadlineMs, std::string& text);
    bool ReadReceived(unsigned long& type, int& format, std::string& bytes);

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    Atoms atoms_;
    std::size_t maxPropertyBytes_ = 0;
    bool owned_ = false;
    unsigned long ownedSince_ = 0;
    std::string text_;
    // The text in Latin-1 (the STRING form) when every character has one.
    std::optional<std::string> latin1_;
};

}  // namespace platform
