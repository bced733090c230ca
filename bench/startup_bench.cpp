// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the user waits for it: from launching the program until its main window is on
// the screen and drawn in full once. Every iteration starts a fresh process, so dynamic
// linking, Qt's platform plugin, fonts, translations and the window's first paint all count.
// The benchmark starts its own Xvfb and watches it through the X server: the window's map is
// reported as the counter map_ms, and the iteration ends when the X DAMAGE extension has seen the
// program draw the window's whole area (first_ms: the first start's time on the fresh display;
// cpu_ms: the processor time the program used until then). Ending the program is outside the
// timing.
//
// Two set-ups: a desktop session with a D-Bus session bus (the benchmark starts a private one)
// and a bare X session without one, where D-Bus would start a bus of its own. In both, the
// BesideBare rows start a plain Qt Widgets program of the same size in turn with Quorvel: the
// floor that no Qt program gets under. Every wait is bounded and ends the benchmark with a
// message rather than hanging. A memcpy of 64 MiB in the same run gives the machine's speed.
//
//   build/bench/startup_bench
//   QUORVEL_PROGRAM=/usr/bin/Quorvel build/bench/startup_bench   # an installed program

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/memcpy_row.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(30);

// posix_spawn with stdout and stderr discarded and, if wanted, one fd handed on as fd 3.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            int fd3 = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (fd3 >= 0) {
        posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& var : env) {
        envp.push_back(const_cast<char*>(var.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(error));
    }
    return pid;
}

// Asks the process to end and waits for it; one that does not end within 5 s is killed.
void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 500; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

bool HasEnded(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Reads one line that a child writes to a pipe, waiting at most 10 s for it.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, 10000) == 1 && read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

// The environment for a program on the given display, with nothing that would send it elsewhere
// and no session bus but the one given (none when it is empty). The per-user runtime folder is
// left out too, as D-Bus finds a user's bus there.
std::vector<std::string> EnvironmentFor(const std::string& display,
                                        const std::string& sessionBus = {}) {
    std::vector<std::string> env;
    for (char** var = environ; *var != nullptr; ++var) {
        const std::string entry = *var;
        if (entry.starts_with("DISPLAY=") || entry.starts_with("QT_QPA_PLATFORM=") ||
            entry.starts_with("WAYLAND_DISPLAY=") ||
            entry.starts_with("DBUS_SESSION_BUS_ADDRESS=") ||
            entry.starts_with("XDG_RUNTIME_DIR=")) {
            continue;
        }
        env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display);
    if (!sessionBus.empty()) {
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + sessionBus);
    }
    return env;
}

// An Xvfb of our own; it picks a free display number and tells it through a pipe.
class Xvfb {
  public:
    Xvfb() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                     EnvironmentFor(""), fds[1]);
        close(fds[1]);
        const std::string number = ReadLine(fds[0]);
        close(fds[0]);
        if (number.empty()) {
            Stop(pid_);
            throw std::runtime_error("Xvfb did not tell its display within 10 s");
        }
        display_ = ":" + number;
    }
    ~Xvfb() { Stop(pid_); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

// A private D-Bus session bus, as a desktop session has one.
class SessionBus {
  public:
    SessionBus() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = Spawn({"dbus-daemon", "--session", "--nofork", "--print-address=3"},
                     EnvironmentFor(""), fds[1]);
        close(fds[1]);
        address_ = ReadLine(fds[0]);
        close(fds[0]);
        if (address_.empty()) {
            Stop(pid_);
            throw std::runtime_error("dbus-daemon did not tell its address within 10 s");
        }
    }
    ~SessionBus() { Stop(pid_); }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const std::string& Address() const { return address_; }

  private:
    pid_t pid_ = 0;
    std::string address_;
};

struct Timings {
    Clock::duration mapped{};
    Clock::duration drawn{};
};

