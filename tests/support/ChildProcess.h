// Programs started by a test: their own folder and environment, output into a file, a bounded wait
// for their end, and ended by their id when the test is done with them.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Changes to the caller's environment for a child: a value sets the variable, nullopt removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

class CChildProcess {
public:
    CChildProcess() = default;
    ~CChildProcess() { Kill(); }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts arguments[0] (looked up in PATH) in folder, its output and errors appended to
    // outputPath (or discarded when empty). inherited is a descriptor the child keeps open.
    bool Start(const std::vector<std::string>& arguments, const EnvironmentChanges& changes = {},
               const std::string& folder = {}, const std::string& outputPath = {}, int inherited = -1)
    {
        if (arguments.empty() || pid > 0)
            return false;
        // Everything the child needs is made before fork: after it only plain system calls run.
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            std::string text = *entry;
            if (!changes.count(text.substr(0, text.find('='))))
                environment.push_back(text);
        }
        for (const auto& [name, value] : changes)
            if (value)
                environment.push_back(name + "=" + *value);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        std::string output = outputPath.empty() ? "/dev/null" : outputPath;

        pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            int input = open("/dev/null", O_RDONLY);
            int log = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (input < 0 || log < 0 || dup2(input, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0)
                _exit(126);
            if (inherited >= 0)
                fcntl(inherited, F_SETFD, 0);
            if (!folder.empty() && chdir(folder.c_str()) != 0)
                _exit(126);
            // The child's own environment, so that execvpe looks the program up in its PATH.
            environ = envp.data();
            execvp(argv[0], argv.data());
            _exit(127);
        }
        pid = child;
        return true;
    }

    bool Running() const { return pid > 0; }

    // Waits for the child's end; true when it ended within timeout (its status in exitCode:
    // the exit code, or 128 + the signal that ended it).
    bool WaitForExit(std::chrono::milliseconds timeout)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (pid > 0) {
            int status = 0;
            pid_t ended = waitpid(pid, &status, WNOHANG);
            if (ended == pid || ended < 0) {
                exitCode = ended < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid = -1;
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Ends the child by its id (if it still runs) and reaps it.
    void Kill()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGKILL);
        WaitForExit(std::chrono::seconds(10));
    }

    // Asks the child to end, so that it can clean up after itself (an X server removes its
    // socket); ends it by force when it has not ended within timeout.
    void Stop(std::chrono::milliseconds timeout)
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        if (!WaitForExit(timeout))
            Kill();
    }

    pid_t pid = -1;
    int exitCode = -1;
};

// Runs a command to its end (at most timeout) and returns its exit code, or -1 when it did not end
// in time; its standard output goes into output when given.
inline int RunCommand(const std::vector<std::string>& arguments, const EnvironmentChanges& changes,
                      const std::string& scratchFile, std::chrono::milliseconds timeout,
                      std::string* output = nullptr)
{
    std::remove(scratchFile.c_str());
    CChildProcess process;
    if (!process.Start(arguments, changes, {}, scratchFile))
        return -1;
    if (!process.WaitForExit(timeout))
        return -1;
    if (output) {
        std::ifstream in(scratchFile);
        output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return process.exitCode;
}
