// Start-up as the user waits for it: from launching the program until its main window is on
// the screen and drawn in full once. Every iteration starts a fresh process, so dynamic
// linking, Qt's platform plugin, fonts, translations and the window's first paint all count.
// The benchmark starts its own Xvfb and watches it through the X server: the window's map is
// reported as the counter map_ms, and the iteration ends when the X DAMAGE extension has seen
// the program draw the window's whole area. Ending the program is outside the timing.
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

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The environment for a program on the given display, with nothing that would send it elsewhere.
std::vector<std::string> EnvironmentFor(const std::string& display) {
    std::vector<std::string> env;
    for (char** var = environ; *var != nullptr; ++var) {
        const std::string entry = *var;
        if (entry.starts_with("DISPLAY=") || entry.starts_with("QT_QPA_PLATFORM=") ||
            entry.starts_with("WAYLAND_DISPLAY=")) {
            continue;
        }
        env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display);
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
        std::string number;
        char c = 0;
        pollfd waiting{fds[0], POLLIN, 0};
        while (poll(&waiting, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            Stop(pid_);
            throw std::runtime_error("Xvfb did not start");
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
        baseline_ = TopLevelCount();
    }
    ~Watcher() { xcb_disconnect(connection_); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // From the start until the program's window is mapped, and until it is drawn in full.
    Timings WaitForWindow(Clock::time_point start) {
        std::map<xcb_window_t, std::uint64_t> drawnArea;  // per created top-level window
        xcb_window_t shown = XCB_NONE;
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
            pollfd waiting{fd, POLLIN, 0};
            poll(&waiting, 1, 100);
        }
        throw std::runtime_error("the program showed no drawn window within 30 s");
    }

    // After a program has ended: waits until the server has taken its windows down and drops
    // every event about them, so that the next program (which may get the same window ids)
    // starts from a clean slate.
    void Settle() {
        const auto start = Clock::now();
        while (TopLevelCount() > baseline_ && Clock::now() - start < kPatience) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            free(event);
        }
    }

  private:
    int TopLevelCount() {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        const int count = tree != nullptr ? xcb_query_tree_children_length(tree) : 0;
        free(tree);
        return count;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    uint8_t damageNotify_ = 0;
    int baseline_ = 0;
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void StartUp(benchmark::State& state) {
    const char* chosen = std::getenv("QUORVEL_PROGRAM");
    const std::string program = chosen != nullptr ? chosen : QUORVEL_PROGRAM;
    try {
        Xvfb xvfb;
        Watcher watcher(xvfb.Display());
        const std::vector<std::string> env = EnvironmentFor(xvfb.Display());
        double mappedMs = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            const pid_t pid = Spawn({program}, env);
            Timings timings;
            try {
                timings = watcher.WaitForWindow(start);
            } catch (...) {
                Stop(pid);
                throw;
            }
            state.SetIterationTime(std::chrono::duration<double>(timings.drawn).count());
            mappedMs += Milliseconds(timings.mapped);
            Stop(pid);
            watcher.Settle();
        }
        state.counters["map_ms"] = benchmark::Counter(mappedMs, benchmark::Counter::kAvgIterations);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
