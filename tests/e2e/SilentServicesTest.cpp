// Services that take the connection and never answer: the window still shows and paints at once,
// the game plays without its snap click, and the program ends when asked.
#include <sys/socket.h>
#include <sys/un.h>

#include "PlayWindow.h"

namespace {

// A unix socket that takes connections (the system queues them) and never reads or answers.
class CSilentServer {
public:
    explicit CSilentServer(const std::string& path) : path(path)
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return;
        std::copy(path.begin(), path.end(), address.sun_path);
        descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor >= 0 && (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                                listen(descriptor, 64) != 0)) {
            close(descriptor);
            descriptor = -1;
        }
    }
    ~CSilentServer()
    {
        if (descriptor >= 0)
            close(descriptor);
        unlink(path.c_str());
    }
    CSilentServer(const CSilentServer&) = delete;
    CSilentServer& operator=(const CSilentServer&) = delete;

    bool Listening() const { return descriptor >= 0; }

    std::string path;
    int descriptor = -1;
};

}  // namespace

TEST_F(PlayWindowTest, WindowShowsWhileServicesNeverAnswer)
{
    CSilentServer sound(folder.path + "pulse");
    CSilentServer bus(folder.path + "bus");
    ASSERT_TRUE(sound.Listening() && bus.Listening());
    struct Case {
        const char* name;
        EnvironmentChanges environment;
    };
    const Case cases[] = {
        {"silent-sound", {{"PULSE_SERVER", "unix:" + sound.path}}},
        {"silent-sound-and-bus", {{"PULSE_SERVER", "unix:" + sound.path}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus.path}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchProgram({"--empty"}, "^ - Kaleidra$", c.environment);
        ASSERT_FALSE(HasFatalFailure());
        // A window thread that waits shows a black window: the board's colour shows it painted.
        latest = WaitForScreen(std::string(c.name) + "-board", [this](const QImage& image) { return FindBoardOrigin(image); });
        ASSERT_FALSE(HasFailure());
        LeaveThroughFileMenu(std::string(c.name) + "-leaving");
        ASSERT_FALSE(HasFailure());
    }
}
