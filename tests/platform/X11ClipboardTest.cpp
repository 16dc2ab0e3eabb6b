// The clipboard on a real X server of the test process's own: other programs
// (xclip, or a second connection written with plain Xlib) read what it puts
// there in every form they ask for, take the clipboard from it, and serve it
// the texts it reads. The test serves the clipboard's connection on its own
// thread, feeding its events to HandleEvent as the host's loop does.
#include "platform/X11Clipboard.h"
#include "platform/X11Native.h"
#include "tests/platform/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using platform::X11Clipboard;

extern char** environ;

namespace {

// A program run beside the test, with a text on its standard input; its
// standard output is collected, its errors are dropped.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::string& input) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]), close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        output_ = out[0];
        fcntl(output_, F_SETFL, O_NONBLOCK);
        // The inputs here fit in the pipe's buffer.
        if (pid_ > 0 && !input.empty()) {
            EXPECT_EQ(write(in[1], input.data(), input.size()), ssize_t(input.size()));
        }
        close(in[1]);
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    int OutputFd() const { return output_; }
    // Reads what the output pipe holds now.
    void ReadOutput() {
        char buffer[4096];
        ssize_t n = -1;
        while (output_ >= 0 && (n = read(output_, buffer, sizeof buffer)) > 0)
            output.append(buffer, size_t(n));
        if (n == 0) {
            close(output_);
            output_ = -1;
        }
    }
    // Whether the program ended; then `exitCode` is its exit code (-1 when
    // a signal ended it).
    bool Ended() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return true;
    }

    std::string output;
    int exitCode = -1;

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// A second client on the display, in plain Xlib: it asks for conversions of
// the clipboard and reads the answers, or owns the clipboard and answers
// from a table (target -> property type and bytes), from a thread of its
// own while the test waits in Text(). Numbered answers end in " #n", n
// counting the answers given, so that a late answer shows; `batch` holds
// the answers back until that many requests came and then gives them
// 100 ms apart, so that a late answer arrives while the requestor waits for
// the next.
class Peer {
public:
    using Answers = std::map<Atom, std::pair<Atom, std::string>>;
    struct Reply {
        Atom property = None;
        Atom type = None;
        int format = 0;
        std::string bytes;        // format 8
        std::vector<long> items;  // format 32
    };

    Peer() : display(XOpenDisplay(nullptr)) {
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        clipboard = AtomOf("CLIPBOARD");
    }
    ~Peer() {
        StopServing();
        if (display) XCloseDisplay(display);
    }

    Atom AtomOf(const char* name) const { return XInternAtom(display, name, False); }
    std::string NameOf(Atom atom) const {
        char* name = XGetAtomName(display, atom);
        std::string text = name ? name : "";
        if (name) XFree(name);
        return text;
    }

    // Asks for the clipboard in `target` into `property` of the peer's
    // window; `serveOwner` lets the owner answer until the reply arrives.
    Reply Request(Atom target, Atom property, const std::function<void()>& serveOwner) {
        XConvertSelection(display, clipboard, target, property, window, CurrentTime);
        XFlush(display);
        Reply reply;
        XEvent event;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no answer for " << NameOf(target);
                return reply;
            }
            serveOwner();
        }
        reply = Read(event.xselection.property);
        reply.property = event.xselection.property;
        return reply;
    }
    Reply Read(Atom property) {
        Reply reply;
        if (property == None) return reply;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &reply.type,
                           &reply.format, &count, &remaining, &data);
        if (reply.format == 8) reply.bytes.assign(reinterpret_cast<char*>(data), count);
        if (reply.format == 32)
            reply.items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        if (data) XFree(data);
        return reply;
    }

    // Takes the clipboard at the server's present time.
    bool Own(Answers table) {
        answers = std::move(table);
        XSetSelectionOwner(display, clipboard, window, CurrentTime);
        return XGetSelectionOwner(display, clipboard) == window;
    }
    void StartServing() {
        serving = true;
        server = std::thread([this] {
            while (serving) {
                pollfd connection{ConnectionNumber(display), POLLIN, 0};
                poll(&connection, 1, 20);
                while (XPending(display)) {
                    XEvent event;
                    XNextEvent(display, &event);
                    if (event.type == SelectionRequest) held.push_back(event.xselectionrequest);
                }
                if (held.size() >= batch) {
                    for (std::size_t i = 0; i < held.size(); ++i) {
                        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        Answer(held[i]);
                    }
                    held.clear();
                }
            }
        });
    }
    void StopServing() {
        serving = false;
        if (server.joinable()) server.join();
    }

    Display* display;
    ::Window window = 0;
    Atom clipboard = None;
    bool numbered = false;
    std::size_t batch = 1;

