/*
 * Runs the switching server script as a child process and talks to it over two pipes: one carries
 * the child's stdout back, the other is held open as its stdin. The constructor spawns the child
 * and waits for a first line "port N"; if the start fails at any point, the port stays 0. Later
 * lines on the same pipe are requests, which NextRequest parses as JSON. Both go through ReadLine,
 * which keeps surplus bytes in `buffered` between calls. The destructor ends and reaps the child
 * before it closes the pipe ends.
 */
#include "tests/engine/net/SwitchingServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

// Far longer than the server ever takes to start or to report a request: only a stuck or dead
// server reaches it.
constexpr int kGuardMilliseconds = 20000;

// Returns the child's pid, or -1 if it could not be started. A negative descriptor leaves that
// stream inherited. posix_spawn does not search PATH, so args[0] must be a path to the program.
pid_t Spawn(const std::vector<std::string>& args, int stdoutFd, int stdinFd = -1) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 loses close-on-exec, so of a pipe opened with O_CLOEXEC the child
    // keeps just the end placed on its stdin or stdout.
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::filesystem::path SwitchingServerProcess::MakeCertificate(const std::filesystem::path& dir) {
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid =
        Spawn({RINGFALL_PYTHON, RINGFALL_SWITCHING_SERVER, "make-cert", dir.string()}, quiet);
    if (quiet >= 0)
        close(quiet);
    int status = 0;
    // The pid test must come first: waitpid with -1 would wait for any child of the test process.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {};
    }
    return dir / "cert.pem";
}

SwitchingServerProcess::SwitchingServerProcess(const Options& options) {
    int fds[2];
    int lifeline[2];  // the server stops when the write end closes, with this process at the latest
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    // Close-on-exec matters here: a child that inherited the write end of its own lifeline would
    // never see its stdin close.
    if (pipe2(lifeline, O_CLOEXEC) != 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    std::vector<std::string> args = {
        RINGFALL_PYTHON, RINGFALL_SWITCHING_SERVER, "serve", "--port", "0", "--answer",
        options.answer,  "--exit-with-stdin"};
    https = !options.certificateDir.empty();
    if (https) {
        args.insert(args.end(), {"--cert", (options.certificateDir / "cert.pem").string(), "--key",
                                 (options.certificateDir / "key.pem").string()});
    }
    pid = Spawn(args, fds[1], lifeline[0]);
    // With the parent's copy closed, the server's exit gives end of file on fds[0], and ReadLine
    // fails at once instead of waiting out the guard.
    close(fds[1]);
    close(lifeline[0]);
    output = fds[0];
    input = lifeline[1];
    std::string line;
    if (pid > 0 && ReadLine(line) && line.rfind("port ", 0) == 0)
        port = std::atoi(line.c_str() + 5);
}

SwitchingServerProcess::~SwitchingServerProcess() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (output >= 0)
        close(output);
    if (input >= 0)
        close(input);
}

std::string SwitchingServerProcess::Url(std::string_view answer, std::string_view path) const {
    std::string url = std::string(https ? "https" : "http") +
                      "://127.0.0.1:" + std::to_string(port) +
                      std::string(path.empty() ? "/s/SwitchingState.aspx" : path);
    if (!answer.empty())
        url += "?answer=" + std::string(answer);
    return url;
}

// One read may bring several lines: after "a\nb\nc" this call gives "a", the next gives "b"
// without polling, and "c" waits for its newline. The guard applies to each poll, not to the whole
// line.
bool SwitchingServerProcess::ReadLine(std::string& line) {
    while (true) {
        if (size_t end = buffered.find('\n'); end != std::string::npos) {
            line = buffered.substr(0, end);
            buffered.erase(0, end + 1);
            return true;
        }
        pollfd ready{output, POLLIN, 0};
        if (poll(&ready, 1, kGuardMilliseconds) <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = read(output, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        buffered.append(chunk, static_cast<size_t>(n));
    }
}

nlohmann::json SwitchingServerProcess::NextRequest() {
    std::string line;
    if (!ReadLine(line))
        return nullptr;
    // With exceptions off, a malformed line gives a discarded value, which differs from the null
    // returned when no line came.
    return nlohmann::json::parse(line, nullptr, false);
}

}  // namespace testing_support
