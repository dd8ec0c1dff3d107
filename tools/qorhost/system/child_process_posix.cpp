#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "tools/qorhost/system/child_process.h"
#include "tools/qorhost/system/child_time_limit.h"

namespace qorhost {

std::string OwnExecutablePath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}

namespace {

std::string SignalName(int signal) {
    const char* name = strsignal(signal);
    return "signal " + std::to_string(signal) + " (" + (name != nullptr ? name : "unknown") + ")";
}

// Forks and runs program with its standard output and error on two new
// pipes, whose reading ends land in *out and *err. The child's pid, or -1
// with *error set.
pid_t StartChild(const std::string& program, const std::vector<std::string>& arguments, int* out,
                 int* err, std::string* error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0) {
        *error = std::string("no pipe: ") + std::strerror(errno);
        return -1;
    }
    if (pipe(errPipe) != 0) {
        *error = std::string("no pipe: ") + std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return -1;
    }
    // Nothing buffered here may be written twice, once by the child.
    static_cast<void>(std::fflush(nullptr));
    const pid_t child = fork();
    if (child < 0) {
        *error = std::string("no child process: ") + std::strerror(errno);
        for (int end : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            close(end);
        }
        return -1;
    }
    if (child == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        for (int end : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            close(end);
        }
        execv(program.c_str(), argv.data());
        const std::string message = program + " could not be started: " + std::strerror(errno);
        if (write(STDERR_FILENO, message.data(), message.size()) < 0) {
            // Nothing more can be told.
        }
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    *out = outPipe[0];
    *err = errPipe[0];
    return child;
}

// Reads both pipes until the child closes them or the deadline passes, and
// closes them. False when the deadline passed first.
bool CollectOutput(int out, int err, ChildClock::time_point deadline, ChildResult* result) {
    pollfd streams[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&result->output, &result->errors};
    int open = 2;
    bool inTime = true;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChildClock::now());
        if (left.count() <= 0) {
            inTime = false;
            break;
        }
        const int ready = poll(streams, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            break;
        }
        for (int stream = 0; stream < 2; ++stream) {
            if (streams[stream].fd < 0 || streams[stream].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(streams[stream].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[stream]->append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            // The child has closed it, most likely by ending.
            close(streams[stream].fd);
            streams[stream].fd = -1;
            --open;
        }
    }
    for (const pollfd& stream : streams) {
        if (stream.fd >= 0) {
            close(stream.fd);
        }
    }
    return inTime;
}

// Waits for the child until the deadline, then kills it, and tells in
// *result how it ended.
void AwaitChild(pid_t child, ChildClock::time_point deadline, double timeLimitSeconds,
                ChildResult* result) {
    int status = 0;
    bool ended = false;
    for (;;) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (ended || ChildClock::now() >= deadline) {
            break;
        }
        usleep(10000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        result->outcome = ChildResult::Outcome::kTimedOut;
        result->description = "still running after " + SecondsText(timeLimitSeconds);
    } else if (WIFSIGNALED(status)) {
        result->outcome = ChildResult::Outcome::kCrashed;
        result->description = SignalName(WTERMSIG(status));
    } else {
        result->outcome = ChildResult::Outcome::kExited;
        result->exitCode = WEXITSTATUS(status);
    }
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     double timeLimitSeconds) {
    ChildResult result;
    int out = -1;
    int err = -1;
    const pid_t child = StartChild(program, arguments, &out, &err, &result.description);
    if (child < 0) {
        return result;
    }
    const ChildClock::time_point deadline = DeadlineAfter(timeLimitSeconds);
    // A child that closed its output may still be running: it gets what is
    // left of the time limit, or none when the output took all of it.
    const bool inTime = CollectOutput(out, err, deadline, &result);
    AwaitChild(child, inTime ? deadline : ChildClock::now(), timeLimitSeconds, &result);
    return result;
}

}  // namespace qorhost
