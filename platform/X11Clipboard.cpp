#include "platform/X11Clipboard.h"

#include "base/Utf8.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

std::uint64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

// The STRING form of a text: ISO Latin-1, where X allows besides the
// printable characters only tab and newline. Nothing when some character
// has no such form (or the text is not UTF-8).
std::optional<std::string> ToLatin1(std::string_view text) {
    std::string latin1;
    latin1.reserve(text.size());
    while (!text.empty()) {
        const std::optional<Utf8Character> c = DecodeUtf8(text);
        if (!c) return std::nullopt;
        const char32_t code = c->codePoint;
        const bool allowed =
            code == U'\t' || code == U'\n' || (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF);
        if (!allowed) return std::nullopt;
        latin1 += static_cast<char>(code);
        text.remove_prefix(c->length);
    }
    return latin1;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string text;
    text.reserve(latin1.size());
    for (const char byte : latin1) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// What WaitForEvent and DropQueuedEvents look for: events of one type on the
// clipboard's window about one atom (the selection of a SelectionNotify, the
// property of a PropertyNotify); for a SelectionNotify, also the answer to
// one request: its target, and the time stamp the request carried, which
// owners repeat (or leave at CurrentTime).
struct EventFilter {
    int type;
    ::Window window;
    Atom atom;
    Atom target = None;       // any
    Time time = CurrentTime;  // any
};

Bool MatchesFilter(Display*, XEvent* event, XPointer argument) {
    const auto* filter = reinterpret_cast<const EventFilter*>(argument);
    if (event->type != filter->type) return False;
    switch (event->type) {
        case SelectionNotify: {
            const XSelectionEvent& answer = event->xselection;
            return answer.requestor == filter->window && answer.selection == filter->atom &&
                   (filter->target == None || answer.target == filter->target) &&
                   (filter->time == CurrentTime || answer.time == CurrentTime || answer.time == filter->time);
        }
        case PropertyNotify:
            return event->xproperty.window == filter->window && event->xproperty.atom == filter->atom;
        default:
            return False;
    }
}

// Takes the first event the filter matches from the queue or, waiting until
// the deadline, from the connection.
bool WaitForEvent(Display* display, EventFilter filter, std::uint64_t deadlineMs, XEvent& event) {
    for (;;) {
        // Looks through the queue, reads what the connection has and flushes
        // our requests; other events stay queued in their order.
        if (XCheckIfEvent(display, &event, &MatchesFilter, reinterpret_cast<XPointer>(&filter))) return true;
        const std::uint64_t now = NowMs();
        if (now >= deadlineMs) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        const int waitMs = static_cast<int>(std::min<std::uint64_t>(deadlineMs - now, 1000));
        if (poll(&connection, 1, waitMs) < 0 && errno != EINTR) return false;
    }
}

void DropQueuedEvents(Display* display, EventFilter filter) {
    XEvent event;
    while (XCheckIfEvent(display, &event, &MatchesFilter, reinterpret_cast<XPointer>(&filter))) {
    }
}

struct XFreeDeleter {
    void operator()(unsigned char* data) const { XFree(data); }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

}  // namespace

X11Clipboard::X11Clipboard(_XDisplay* display) : display_(display) {
    if (!display_) return;
    // An input-only window is never shown and needs no colours; it exists to
    // own the selection, to receive the owner's answers in its properties
    // and to hear of their changes.
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    attributes.override_redirect = True;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, InputOnly, nullptr,
                            CWEventMask | CWOverrideRedirect, &attributes);

    unsigned long* const slots[] = {&atoms_.clipboard, &atoms_.targets,    &atoms_.multiple,
                                    &atoms_.timestamp, &atoms_.utf8String, &atoms_.textPlainUtf8,
                                    &atoms_.text,      &atoms_.incr,       &atoms_.received,
                                    &atoms_.timeProbe, &atoms_.manager,    &atoms_.saveTargets};
    const char* names[] = {"CLIPBOARD",
                           "TARGETS",
                           "MULTIPLE",
                           "TIMESTAMP",
                           "UTF8_STRING",
                           "text/plain;charset=utf-8",
                           "TEXT",
                           "INCR",
                           "_SCOUTREL_CLIPBOARD",
                           "_SCOUTREL_TIME",
                           "CLIPBOARD_MANAGER",
                           "SAVE_TARGETS"};
    static_assert(std::size(slots) == std::size(names));
    Atom values[std::size(names)] = {};
    // One round trip for all names.
    XInternAtoms(display_, const_cast<char**>(names), static_cast<int>(std::size(names)), False, values);
    for (std::size_t i = 0; i < std::size(slots); ++i) *slots[i] = values[i];

    // A ChangeProperty request carries 24 bytes besides the data; the
    // largest request is counted in units of 4 bytes.
    maxPropertyBytes_ = static_cast<std::size_t>(XMaxRequestSize(display_)) * 4 - 24;
}

