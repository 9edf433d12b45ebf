// Real-window support for tests and benchmarks: a private Xvfb server, a
// reader of the X screen's pixels, and running small X tools with a time limit.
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "rt/image.h"

namespace xtest {

// Path of an executable found in PATH, or empty.
inline std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string dir = p.substr(start, end - start);
        if (!dir.empty()) {
            std::string full = dir + "/" + name;
            if (access(full.c_str(), X_OK) == 0) return full;
        }
        start = end + 1;
    }
    return {};
}

// Runs a program with arguments; kills it after `timeout_ms`. Returns its
// exit status, or -1 when it could not run or was killed.
inline int run_program(const std::vector<std::string>& args, int timeout_ms = 5000) {
    std::string exe = find_program(args.at(0));
    if (exe.empty()) return -1;
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// An X display for the process: our own Xvfb when DISPLAY is unset or
// STORY_OWN_XVFB=1, else the display in DISPLAY. Started on first use,
// stopped when the process ends.
// A private Xvfb of the given screen ("1024x768x24") with a black root, on a
// display number it picks itself; it dies with the test process.
struct XvfbProcess {
    pid_t pid = 0;
    std::string display;  // ":N"
    std::string why;      // why it did not start
};

inline XvfbProcess start_xvfb(const std::string& screen) {
    XvfbProcess out;
    std::string exe = find_program("Xvfb");
    if (exe.empty()) {
        out.why = "Xvfb is not installed";
        return out;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        out.why = "pipe failed";
        return out;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        out.why = "fork failed";
        return out;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        std::string fd = std::to_string(fds[1]);
        execl(exe.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              "-br", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it listens.
    std::string num;
    bool died = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            num.append(buf, size_t(n));
            if (num.find('\n') != std::string::npos) break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            died = true;
            break;
        }
    }
    close(fds[0]);
    while (!num.empty() && (num.back() == '\n' || num.back() == ' ')) num.pop_back();
    if (died || num.empty()) {
        if (!died) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        out.why = "Xvfb did not start";
        return out;
    }
    out.pid = pid;
    out.display = ":" + num;
    return out;
}

// Stops a server started by start_xvfb: politely, then for good.
inline void stop_xvfb(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

class XServer {
public:
    // The first call decides the size of a server of our own.
    static XServer& instance(const std::string& screen = "1024x768x24") {
        static XServer s(screen);
        return s;
    }
    bool ok() const { return ok_; }
    const std::string& why_not() const { return why_; }
    // True when the server is ours (the size asked for, black root, no
    // window manager), so tests may rely on that and change its resources.
    bool own() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

    ~XServer() { stop(); }

private:
    explicit XServer(const std::string& screen) : screen_(screen) {
        const char* d = std::getenv("DISPLAY");
        const char* own = std::getenv("STORY_OWN_XVFB");
        if (d && *d && !(own && std::string(own) == "1")) {
            display_ = d;
            ok_ = probe();
            if (!ok_) why_ = "cannot open display " + display_;
            return;
        }
        start();
    }

    bool probe() {
        Display* dpy = XOpenDisplay(display_.c_str());
        if (!dpy) return false;
        XCloseDisplay(dpy);
        return true;
    }

    void start() {
        XvfbProcess x = start_xvfb(screen_);
        pid_ = x.pid;
        if (pid_ <= 0) {
            why_ = x.why;
            return;
        }
        display_ = x.display;
        setenv("DISPLAY", display_.c_str(), 1);
        ok_ = probe();
        if (!ok_) {
            why_ = "cannot open the new display " + display_;
            stop();
        }
    }

    void stop() { stop_xvfb(pid_); }

    std::string screen_;
    bool ok_ = false;
    std::string why_;
    std::string display_;
    pid_t pid_ = 0;
};

// Reads the X screen's pixels (0x00RRGGBB) on its own connection. Use one
// per thread.
class ScreenReader {
public:
    ScreenReader() : dpy_(XOpenDisplay(nullptr)) {}
    ~ScreenReader() {
        if (dpy_) XCloseDisplay(dpy_);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    Display* display() const { return dpy_; }
    int width() const { return dpy_ ? DisplayWidth(dpy_, DefaultScreen(dpy_)) : 0; }
    int height() const { return dpy_ ? DisplayHeight(dpy_, DefaultScreen(dpy_)) : 0; }

    // The part of the root window; parts off the screen are cut away.
    rt::Image grab(int x, int y, int w, int h) const {
        if (!dpy_) return {};
        int x0 = std::max(0, x), y0 = std::max(0, y);
        int x1 = std::min(width(), x + w), y1 = std::min(height(), y + h);
        if (x1 <= x0 || y1 <= y0) return {};
        XSync(dpy_, False);
        XImage* xi = XGetImage(dpy_, DefaultRootWindow(dpy_), x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes,
                               ZPixmap);
        if (!xi) return {};
        rt::Image out(x1 - x0, y1 - y0);
        bool direct = xi->bits_per_pixel == 32 && xi->byte_order == LSBFirst && xi->red_mask == 0xFF0000 &&
                      xi->green_mask == 0xFF00 && xi->blue_mask == 0xFF;
        for (int yy = 0; yy < out.h; ++yy) {
            if (direct) {
                const auto* row = reinterpret_cast<const uint32_t*>(xi->data + size_t(yy) * size_t(xi->bytes_per_line));
                for (int xx = 0; xx < out.w; ++xx) out.at(xx, yy) = row[xx] & 0xFFFFFF;
            } else {
                for (int xx = 0; xx < out.w; ++xx) out.at(xx, yy) = uint32_t(XGetPixel(xi, xx, yy)) & 0xFFFFFF;
            }
        }
        XDestroyImage(xi);
        return out;
    }
    rt::Image grab_all() const { return grab(0, 0, width(), height()); }

private:
    Display* dpy_;
};

// A property of a window as Xlib hands it over: its format (8, 16 or 32;
// 0 when the window has none) and its items, 32-bit ones as longs.
struct Property {
    int format = 0;
    std::vector<unsigned char> bytes;
};
inline Property read_property(Display* dpy, ::Window w, const char* name) {
    Property p;
    Atom type;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1 << 20, False, AnyPropertyType, &type, &p.format,
                           &n, &after, &data) == Success &&
        data) {
        const size_t item = p.format == 32 ? sizeof(long) : size_t(p.format / 8);
        p.bytes.assign(data, data + n * item);
    }
    if (data) XFree(data);
    return p;
}
// Its 32-bit items, or its text (format 8); empty when it is not of that kind.
inline std::vector<unsigned long> property_items(Display* dpy, ::Window w, const char* name) {
    const Property p = read_property(dpy, w, name);
    std::vector<unsigned long> out;
    if (p.format != 32) return out;
    out.resize(p.bytes.size() / sizeof(long));
    std::memcpy(out.data(), p.bytes.data(), out.size() * sizeof(long));
    return out;
}
inline std::string property_text(Display* dpy, ::Window w, const char* name) {
    const Property p = read_property(dpy, w, name);
    return p.format == 8 ? std::string(p.bytes.begin(), p.bytes.end()) : std::string();
}

// The pixels of a window's _NET_WM_ICON (its first icon) as 0xAARRGGBB.
inline rt::Image window_icon(Display* dpy, ::Window w) {
    const std::vector<unsigned long> items = property_items(dpy, w, "_NET_WM_ICON");
    if (items.size() < 2 || items.size() < 2 + items[0] * items[1]) return {};
    rt::Image img{int(items[0]), int(items[1])};
    for (size_t i = 0; i < img.px.size(); ++i) img.px[i] = uint32_t(items[2 + i]);
    return img;
}

// Holds the server for this connection alone while it lives. Other programs'
// windows can go at any moment; held, none goes between a list of windows
// and the questions about each (a question about a window gone is an X
// error, which ends the process).
class ServerHeld {
public:
    explicit ServerHeld(Display* dpy) : dpy_(dpy) { XGrabServer(dpy_); }
    ~ServerHeld() {
        XUngrabServer(dpy_);
        XFlush(dpy_);
    }
    ServerHeld(const ServerHeld&) = delete;
    ServerHeld& operator=(const ServerHeld&) = delete;

private:
    Display* dpy_;
};

// The mapped top-level window with exactly this place and size, or 0.
inline ::Window top_level_at(Display* dpy, int x, int y, int w, int h) {
    ServerHeld held(dpy);
    ::Window root_ret, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_ret, &parent, &kids, &n)) return 0;
    ::Window found = 0;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable && a.x == x && a.y == y &&
            a.width == w && a.height == h)
            found = kids[i];
    }
    if (kids) XFree(kids);
    return found;
}

// The part of an image (a copy), for comparing with what the screen shows.
inline rt::Image crop(const rt::Image& src, int x, int y, int w, int h) {
    rt::Image out(w, h);
    rt::bitblt(out, 0, 0, w, h, src, x, y, rt::Rop::Copy);
    return out;
}

}  // namespace xtest