private:
    void Answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        const auto answer = answers.find(request.target);
        if (answer != answers.end()) {
            ++answered;
            const std::string bytes =
                answer->second.second + (numbered ? " #" + std::to_string(answered) : "");
            XChangeProperty(display, request.requestor, request.property, answer->second.first, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                            int(bytes.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }

    Answers answers;
    int answered = 0;
    std::vector<XSelectionRequestEvent> held;
    std::atomic<bool> serving{false};
    std::thread server;
};

// A host's loop on a thread of its own for a clipboard on another
// connection, from construction to destruction.
class LoopThread {
public:
    LoopThread(Display* display, X11Clipboard& clipboard)
        : thread_([this, display, &clipboard] {
              while (running_) {
                  pollfd connection{ConnectionNumber(display), POLLIN, 0};
                  if (!XPending(display)) poll(&connection, 1, 20);
                  while (XPending(display)) {
                      XEvent event;
                      XNextEvent(display, &event);
                      clipboard.HandleEvent(event);
                  }
              }
          }) {}
    ~LoopThread() {
        running_ = false;
        thread_.join();
    }

private:
    std::atomic<bool> running_{true};
    std::thread thread_;
};

class X11ClipboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") == 0) server.Start();
        // The server resets when its last client leaves, and refuses
        // connections meanwhile; this one stays from test to test.
        if (std::getenv("DISPLAY")) keeper = XOpenDisplay(nullptr);
    }
    static void TearDownTestSuite() {
        if (keeper) XCloseDisplay(keeper);
        keeper = nullptr;
        server.Stop();
    }

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        // As the host does: a requestor that vanishes is no reason to end.
        platform::KeepRunningOnXErrors();
        clipboard = std::make_unique<X11Clipboard>(display);
    }
    void TearDown() override {
        clipboard.reset();
        if (display) XCloseDisplay(display);
    }

    // One turn of a host's loop: waits up to `ms` for events, then hands
    // every queued event to the clipboard.
    void Serve(int ms = 20) {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (!XPending(display)) poll(&connection, 1, ms);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            clipboard->HandleEvent(event);
        }
    }

    // Runs a program to its end while serving the clipboard.
    ChildProcess& RunServing(std::unique_ptr<ChildProcess>& child, const std::vector<std::string>& arguments,
                             const std::string& input = {}) {
        child = std::make_unique<ChildProcess>(arguments, input);
        EXPECT_TRUE(child->Started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!child->Ended() && std::chrono::steady_clock::now() < deadline) {
            Serve(10);
            child->ReadOutput();
        }
        child->ReadOutput();
        return *child;
    }

    // What `xclip -o` prints for the target ("" for its default), and
    // whether it succeeded.
    std::pair<bool, std::string> XclipReads(const std::string& target) {
        std::vector<std::string> arguments = {"xclip", "-selection", "clipboard", "-o"};
        if (!target.empty()) arguments.insert(arguments.end(), {"-t", target});
        std::unique_ptr<ChildProcess> child;
        ChildProcess& xclip = RunServing(child, arguments);
        return {xclip.exitCode == 0, xclip.output};
    }

    static inline PrivateDisplay server;
    static inline Display* keeper = nullptr;
    Display* display = nullptr;
    std::unique_ptr<X11Clipboard> clipboard;
};