X11Clipboard::~X11Clipboard() {
    if (!window_) return;
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

bool X11Clipboard::SetText(std::string_view text, unsigned long time) {
    if (!window_ || text.size() > maxPropertyBytes_) return false;
    // The owner reports the time it took the selection (TIMESTAMP) and
    // refuses requests made before it, so it needs a true time stamp.
    if (time == CurrentTime) time = ServerTime();
    if (time == CurrentTime) return false;
    XSetSelectionOwner(display_, atoms_.clipboard, window_, time);
    // The server ignores the request when the selection changed hands
    // after `time`; only asking tells.
    if (XGetSelectionOwner(display_, atoms_.clipboard) != window_) {
        Forget();
        return false;
    }
    // Taking it again while owning it moves the time of the change forward
    // only; an earlier time stamp changed nothing.
    ownedSince_ = owned_ ? std::max(ownedSince_, time) : time;
    owned_ = true;
    text_ = std::string(text);
    latin1_ = ToLatin1(text_);
    return true;
}

bool X11Clipboard::HandleEvent(const _XEvent& event) {
    if (!window_) return false;
    switch (event.type) {
        case SelectionRequest:
            if (event.xselectionrequest.owner != window_) return false;
            Answer(event);
            return true;
        case SelectionClear:
            if (event.xselectionclear.window != window_) return false;
            // The notice may be stale: we may have taken the clipboard again
            // since, even within the same millisecond of the server's clock,
            // so its time stamp cannot tell. The server can.
            if (event.xselectionclear.selection == atoms_.clipboard &&
                XGetSelectionOwner(display_, atoms_.clipboard) != window_)
                Forget();
            return true;
        case SelectionNotify:
            // Answers that arrive after Text gave up waiting for them.
            return event.xselection.requestor == window_;
        case PropertyNotify:
            // Changes of the properties that receive answers.
            return event.xproperty.window == window_;
        default:
            return false;
    }
}

void X11Clipboard::Answer(const _XEvent& event) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    // Clients older than the conventions name no property; they read the
    // answer from the property named like the target.
    const Atom property = request.property != None ? request.property : request.target;
    bool served = false;
    // A request made before we took the selection was meant for the owner
    // before us.
    const bool current = request.time == CurrentTime || request.time >= ownedSince_;
    if (owned_ && current && request.selection == atoms_.clipboard) {
        if (request.target == atoms_.multiple)
            served = request.property != None && ConvertMultiple(request.requestor, request.property);
        else
            served = Convert(request.requestor, request.target, property);
    }
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = served ? property : None;
    reply.xselection.time = request.time;
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
}

