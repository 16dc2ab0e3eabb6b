// Time from exec to the first painted pixel of a program's window, the same
// way for any X program: the watcher starts the program itself, takes the
// time just before its exec, and watches the X server for the first new
// top-level window whose pixels are more than one colour. A window freshly
// mapped shows one colour (its background, or with a background of none the
// black root of the benchmark's server); a program's first paint of its
// content (text, pictures, a border) is the first moment it shows more. The
// server's damage reports on the root window, which include every window on
// the screen, say when to look, so the watcher takes no processor time from
// the program while nothing is drawn.
//
//   bench_first_paint [--netns] [--after SECONDS] [--idle SECONDS]
//                     [--area-change X,Y,W,H] [--timeout SECONDS]
//                     -- PROGRAM [ARG...]
//
// --netns runs the program in a network namespace of its own with only the
// loopback interface up (needs root), so that a program that searches the
// network sends nothing on a real one. --after waits that long once the
// window is painted and then reads the program's resident memory; --idle
// then measures the processor time it uses in that many more seconds. The
// program is ended with SIGTERM (SIGKILL 3 s later) at the end.
// --area-change waits, after the first paint, until the pixels of that
// rectangle of the painted window (in its own coordinates) differ from what
// the first paint showed there: the moment something new appears in it, such
// as the first row of a list. What the program prints goes to standard error.
//
// Prints one line of KEY=VALUE figures: first-paint-ms (exec to the first
// painted pixel), mapped-ms (exec to the window's map), cpu-ms (processor
// time the program had used by its first paint, all threads), and with --after
// rss-kb, with --idle idle-cpu-ms, with --area-change area-change-ms (exec to
// the change; -1 when none came within the timeout). Exits 0, or 1 when the program ended or
// painted nothing within the timeout (default 20 s), 2 for a usage error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

struct Options {
    bool netns = false;
    double afterSeconds = -1;
    double idleSeconds = -1;
    double timeoutSeconds = 20;
    // The rectangle --area-change watches; its width is 0 without it.
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    char** command = nullptr;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](double& into) {
            if (i + 1 >= argc) return false;
            into = std::atof(argv[++i]);
            return true;
        };
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--netns") {
            options.netns = true;
        } else if (arg == "--after") {
            if (!number(options.afterSeconds)) return std::nullopt;
        } else if (arg == "--idle") {
            if (!number(options.idleSeconds)) return std::nullopt;
        } else if (arg == "--timeout") {
            if (!number(options.timeoutSeconds)) return std::nullopt;
        } else if (arg == "--area-change") {
            if (i + 1 >= argc ||
                std::sscanf(argv[++i], "%d,%d,%d,%d", &options.areaX, &options.areaY, &options.areaWidth,
                            &options.areaHeight) != 4 ||
                options.areaWidth <= 0 || options.areaHeight <= 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (i >= argc) return std::nullopt;
    options.command = argv + i;
    return options;
}

// A new network namespace with its loopback interface up.
bool EnterPrivateNetwork() {
    if (unshare(CLONE_NEWNET) != 0) {
        std::perror("bench_first_paint: unshare(CLONE_NEWNET)");
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    if (!up) std::perror("bench_first_paint: loopback up");
    return up;
}

// Errors about windows that went away between an event and a look at them
// are expected; they only mean there is nothing to look at.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The window's pixels inside a small margin (shaped windows and borders stay
// out) are more than one colour.
bool ShowsMoreThanOneColour(Display* display, ::Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) return false;
    const int marginX = std::min(4, attributes.width / 4);
    const int marginY = std::min(4, attributes.height / 4);
    const int width = attributes.width - 2 * marginX;
    const int height = attributes.height - 2 * marginY;
    if (width <= 0 || height <= 0) return false;
    XImage* image = XGetImage(display, window, marginX, marginY, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long mask = image->red_mask | image->green_mask | image->blue_mask;
    const unsigned long first = XGetPixel(image, 0, 0) & mask;
    bool more = false;
    for (int y = 0; y < height && !more; ++y) {
        if (image->bits_per_pixel == 32) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < width; ++x) {
                if ((row[x] & mask) != first) {
                    more = true;
                    break;
                }
            }
        } else {
            for (int x = 0; x < width && !more; ++x) more = (XGetPixel(image, x, y) & mask) != first;
        }
    }
    XDestroyImage(image);
    return more;
}

// The pixels of a rectangle of the window, or nothing when it cannot be read.
std::optional<std::vector<std::uint32_t>> AreaPixels(Display* display, ::Window window,
                                                     const Options& options) {
    XImage* image =
        XGetImage(display, window, options.areaX, options.areaY, static_cast<unsigned>(options.areaWidth),
                  static_cast<unsigned>(options.areaHeight), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(options.areaWidth) *
                   static_cast<std::size_t>(options.areaHeight));
    for (int y = 0; y < options.areaHeight; ++y)
        for (int x = 0; x < options.areaWidth; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return pixels;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// User and system time of the process and its threads, in milliseconds.
double CpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int n = 3; fields >> field; ++n) {
        if (n == 14) utime = std::stoull(field);
        if (n == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Processor time of all the process's threads so far, in milliseconds, to the
// nanosecond (the scheduler's own account): on a busy machine a steadier
// figure than the time on the clock.
double RunTimeMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder) return -1;
    unsigned long long ns = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        unsigned long long onCpu = 0;
        if (schedstat >> onCpu) ns += onCpu;
    }
    closedir(folder);
    return ns / 1e6;
}

