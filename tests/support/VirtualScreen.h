// A virtual X screen of its own for tests that drive the real program: an Xvfb server on a display
// number it chose itself, and screenshots of the whole screen read back as images.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <string>

#include "ChildProcess.h"

class CVirtualScreen {
public:
    CVirtualScreen() = default;
    ~CVirtualScreen() { server.Stop(std::chrono::seconds(10)); }
    CVirtualScreen(const CVirtualScreen&) = delete;
    CVirtualScreen& operator=(const CVirtualScreen&) = delete;

    // Starts the server with one screen of width x height at 24 bits; true once it answers. Its
    // messages go to logPath; scratchFolder (ending in '/') takes the helpers' output.
    bool Start(int width, int height, const std::string& logPath, const std::string& scratchFolder)
    {
        scratch = scratchFolder;
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return false;
        // The server picks a free display number and writes it here once it accepts clients.
        bool started = server.Start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten", "tcp"},
                                    {}, {}, logPath, ready[1]);
        close(ready[1]);
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (started && number.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd wait = {ready[0], POLLIN, 0};
            if (poll(&wait, 1, 100) <= 0)
                continue;
            char buffer[16];
            ssize_t count = read(ready[0], buffer, sizeof buffer);
            if (count <= 0)
                break;
            number.append(buffer, static_cast<size_t>(count));
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos)
            return false;
        display = ":" + number.substr(0, number.find('\n'));
        // Answers a client: the server is ready for the program.
        return Run({"xdpyinfo"}, std::chrono::seconds(10)) == 0;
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

    std::string display;

private:
    CChildProcess server;
    std::string scratch;
};