bool X11Clipboard::Convert(unsigned long requestor, unsigned long target, unsigned long property) {
    const auto putText = [&](Atom type, const std::string& bytes) {
        XChangeProperty(display_, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        return true;
    };
    if (target == atoms_.targets) {
        // Properties of format 32 are arrays of long on the client's side.
        std::vector<long> targets;
        for (const Atom atom : {atoms_.targets, atoms_.multiple, atoms_.timestamp, atoms_.utf8String,
                                atoms_.textPlainUtf8, atoms_.text})
            targets.push_back(static_cast<long>(atom));
        if (latin1_) targets.push_back(static_cast<long>(XA_STRING));
        XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()),
                        static_cast<int>(targets.size()));
        return true;
    }
    if (target == atoms_.timestamp) {
        const long time = static_cast<long>(ownedSince_);
        XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    if (target == atoms_.utf8String || target == atoms_.textPlainUtf8) return putText(target, text_);
    if (target == XA_STRING) return latin1_ && putText(XA_STRING, *latin1_);
    // TEXT leaves the form to the owner: Latin-1, which every client reads,
    // where it suffices.
    if (target == atoms_.text)
        return latin1_ ? putText(XA_STRING, *latin1_) : putText(atoms_.utf8String, text_);
    return false;
}

bool X11Clipboard::ConvertMultiple(unsigned long requestor, unsigned long property) {
    // The requestor's property lists pairs of target and property; each pair
    // is converted on its own, and those that fail get None as property.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(display_, requestor, property, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &raw) != Success)
        return false;
    const XData data(raw);
    if (!data || format != 32 || count % 2 != 0) return false;
    auto* pairs = reinterpret_cast<long*>(data.get());
    for (unsigned long i = 0; i < count; i += 2) {
        const auto target = static_cast<Atom>(pairs[i]);
        const auto into = static_cast<Atom>(pairs[i + 1]);
        if (target == atoms_.multiple || into == None || !Convert(requestor, target, into))
            pairs[i + 1] = None;
    }
    XChangeProperty(display_, requestor, property, type, 32, PropModeReplace, data.get(),
                    static_cast<int>(count));
    return true;
}

void X11Clipboard::Forget() {
    owned_ = false;
    text_.clear();
    latin1_.reset();
}