const std::string kAscii = "198.18.0.2";
const std::string kLatin1Text = "Gerät 198.18.0.2";  // UTF-8 here
const std::string kLatin1Bytes = "Ger\xE4t 198.18.0.2";
const std::string kWide = "198.18.0.2 — 主机";

TEST_F(X11ClipboardTest, OtherProgramsReadTheTextInTheFormsTheyAskFor) {
    struct Case {
        const std::string& text;
        std::string target;  // "" is xclip's default, UTF8_STRING
        bool served;
        std::string printed;
    };
    const Case cases[] = {
        {kAscii, "", true, kAscii},
        {kWide, "", true, kWide},
        {kWide, "UTF8_STRING", true, kWide},
        {kWide, "text/plain;charset=utf-8", true, kWide},
        {kLatin1Text, "STRING", true, kLatin1Bytes},
        {kLatin1Text, "TEXT", true, kLatin1Bytes},
        {kWide, "TEXT", true, kWide},
        // No Latin-1 form: refused rather than mangled.
        {kWide, "STRING", false, ""},
        {kAscii, "image/png", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " as " + c.target);
        ASSERT_TRUE(clipboard->SetText(c.text));
        EXPECT_TRUE(clipboard->Owns());
        const auto [served, printed] = XclipReads(c.target);
        EXPECT_EQ(served, c.served);
        EXPECT_EQ(printed, c.printed);
    }
}

TEST_F(X11ClipboardTest, TargetsListTheFormsOfTheText) {
    const std::set<std::string> common = {"TARGETS",     "MULTIPLE", "TIMESTAMP",
                                          "UTF8_STRING", "TEXT",     "text/plain;charset=utf-8"};
    for (const std::string& text : {kLatin1Text, kWide}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(clipboard->SetText(text));
        const auto [served, printed] = XclipReads("TARGETS");
        EXPECT_TRUE(served);
        std::set<std::string> listed;
        std::istringstream lines(printed);
        for (std::string line; std::getline(lines, line);) listed.insert(line);
        std::set<std::string> expected = common;
        if (text == kLatin1Text) expected.insert("STRING");
        EXPECT_EQ(listed, expected);
    }
}

