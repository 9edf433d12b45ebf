// Support for end-to-end tests of the built program on a real X server: a
// private Xvfb, child processes with a time limit that are always killed,
// xdotool input, the list of windows on the screen and grabs of its pixels.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "xwindow/xvfb.h"

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

using xtest::find_program;

// Polls `cond` every `poll_ms` until it holds or `timeout_ms` have passed.
inline bool wait_until(const std::function<bool()>& cond, double timeout_ms, int poll_ms = 15) {
    const auto t0 = Clock::now();
    for (;;) {
        if (cond()) return true;
        if (ms_since(t0) > timeout_ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
    }
}

// A child process in its own process group. It dies with the test process
// (parent-death signal) and is killed, with its group, when this goes.
class Child {
public:
    struct Options {
        std::vector<std::string> argv;
        std::vector<std::string> env;  // "NAME=value", added to ours; "NAME" alone: taken out of ours
        fs::path cwd;
        fs::path log;  // stdout and stderr; /dev/null when empty
    };

    Child() = default;
    explicit Child(const Options& o) { start(o); }
    ~Child() { kill_now(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool start(const Options& o) {
        kill_now();
        std::vector<std::string> env_strings;
        for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
        for (const auto& e : o.env) {
            const size_t eq = e.find('=');
            const std::string name = e.substr(0, eq) + "=";
            std::erase_if(env_strings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
            if (eq != std::string::npos) env_strings.push_back(e);
        }
        std::vector<char*> argv, envp;
        for (const auto& a : o.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (auto& e : env_strings) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string log = o.log.empty() ? "/dev/null" : o.log.string();
        const std::string cwd = o.cwd.string();

        pid_t pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int in = open("/dev/null", O_RDONLY);
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (in >= 0) dup2(in, 0);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        setpgid(pid, pid);
        pid_ = pid;
        status_.reset();
        return true;
    }

    pid_t pid() const { return pid_; }
    bool running() {
        poll_exit();
        return pid_ > 0 && !status_;
    }
    // The raw wait status once the child has ended.
    const std::optional<int>& status() {
        poll_exit();
        return status_;
    }
    // Waits for the end for at most timeout_ms; true when it has ended.
    bool wait_exit(double timeout_ms) {
        return wait_until([&] { return !running(); }, timeout_ms, 10);
    }
    void kill_now() {
        if (pid_ <= 0 || status_) return;
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int st = 0;
        if (waitpid(pid_, &st, 0) == pid_) status_ = st;
    }

private:
    void poll_exit() {
        if (pid_ <= 0 || status_) return;
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            status_ = st;
            ::kill(-pid_, SIGKILL);  // whatever it left in its group
        }
    }
    pid_t pid_ = 0;
    std::optional<int> status_;
};

// The player of the build tree this test binary belongs to: the binary is
// <build>/tests/test_e2e, the player <build>/storyplayer.
inline fs::path locate_player() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (const fs::path& dir : {self.parent_path().parent_path(), self.parent_path()}) {
        const fs::path p = dir / "storyplayer";
        if (fs::is_regular_file(p) && access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// Runs a program to its end, killed after timeout_ms; its exit status, or
// -1 when it could not run or had to be killed.
inline int run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    double timeout_ms = 5000) {
    Child c;
    if (!c.start({argv, env, {}, {}})) return -1;
    if (!c.wait_exit(timeout_ms)) {
        c.kill_now();
        return -1;
    }
    const int st = *c.status();
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A picture of part of the screen, 0x00RRGGBB.
struct Shot {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint32_t> px;
    bool empty() const { return px.empty(); }
    uint32_t at(int sx, int sy) const { return px[size_t(sy - y) * size_t(w) + size_t(sx - x)]; }
    bool contains(int sx, int sy) const { return sx >= x && sy >= y && sx < x + w && sy < y + h; }
};

struct Rgb {
    int r, g, b;
};
inline Rgb rgb_of(uint32_t p) { return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)}; }

// Share of the pixels of a rectangle (screen places, inside both shots)
// that differ by more than `tolerance` in some channel.
inline double changed_share(const Shot& a, const Shot& b, int x, int y, int w, int h, int tolerance = 24) {
    long changed = 0, all = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            if (!a.contains(xx, yy) || !b.contains(xx, yy)) continue;
            const Rgb p = rgb_of(a.at(xx, yy)), q = rgb_of(b.at(xx, yy));
            ++all;
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance)
                ++changed;
        }
    return all ? double(changed) / double(all) : 0;
}

// The same for a picture that has moved: each pixel of `a` against the one
// (dx, dy) away in `b`.
inline double moved_share(const Shot& a, const Shot& b, int dx, int dy, int tolerance = 24) {
    long changed = 0, all = 0;
    for (int yy = a.y; yy < a.y + a.h; ++yy)
        for (int xx = a.x; xx < a.x + a.w; ++xx) {
            if (!b.contains(xx + dx, yy + dy)) continue;
            const Rgb p = rgb_of(a.at(xx, yy)), q = rgb_of(b.at(xx + dx, yy + dy));
            ++all;
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance)
                ++changed;
        }
    return all ? double(changed) / double(all) : 1;
}

// Pixels of a rectangle that satisfy `pred`.
inline long count_pixels(const Shot& s, int x, int y, int w, int h, const std::function<bool(Rgb)>& pred) {
    long n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (s.contains(xx, yy) && pred(rgb_of(s.at(xx, yy)))) ++n;
    return n;
}

// Writes a shot as a binary PPM (for looking at a failure).
inline bool save_ppm(const Shot& s, const fs::path& file) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", s.w, s.h);
    for (uint32_t p : s.px) {
        const unsigned char c[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
        std::fwrite(c, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

// A top-level window on the screen.
struct Win {
    Window id = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

// Our own X server: Xvfb of 24-bit colour (1024 x 768 unless told) with a
// black root and no window manager, on a display it picks itself among the
// free ones.
class Xvfb {
public:
    static constexpr int kWidth = 1024, kHeight = 768;

    explicit Xvfb(int width = kWidth, int height = kHeight) : w_(width), h_(height) { start(); }
    ~Xvfb() {
        if (dpy_) XCloseDisplay(dpy_);
        dpy_ = nullptr;
        xtest::stop_xvfb(pid_);
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return dpy_ != nullptr; }
    const std::string& why_not() const { return why_; }
    const std::string& display() const { return display_; }
    Display* dpy() const { return dpy_; }
    int width() const { return w_; }
    int height() const { return h_; }

    // The mapped top-level windows, bottom of the stack first.
    std::vector<Win> windows() const {
        std::vector<Win> out;
        Window root_ret, parent;
        Window* kids = nullptr;
        unsigned n = 0;
        XSync(dpy_, False);
        xtest::ServerHeld held(dpy_);
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_ret, &parent, &kids, &n)) return out;
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy_, kids[i], &a) && a.map_state == IsViewable)
                out.push_back({kids[i], a.x, a.y, a.width, a.height});
        }
        if (kids) XFree(kids);
        return out;
    }

    Shot grab(int x, int y, int w, int h) const {
        Shot s;
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(w_, x + w), y1 = std::min(h_, y + h);
        if (x1 <= x0 || y1 <= y0) return s;
        XSync(dpy_, False);
        XImage* xi = XGetImage(dpy_, DefaultRootWindow(dpy_), x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes,
                               ZPixmap);
        if (!xi) return s;
        s.x = x0;
        s.y = y0;
        s.w = x1 - x0;
        s.h = y1 - y0;
        s.px.resize(size_t(s.w) * size_t(s.h));
        for (int yy = 0; yy < s.h; ++yy)
            for (int xx = 0; xx < s.w; ++xx)
                s.px[size_t(yy) * size_t(s.w) + size_t(xx)] = uint32_t(XGetPixel(xi, xx, yy)) & 0xFFFFFF;
        XDestroyImage(xi);
        return s;
    }
    Shot grab_all() const { return grab(0, 0, w_, h_); }

    // xdotool with its arguments on this display; true when it ran cleanly.
    bool xdotool(const std::vector<std::string>& args) const {
        static const std::string exe = find_program("xdotool");
        if (exe.empty()) return false;
        std::vector<std::string> argv{exe};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_tool(argv, {"DISPLAY=" + display_}) == 0;
    }

private:
    void start() {
        xtest::XvfbProcess x = xtest::start_xvfb(std::to_string(w_) + "x" + std::to_string(h_) + "x24");
        pid_ = x.pid;
        if (pid_ <= 0) {
            why_ = x.why;
            return;
        }
        display_ = x.display;
        dpy_ = XOpenDisplay(display_.c_str());
        if (!dpy_) why_ = "cannot open display " + display_;
    }

    int w_, h_;
    pid_t pid_ = 0;
    std::string display_;
    std::string why_;
    Display* dpy_ = nullptr;
};

}  // namespace e2e