unsigned long X11Clipboard::ServerTime() {
    // Appending nothing to a property changes nothing, but the server still
    // reports the change with its time stamp.
    static const unsigned char nothing = 0;
    XChangeProperty(display_, window_, atoms_.timeProbe, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    if (!WaitForEvent(display_, {PropertyNotify, window_, atoms_.timeProbe}, NowMs() + 2000, event))
        return CurrentTime;
    return event.xproperty.time;
}

bool X11Clipboard::HandOverToManager(int timeoutMs) {
    if (!window_ || !owned_ || XGetSelectionOwner(display_, atoms_.clipboard) != window_) return false;
    if (XGetSelectionOwner(display_, atoms_.manager) == None) return false;
    const Time time = ServerTime();
    if (time == CurrentTime) return false;
    // The forms worth keeping, listed in the property the request names;
    // the manager asks for each of them and then answers the request.
    std::vector<long> forms = {static_cast<long>(atoms_.utf8String), static_cast<long>(atoms_.textPlainUtf8)};
    if (latin1_) forms.push_back(static_cast<long>(XA_STRING));
    XChangeProperty(display_, window_, atoms_.received, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(forms.data()), static_cast<int>(forms.size()));
    XConvertSelection(display_, atoms_.manager, atoms_.saveTargets, atoms_.received, window_, time);
    const EventFilter saved{SelectionNotify, window_, atoms_.manager, atoms_.saveTargets, time};
    const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
    for (;;) {
        XEvent event;
        // The manager's requests for the text are answered while we wait.
        while (XCheckTypedWindowEvent(display_, window_, SelectionRequest, &event)) Answer(event);
        if (XCheckIfEvent(display_, &event, &MatchesFilter,
                          reinterpret_cast<XPointer>(const_cast<EventFilter*>(&saved))))
            return event.xselection.property != None;
        const std::uint64_t now = NowMs();
        if (now >= deadline) return false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        if (poll(&connection, 1, static_cast<int>(std::min<std::uint64_t>(deadline - now, 1000))) < 0 &&
            errno != EINTR)
            return false;
    }
}

std::string X11Clipboard::Text(int timeoutMs) {
    if (!window_) return {};
    // Asking the server tells even before a queued SelectionClear is
    // handled whether the text is still ours.
    const ::Window owner = XGetSelectionOwner(display_, atoms_.clipboard);
    if (owner == window_) return text_;
    if (owned_) Forget();
    if (owner == None) return {};
    const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
    // The conventions ask for the time of the user's action in a request; a
    // reading has none at hand, so it takes the server's time now. Owners
    // repeat it in their answers, which tells this reading's answers from
    // late ones to readings that gave up waiting.
    const unsigned long time = ServerTime();
    std::string text;
    for (const Atom target : {atoms_.utf8String, static_cast<Atom>(XA_STRING)}) {
        const Outcome outcome = Receive(target, time, deadline, text);
        if (outcome == Outcome::Received) return text;
        if (outcome == Outcome::Failed) break;
    }
    return {};
}

X11Clipboard::Outcome X11Clipboard::Receive(unsigned long target, unsigned long time,
                                            std::uint64_t deadlineMs, std::string& text) {
    // Late answers to requests given up earlier are of no use any more.
    DropQueuedEvents(display_, {SelectionNotify, window_, atoms_.clipboard});
    XDeleteProperty(display_, window_, atoms_.received);
    XConvertSelection(display_, atoms_.clipboard, target, atoms_.received, window_, time);
    XEvent event;
    if (!WaitForEvent(display_, {SelectionNotify, window_, atoms_.clipboard, target, time}, deadlineMs,
                      event))
        return Outcome::Failed;
    if (event.xselection.property == None) return Outcome::Refused;

    // The owner's writing of the answer was reported before its
    // notification; those reports are read and must not be taken for the
    // pieces of an incremental answer.
    DropQueuedEvents(display_, {PropertyNotify, window_, atoms_.received});
    Atom type = None;
    int format = 0;
    std::string bytes;
    if (!ReadReceived(type, format, bytes)) return Outcome::Failed;
    if (type == atoms_.incr) {
        // The owner sends a long text in pieces: each deletion of the
        // property (reading deletes it) asks for the next one, and an empty
        // piece ends the text.
        bytes.clear();
        for (;;) {
            if (!WaitForEvent(display_, {PropertyNotify, window_, atoms_.received}, deadlineMs, event))
                return Outcome::Failed;
            if (event.xproperty.state != PropertyNewValue) continue;
            std::string piece;
            if (!ReadReceived(type, format, piece)) return Outcome::Failed;
            if (piece.empty()) break;
            bytes += piece;
        }
    }
    if (format != 8) return Outcome::Failed;
    text = type == XA_STRING ? Latin1ToUtf8(bytes) : std::move(bytes);
    return Outcome::Received;
}

bool X11Clipboard::ReadReceived(unsigned long& type, int& format, std::string& bytes) {
    // The first call learns the length, the second reads everything and
    // deletes the property.
    long length = 0;
    for (int call = 0; call < 2; ++call) {
        Atom actualType = None;
        int actualFormat = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* raw = nullptr;
        if (XGetWindowProperty(display_, window_, atoms_.received, 0, length, True, AnyPropertyType,
                               &actualType, &actualFormat, &count, &remaining, &raw) != Success)
            return false;
        const XData data(raw);
        if (actualType == None) return false;
        if (remaining == 0) {
            type = actualType;
            format = actualFormat;
            // Items of format 16 and 32 arrive as short and long.
            const std::size_t itemSize = actualFormat == 8    ? 1
                                         : actualFormat == 16 ? sizeof(short)
                                                              : sizeof(long);
            bytes.assign(reinterpret_cast<const char*>(data.get()), count * itemSize);
            return true;
        }
        length = static_cast<long>((remaining + 3) / 4);
    }
    return false;
}

}  // namespace platform
