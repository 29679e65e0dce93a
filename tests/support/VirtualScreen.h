// A virtual X screen of its own for tests that drive the real program: an Xvfb server on a free
// display number, a window manager on it when a test asks for one, and screenshots of the whole
// screen read back as images.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <QImage>
#include <QPoint>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "ChildProcess.h"

class CVirtualScreen {
public:
    CVirtualScreen() = default;
    ~CVirtualScreen()
    {
        windowManager.Stop(std::chrono::seconds(10));
        server.Stop(std::chrono::seconds(10));
    }
    CVirtualScreen(const CVirtualScreen&) = delete;
    CVirtualScreen& operator=(const CVirtualScreen&) = delete;

    // Starts the server with one screen of width x height at 24 bits on a free display number;
    // true once it answers. Its messages go to logPath; scratchFolder (ending in '/') takes the
    // helpers' output.
    bool Start(int width, int height, const std::string& logPath, const std::string& scratchFolder)
    {
        scratch = scratchFolder;
        // Numbers away from the usual :0 and :99, different for each test program running at once.
        int first = 100 + static_cast<int>(getpid() % 800);
        for (int number = first; number < first + 40; ++number) {
            std::string name = std::to_string(number);
            if (access(("/tmp/.X" + name + "-lock").c_str(), F_OK) == 0 ||
                access(("/tmp/.X11-unix/X" + name).c_str(), F_OK) == 0)
                continue;
            // The server's lock file settles a race for the number: the loser ends at once.
            if (StartOn(name, width, height, logPath)) {
                display = ":" + name;
                return Run({"xdpyinfo"}, std::chrono::seconds(10)) == 0;
            }
            server.Stop(std::chrono::seconds(5));
        }
        return false;
    }

    // The server's process, for its processor time.
    pid_t ServerProcess() const { return server.pid; }

    // Starts Openbox with its own settings on the screen, as a desktop has a window manager that
    // frames, places and focuses the windows; true once it has taken the screen. Its messages go
    // to logPath.
    bool StartWindowManager(const std::string& logPath)
    {
        EnvironmentChanges environment = Environment();
        environment["XDG_CONFIG_HOME"] = scratch + "window-manager";
        environment["HOME"] = scratch + "window-manager";
        if (!windowManager.Start({"openbox", "--sm-disable"}, environment, scratch, logPath))
            return false;
        // A window manager announces itself with a window named on the root window.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && !windowManager.WaitForExit(std::chrono::milliseconds(0))) {
            std::string answer;
            if (Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, std::chrono::seconds(10), &answer) == 0 &&
                answer.find("window id") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The environment of a program on this screen.
    EnvironmentChanges Environment() const { return {{"DISPLAY", display}}; }

    // Runs a helper (xdotool, import, xdpyinfo) on this screen; its exit code, -1 on time-out.
    int Run(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
            std::string* output = nullptr) const
    {
        return RunCommand(arguments, Environment(), scratch + "helper-output.txt", timeout, output);
    }

    // The whole screen, written to path (a PNG) and read back; a null image when that failed.
    QImage Screenshot(const std::string& path) const
    {
        if (Run({"import", "-window", "root", path}, std::chrono::seconds(20)) != 0)
            return {};
        QImage image(QString::fromStdString(path));
        return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
    }

    // Polls for a visible window whose title matches the pattern; its id, or empty when none came
    // within timeout or the program (when given) ended first.
    std::string WaitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                              CChildProcess* program = nullptr) const
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline &&
               !(program && program->WaitForExit(std::chrono::milliseconds(0)))) {
            std::string found;
            if (Run({"xdotool", "search", "--onlyvisible", "--name", title}, std::chrono::seconds(10), &found) == 0 &&
                !found.empty())
                return found.substr(0, found.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }

    // The first pixel, reading from the top, that starts an 8 x 8 block of the colour within the
    // screen's top-left 100 x 200 pixels: a board's corner below the menu bar.
    static bool FindBlock(const QImage& image, QRgb colour, QPoint& corner)
    {
        for (int y = 0; y + 8 < std::min(image.height(), 200); ++y)
            for (int x = 0; x + 8 < std::min(image.width(), 100); ++x) {
                bool inside = true;
                for (int v = 0; v < 8 && inside; ++v)
                    for (int u = 0; u < 8 && inside; ++u)
                        inside = image.pixel(x + u, y + v) == colour;
                if (inside) {
                    corner = QPoint(x, y);
                    return true;
                }
            }
        return false;
    }

    std::string display;

private:
    // Starts the server on the display number; true once it accepts clients, as it tells through
    // a pipe, false when it ended or stayed silent.
    bool StartOn(const std::string& number, int width, int height, const std::string& logPath)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return false;
        // Without -noreset the server resets whenever its last client leaves, between two programs
        // of a test, and refuses the next one for that moment.
        bool started = server.Start({"Xvfb", ":" + number, "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten", "tcp", "-noreset"},
                                    {}, {}, logPath, ready[1]);
        close(ready[1]);
        std::string answer;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (started && answer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd wait = {ready[0], POLLIN, 0};
            if (poll(&wait, 1, 100) <= 0)
                continue;
            char buffer[16];
            ssize_t count = read(ready[0], buffer, sizeof buffer);
            if (count <= 0)
                break;  // the server ended without answering
            answer.append(buffer, static_cast<size_t>(count));
        }
        close(ready[0]);
        return answer == number + "\n";
    }

    CChildProcess server;
    CChildProcess windowManager;
    std::string scratch;
};