// What xclip does not show: the property the answer goes to, the obsolete
// request without one, the time stamp, and MULTIPLE.
TEST_F(X11ClipboardTest, AnswersGoWhereTheRequestorAsks) {
    Peer peer;
    ASSERT_NE(peer.display, nullptr);
    const auto serve = [this] { Serve(); };
    const Atom utf8 = peer.AtomOf("UTF8_STRING");
    const Atom mine = peer.AtomOf("PEER_PROPERTY");
    ASSERT_TRUE(clipboard->SetText(kLatin1Text));

    Peer::Reply named = peer.Request(utf8, mine, serve);
    EXPECT_EQ(named.property, mine);
    EXPECT_EQ(named.type, utf8);
    EXPECT_EQ(named.bytes, kLatin1Text);

    Peer::Reply obsolete = peer.Request(XA_STRING, None, serve);
    EXPECT_EQ(obsolete.property, XA_STRING) << "the property named like the target";
    EXPECT_EQ(obsolete.bytes, kLatin1Bytes);

    Peer::Reply unknown = peer.Request(peer.AtomOf("image/png"), mine, serve);
    EXPECT_EQ(unknown.property, None);

    Peer::Reply stamp = peer.Request(peer.AtomOf("TIMESTAMP"), mine, serve);
    EXPECT_EQ(stamp.type, XA_INTEGER);
    ASSERT_EQ(stamp.items.size(), 1u);
    EXPECT_NE(stamp.items[0], 0) << "the time the clipboard was taken, not CurrentTime";

    // Three conversions in one request; the one that fails gets None.
    const Atom first = peer.AtomOf("PEER_FIRST"), second = peer.AtomOf("PEER_SECOND");
    const Atom third = peer.AtomOf("PEER_THIRD"), list = peer.AtomOf("PEER_LIST");
    const long pairs[] = {long(utf8),   long(first),     long(peer.AtomOf("image/png")),
                          long(second), long(XA_STRING), long(third)};
    XChangeProperty(peer.display, peer.window, list, peer.AtomOf("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs), 6);
    Peer::Reply multiple = peer.Request(peer.AtomOf("MULTIPLE"), list, serve);
    EXPECT_EQ(multiple.property, list);
    EXPECT_EQ(multiple.items, (std::vector<long>{long(utf8), long(first), long(peer.AtomOf("image/png")),
                                                 long(None), long(XA_STRING), long(third)}));
    EXPECT_EQ(peer.Read(first).bytes, kLatin1Text);
    EXPECT_EQ(peer.Read(second).type, None);
    EXPECT_EQ(peer.Read(third).bytes, kLatin1Bytes);

    // MULTIPLE names its pairs in a property; without one there is nothing to do.
    EXPECT_EQ(peer.Request(peer.AtomOf("MULTIPLE"), None, serve).property, None);
}

// Events of the host's own windows are not the clipboard's, whatever their
// kind.
TEST_F(X11ClipboardTest, LeavesOtherWindowsEventsToTheHost) {
    const ::Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XEvent events[4] = {};
    events[0].xselectionrequest = {SelectionRequest, 0,         False,     display,    other, other,
                                   XA_PRIMARY,       XA_STRING, XA_STRING, CurrentTime};
    events[1].xselectionclear = {SelectionClear, 0, False, display, other, XA_PRIMARY, CurrentTime};
    events[2].xselection = {SelectionNotify, 0, False, display, other, XA_PRIMARY, XA_STRING, XA_STRING, 0};
    events[3].xproperty = {PropertyNotify, 0,          False,       display,
                           other,          XA_WM_NAME, CurrentTime, PropertyNewValue};
    for (const XEvent& event : events) EXPECT_FALSE(clipboard->HandleEvent(event)) << event.type;
}

TEST_F(X11ClipboardTest, AnotherProgramTakesTheClipboard) {
    ASSERT_TRUE(clipboard->SetText(kAscii));
    EXPECT_EQ(clipboard->Text(1000), kAscii);

    // xclip takes the clipboard and serves one request before it ends.
    ChildProcess xclip({"xclip", "-selection", "clipboard", "-i", "-quiet", "-loops", "1"}, kWide);
    ASSERT_TRUE(xclip.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (clipboard->Owns() && std::chrono::steady_clock::now() < deadline) Serve();
    EXPECT_FALSE(clipboard->Owns()) << "SelectionClear forgets the text";

    EXPECT_EQ(clipboard->Text(5000), kWide);
    while (!xclip.Ended() && std::chrono::steady_clock::now() < deadline) xclip.ReadOutput();
    EXPECT_EQ(xclip.exitCode, 0) << "xclip was served its one request";

    // Taking it back works from the owner's own time stamp on.
    ASSERT_TRUE(clipboard->SetText(kAscii));
    EXPECT_EQ(XclipReads("").second, kAscii);
}

// The clipboard was lost and taken again before the loop saw the loss: the
// notice of the loss is stale and the new text stays.
TEST_F(X11ClipboardTest, ALossNoticedLateKeepsTheTextTakenSince) {
    ASSERT_TRUE(clipboard->SetText(kAscii));
    Peer peer;
    ASSERT_NE(peer.display, nullptr);
    ASSERT_TRUE(peer.Own({}));
    XSync(peer.display, False);
    ASSERT_TRUE(clipboard->SetText(kWide));
    XSync(display, False);
    Serve();
    EXPECT_TRUE(clipboard->Owns());
    EXPECT_EQ(XclipReads("").second, kWide);
}

TEST_F(X11ClipboardTest, TakingTheClipboardFailsForAnActionOlderThanTheLastChange) {
    Peer peer;
    ASSERT_NE(peer.display, nullptr);
    ASSERT_TRUE(peer.Own({}));
    EXPECT_FALSE(clipboard->SetText(kAscii, 1));
    EXPECT_FALSE(clipboard->Owns());
    EXPECT_EQ(XGetSelectionOwner(display, peer.clipboard), peer.window);
    // Texts too long for one request are refused, not cut.
    EXPECT_FALSE(clipboard->SetText(std::string(size_t(XMaxRequestSize(display)) * 4, 'x')));
    EXPECT_EQ(XGetSelectionOwner(display, peer.clipboard), peer.window);
}

// Two instances of the program, each with its clipboard on its connection.
TEST_F(X11ClipboardTest, ReadsTheTextOfAnotherClipboard) {
    Display* otherDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(otherDisplay, nullptr);
    {
        X11Clipboard other(otherDisplay);
        ASSERT_TRUE(other.SetText(kWide));
        {
            LoopThread otherLoop(otherDisplay, other);
            EXPECT_EQ(clipboard->Text(5000), kWide);
            EXPECT_TRUE(clipboard->SetText(kAscii));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (other.Owns() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_FALSE(other.Owns());
        }
        LoopThread ourLoop(display, *clipboard);
        EXPECT_EQ(other.Text(5000), kAscii) << "the other clipboard reads ours once it lost its own";
    }
    XCloseDisplay(otherDisplay);
}

TEST_F(X11ClipboardTest, ReadsLatin1FromOwnersThatOfferNoUtf8) {
    Peer peer;
    ASSERT_NE(peer.display, nullptr);
    ASSERT_TRUE(peer.Own({{XA_STRING, {XA_STRING, kLatin1Bytes}}}));
    peer.StartServing();
    EXPECT_EQ(clipboard->Text(5000), kLatin1Text);
}

// A text longer than one request comes in pieces (INCR).
TEST_F(X11ClipboardTest, ReadsLongTextsSentInPieces) {
    // xclip sends a text in pieces when it has more bytes than a quarter of
    // the largest request's size counted in units of 4 bytes (1 MiB on
    // servers with big requests); half that count is surely more.
    const long largestRequest = std::max(XExtendedMaxRequestSize(display), XMaxRequestSize(display));
    std::string text;
    for (int i = 0; text.size() < std::size_t(largestRequest) / 2; ++i)
        text += "198.18." + std::to_string(i % 256) + "." + std::to_string(i % 7) + " — 主机\n";
    const std::string path = ::testing::TempDir() + "/long-clipboard.txt";
    std::ofstream(path, std::ios::binary) << text;
    ChildProcess xclip({"xclip", "-selection", "clipboard", "-i", "-quiet", "-loops", "1", path}, "");
    ASSERT_TRUE(xclip.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == None &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string read = clipboard->Text(10000);
    EXPECT_EQ(read.size(), text.size());
    EXPECT_TRUE(read == text);
    std::remove(path.c_str());
}

TEST_F(X11ClipboardTest, NoOwnerOrNoAnswerGivesAnEmptyText) {
    EXPECT_EQ(clipboard->Text(1000), "") << "nobody owns the clipboard";

    // An event of the host's that is queued while Text waits stays queued.
    const ::Window hostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSync(display, False);
    Peer peer;
    ASSERT_NE(peer.display, nullptr);
    ASSERT_TRUE(peer.Own({{peer.AtomOf("UTF8_STRING"), {peer.AtomOf("UTF8_STRING"), kAscii}}}));
    XEvent message{};
    message.xclient = {ClientMessage, 0, False, peer.display, hostWindow, peer.AtomOf("PEER_MESSAGE"), 8, {}};
    XSendEvent(peer.display, hostWindow, False, NoEventMask, &message);
    XSync(peer.display, False);

    // The peer owns the clipboard but does not answer in time.
    peer.numbered = true;
    peer.batch = 2;
    EXPECT_EQ(clipboard->Text(300), "");
    XEvent event;
    EXPECT_TRUE(XCheckTypedWindowEvent(display, hostWindow, ClientMessage, &event));

    // Its late answer (the first) does not pass for the answer to the next
    // reading (the second).
    peer.StartServing();
    EXPECT_EQ(clipboard->Text(5000), kAscii + " #2");
}

// A clipboard manager on a connection of its own, as desktops run one: it
// owns CLIPBOARD_MANAGER and, asked to save the clipboard (SAVE_TARGETS),
// reads the clipboard's text as UTF-8 and answers; `refuse` answers without
// reading.
class StandInManager {
public:
    explicit StandInManager(bool refuse) : refuse_(refuse), display_(XOpenDisplay(nullptr)) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD_MANAGER", False), window_, CurrentTime);
        XSync(display_, False);
        thread_ = std::thread([this] { Serve(); });
    }
    ~StandInManager() {
        running_ = false;
        thread_.join();
        XCloseDisplay(display_);
    }
    std::string Saved() {
        const std::lock_guard<std::mutex> guard(lock_);
        return saved_;
    }

private:
    void Serve() {
        const Atom saveTargets = XInternAtom(display_, "SAVE_TARGETS", False);
        const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        const Atom into = XInternAtom(display_, "STAND_IN_SAVED", False);
        while (running_) {
            XEvent event;
            if (!XCheckTypedWindowEvent(display_, window_, SelectionRequest, &event)) {
                pollfd connection{ConnectionNumber(display_), POLLIN, 0};
                poll(&connection, 1, 10);
                continue;
            }
            const XSelectionRequestEvent request = event.xselectionrequest;
            if (request.target != saveTargets) continue;
            XEvent answer{};
            answer.xselection.type = SelectionNotify;
            answer.xselection.requestor = request.requestor;
            answer.xselection.selection = request.selection;
            answer.xselection.target = request.target;
            answer.xselection.time = request.time;
            answer.xselection.property = None;
            if (!refuse_) {
                XConvertSelection(display_, clipboard, utf8, into, window_, CurrentTime);
                XFlush(display_);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (running_ && std::chrono::steady_clock::now() < deadline &&
                       !XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
                    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
                    poll(&connection, 1, 10);
                }
                if (event.type == SelectionNotify && event.xselection.property == into) {
                    Atom type = None;
                    int format = 0;
                    unsigned long count = 0, remaining = 0;
                    unsigned char* data = nullptr;
                    XGetWindowProperty(display_, window_, into, 0, 1 << 20, True, AnyPropertyType, &type,
                                       &format, &count, &remaining, &data);
                    if (data) {
                        const std::lock_guard<std::mutex> guard(lock_);
                        saved_.assign(reinterpret_cast<char*>(data), count);
                        XFree(data);
                    }
                    answer.xselection.property = request.property;
                }
            }
            XSendEvent(display_, request.requestor, False, NoEventMask, &answer);
            XFlush(display_);
        }
    }

    const bool refuse_;
    Display* display_;
    ::Window window_ = 0;
    std::atomic<bool> running_{true};
    std::mutex lock_;
    std::string saved_;
    std::thread thread_;
};

// At the end the text goes to the desktop's clipboard manager, which keeps
// it once the program is gone; without a manager, or when it refuses, the
// hand-over says so without waiting.
TEST_F(X11ClipboardTest, TheEndHandsTheTextToTheClipboardManager) {
    ASSERT_TRUE(clipboard->SetText(kWide));
    EXPECT_FALSE(clipboard->HandOverToManager(3000)) << "no manager runs";
    {
        StandInManager manager(false);
        EXPECT_TRUE(clipboard->HandOverToManager(3000));
        EXPECT_EQ(manager.Saved(), kWide);
    }
    {
        StandInManager manager(true);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(clipboard->HandOverToManager(3000));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
            << "a refusal ends the wait";
    }
}

}  // namespace