// Watches the top-level windows of the display: which are created, which mapped, and what is
// drawn into them.
class Watcher {
  public:
    explicit Watcher(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            throw std::runtime_error("cannot connect to " + display);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (damage == nullptr || damage->present == 0) {
            throw std::runtime_error("the X server has no DAMAGE extension");
        }
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The server sends no damage events before the client has said which version it speaks.
        free(xcb_damage_query_version_reply(
            connection_,
            xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION,
                                     XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        // A round trip, so that the server watches the root before any program starts.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~Watcher() { xcb_disconnect(connection_); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // From the start until the program's window is mapped, and until it is drawn in full.
    Timings WaitForWindow(Clock::time_point start, pid_t program) {
        std::map<xcb_window_t, std::uint64_t> drawnArea;  // per created top-level window
        shown_ = XCB_NONE;
        xcb_window_t& shown = shown_;
        Timings timings;
        const int fd = xcb_get_file_descriptor(connection_);
        while (Clock::now() - start < kPatience) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                std::unique_ptr<xcb_generic_event_t, decltype(&free)> owned(event, &free);
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    // Damage is watched from creation on, so that no early drawing is missed.
                    auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                    if (created->parent == root_ && created->override_redirect == 0) {
                        xcb_damage_create(connection_, xcb_generate_id(connection_),
                                          created->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                        xcb_flush(connection_);
                        drawnArea[created->window] = 0;
                    }
                } else if (type == XCB_MAP_NOTIFY) {
                    auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (shown == XCB_NONE && drawnArea.contains(mapped->window)) {
                        shown = mapped->window;
                        timings.mapped = Clock::now() - start;
                    }
                } else if (type == damageNotify_) {
                    auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                    auto it = drawnArea.find(damage->drawable);
                    if (it == drawnArea.end()) {
                        continue;
                    }
                    it->second += std::uint64_t{damage->area.width} * damage->area.height;
                    const std::uint64_t whole =
                        std::uint64_t{damage->geometry.width} * damage->geometry.height;
                    if (damage->drawable == shown && it->second >= whole) {
                        timings.drawn = Clock::now() - start;
                        return timings;
                    }
                }
            }
            if (xcb_connection_has_error(connection_) != 0) {
                throw std::runtime_error("lost the connection to Xvfb");
            }
            if (HasEnded(program)) {
                throw std::runtime_error("the program ended before its window was drawn");
            }
            pollfd waiting{fd, POLLIN, 0};
            poll(&waiting, 1, 100);
        }
        throw std::runtime_error(shown == XCB_NONE
                                     ? "the program mapped no window within 30 s"
                                     : "the program did not draw its whole window within 30 s");
    }

    // The window that the last WaitForWindow saw mapped.
    xcb_window_t Shown() const { return shown_; }

    // After a program has ended: waits until the server has taken its window down and drops
    // every event about it, so that the next program (which may get the same window ids) starts
    // from a clean slate. Windows of other clients (dbus-launch keeps one for as long as the X
    // server runs) are no concern of this.
    void Settle(xcb_window_t window) {
        const auto start = Clock::now();
        while (IsTopLevel(window)) {
            if (Clock::now() - start > kPatience) {
                throw std::runtime_error(
                    "the ended program's window stayed on the screen for 30 s");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            free(event);
        }
    }

  private:
    bool IsTopLevel(xcb_window_t window) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (tree == nullptr) {
            throw std::runtime_error("lost the connection to Xvfb");
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        bool found = false;
        for (int i = 0; i < count && !found; ++i) {
            found = children[i] == window;
        }
        free(tree);
        return found;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    uint8_t damageNotify_ = 0;
    xcb_window_t shown_ = XCB_NONE;
};

// The processor time the process has used so far, user and system, in milliseconds (in steps of
// the kernel's clock tick; averaged over the iterations). Less at the mercy of other load on the
// machine than the time on the clock.
double ProcessorMs(pid_t pid) {
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) {
        return 0;
    }
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    // The fields after the command name, which ends at the last ')'.
    const char* after = read ? std::strrchr(line, ')') : nullptr;
    unsigned long user = 0;
    unsigned long system = 0;
    if (after == nullptr ||
        std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                    &system) != 2) {
        return 0;
    }
    return 1000.0 * static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One start of `program` on the watched display, until its window is drawn in full; the program
// is ended again and its window gone before this returns.
struct Start {
    Timings timings;
    double processorMs = 0;
};
Start StartOnce(Watcher& watcher, const std::string& program, const std::vector<std::string>& env) {
    const auto start = Clock::now();
    const pid_t pid = Spawn({program}, env);
    Start result;
    try {
        result.timings = watcher.WaitForWindow(start, pid);
    } catch (...) {
        Stop(pid);
        throw;
    }
    result.processorMs = ProcessorMs(pid);
    Stop(pid);
    watcher.Settle(watcher.Shown());
    return result;
}

// The display (and, if wanted, the session bus) that a start-up row runs its programs on.
class Desktop {
  public:
    explicit Desktop(bool withSessionBus) : watcher_(xvfb_.Display()) {
        if (withSessionBus) {
            bus_.emplace();
        }
        env_ = EnvironmentFor(xvfb_.Display(), bus_ ? bus_->Address() : std::string());
    }

    Watcher& Watching() { return watcher_; }
    const std::vector<std::string>& Environment() const { return env_; }

  private:
    Xvfb xvfb_;
    Watcher watcher_;
    std::optional<SessionBus> bus_;
    std::vector<std::string> env_;
};

std::string Program() {
    const char* chosen = std::getenv("QUORVEL_PROGRAM");
    return chosen != nullptr ? chosen : QUORVEL_PROGRAM;
}

void StartUp(benchmark::State& state, bool withSessionBus) {
    try {
        Desktop desktop(withSessionBus);
        const std::string program = Program();
        double mappedMs = 0;
        double firstMs = -1;
        double processorMs = 0;
        for (auto _ : state) {
            const Start start = StartOnce(desktop.Watching(), program, desktop.Environment());
            processorMs += start.processorMs;
            state.SetIterationTime(std::chrono::duration<double>(start.timings.drawn).count());
            mappedMs += Milliseconds(start.timings.mapped);
            if (firstMs < 0) {
                firstMs = Milliseconds(start.timings.drawn);
            }
        }
        state.counters["map_ms"] = benchmark::Counter(mappedMs, benchmark::Counter::kAvgIterations);
        state.counters["cpu_ms"] =
            benchmark::Counter(processorMs, benchmark::Counter::kAvgIterations);
        // The first start on a fresh display: where D-Bus starts a bus of its own, this one pays.
        state.counters["first_ms"] = firstMs;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK_CAPTURE(StartUp, session_bus, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(StartUp, no_session_bus, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The quartiles of a set of times: {first, median, third}.
std::array<double, 3> Quartiles(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) {
        const double place = q * static_cast<double>(times.size() - 1);
        const auto below = static_cast<std::size_t>(place);
        const std::size_t above = std::min(below + 1, times.size() - 1);
        const double part = place - static_cast<double>(below);
        return times[below] * (1 - part) + times[above] * part;
    };
    return {at(0.25), at(0.5), at(0.75)};
}

// Quorvel beside the floor of any Qt program: a plain Qt Widgets window of the same size with
// three text boxes and a status bar (bench/bare_window.cpp), started in turn on the same display.
// The order swaps at every iteration, so that neither program always follows the other. The
// counters are medians, with the quartiles as the spread (a neighbour's build shows as single
// slow starts): map_ms and bare_map_ms until the window is mapped, drawn_ms and bare_drawn_ms
// until it is drawn in full, cpu_ms and bare_cpu_ms the processor time used until then (less at
// the mercy of a busy machine), and the ratios of the medians. An iteration's time is Quorvel's.
void BesideBare(benchmark::State& state, bool withSessionBus) {
    try {
        Desktop desktop(withSessionBus);
        const std::string program = Program();
        const std::string bare = QUORVEL_BARE_PROGRAM;
        std::vector<double> mapped;
        std::vector<double> drawn;
        std::vector<double> bareMapped;
        std::vector<double> bareDrawn;
        std::vector<double> processor;
        std::vector<double> bareProcessor;
        bool bareFirst = false;
        for (auto _ : state) {
            Start own;
            Start floor;
            if (bareFirst) {
                floor = StartOnce(desktop.Watching(), bare, desktop.Environment());
                own = StartOnce(desktop.Watching(), program, desktop.Environment());
            } else {
                own = StartOnce(desktop.Watching(), program, desktop.Environment());
                floor = StartOnce(desktop.Watching(), bare, desktop.Environment());
            }
            bareFirst = !bareFirst;
            state.SetIterationTime(std::chrono::duration<double>(own.timings.drawn).count());
            mapped.push_back(Milliseconds(own.timings.mapped));
            drawn.push_back(Milliseconds(own.timings.drawn));
            bareMapped.push_back(Milliseconds(floor.timings.mapped));
            bareDrawn.push_back(Milliseconds(floor.timings.drawn));
            processor.push_back(own.processorMs);
            bareProcessor.push_back(floor.processorMs);
        }
        const auto report = [&](const std::string& name, const std::vector<double>& times) {
            const std::array<double, 3> q = Quartiles(times);
            state.counters[name + "_q1"] = q[0];
            state.counters[name] = q[1];
            state.counters[name + "_q3"] = q[2];
            return q[1];
        };
        const double map = report("map_ms", mapped);
        const double bareMap = report("bare_map_ms", bareMapped);
        const double draw = report("drawn_ms", drawn);
        const double bareDraw = report("bare_drawn_ms", bareDrawn);
        const double cpu = report("cpu_ms", processor);
        const double bareCpu = report("bare_cpu_ms", bareProcessor);
        state.counters["map_ratio"] = map / bareMap;
        state.counters["drawn_ratio"] = draw / bareDraw;
        state.counters["cpu_ratio"] = cpu / bareCpu;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK_CAPTURE(BesideBare, session_bus, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(BesideBare, no_session_bus, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

BENCHMARK(Memcpy)->Arg(std::int64_t{64} << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