bool StillRuns(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void SleepMs(double ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(std::fmod(ms, 1000.0) * 1e6)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void EndProgram(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != 0) return;
        SleepMs(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: bench_first_paint [--netns] [--after SECONDS] [--idle SECONDS] "
                     "[--area-change X,Y,W,H] [--timeout SECONDS] -- PROGRAM [ARG...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_first_paint: cannot open the display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "bench_first_paint: the X server has no damage extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    const ::Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const Damage damage = XDamageCreate(display, root, XDamageReportNonEmpty);
    XSync(display, False);

    int timePipe[2];
    if (pipe2(timePipe, O_CLOEXEC) != 0) return 1;
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
        // The figures alone go to standard output.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        if (options->netns && !EnterPrivateNetwork()) _exit(127);
        const double start = NowMs();
        if (write(timePipe[1], &start, sizeof start) != sizeof start) _exit(127);
        execv(options->command[0], options->command);
        std::perror("bench_first_paint: exec");
        _exit(127);
    }
    close(timePipe[1]);
    double start = 0;
    if (read(timePipe[0], &start, sizeof start) != sizeof start) {
        std::fprintf(stderr, "bench_first_paint: the program did not start\n");
        waitpid(pid, nullptr, 0);
        return 1;
    }
    close(timePipe[0]);

    // New top-level windows, and whether they were mapped.
    std::map<::Window, bool> windows;
    double mapped = -1, painted = -1, cpuAtPaint = -1;
    const double deadline = start + options->timeoutSeconds * 1000;
    ::Window paintedWindow = 0;
    auto lookAtWindows = [&] {
        for (const auto& [window, isMapped] : windows) {
            if (isMapped && ShowsMoreThanOneColour(display, window)) {
                paintedWindow = window;
                return true;
            }
        }
        return false;
    };
    // The next event from the server; false once the deadline has passed or
    // the program has ended. Waits without using the processor.
    auto nextEvent = [&](XEvent& event) {
        while (NowMs() <= deadline && StillRuns(pid)) {
            if (XPending(display) > 0) {
                XNextEvent(display, &event);
                return true;
            }
            pollfd wait{ConnectionNumber(display), POLLIN, 0};
            poll(&wait, 1, 50);
        }
        return false;
    };
    XEvent event;
    while (painted < 0 && nextEvent(event)) {
        bool look = false;
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            windows[event.xcreatewindow.window] = false;
        } else if (event.type == MapNotify && windows.count(event.xmap.window)) {
            windows[event.xmap.window] = true;
            if (mapped < 0) mapped = NowMs();
            look = true;
        } else if (event.type == DestroyNotify) {
            windows.erase(event.xdestroywindow.window);
        } else if (event.type == damageEvent + XDamageNotify) {
            // Arms the next report before looking, so that drawing done while
            // looking is reported again.
            XDamageSubtract(display, damage, None, None);
            look = true;
        }
        if (look && lookAtWindows()) {
            painted = NowMs();
            cpuAtPaint = RunTimeMs(pid);
        }
    }
    if (painted < 0) {
        std::fprintf(
            stderr, "bench_first_paint: %s\n",
            StillRuns(pid) ? "no window was painted in time" : "the program ended before it painted");
        EndProgram(pid);
        return 1;
    }
    std::printf("first-paint-ms=%.1f mapped-ms=%.1f cpu-ms=%.1f", painted - start, mapped - start,
                cpuAtPaint);
    if (options->areaWidth > 0) {
        // What the first paint showed there, then a look at every report of
        // new drawing until it differs.
        const std::optional<std::vector<std::uint32_t>> first = AreaPixels(display, paintedWindow, *options);
        double changed = -1;
        while (first && nextEvent(event)) {
            if (event.type != damageEvent + XDamageNotify) continue;
            XDamageSubtract(display, damage, None, None);
            const std::optional<std::vector<std::uint32_t>> now =
                AreaPixels(display, paintedWindow, *options);
            if (now && *now != *first) {
                changed = NowMs();
                break;
            }
        }
        std::printf(" area-change-ms=%.1f", changed < 0 ? -1.0 : changed - start);
    }
    if (options->afterSeconds >= 0) {
        SleepMs(options->afterSeconds * 1000);
        std::printf(" rss-kb=%ld", ResidentKb(pid));
        if (options->idleSeconds > 0) {
            const double before = CpuMs(pid);
            SleepMs(options->idleSeconds * 1000);
            std::printf(" idle-cpu-ms=%.0f", CpuMs(pid) - before);
        }
    }
    std::printf("\n");
    EndProgram(pid);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
