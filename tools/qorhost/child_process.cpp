#include "tools/qorhost/child_process.h"

#include <chrono>
#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace qorhost {

namespace {

using Clock = std::chrono::steady_clock;

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

#if defined(_WIN32)
// One argument quoted for CommandLineToArgvW and the C runtime's parser.
std::string QuotedArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string ExceptionName(DWORD code) {
    char text[64];
    const char* name = code == EXCEPTION_ACCESS_VIOLATION      ? "access violation"
                       : code == EXCEPTION_STACK_OVERFLOW      ? "stack overflow"
                       : code == EXCEPTION_INT_DIVIDE_BY_ZERO  ? "integer division by zero"
                       : code == EXCEPTION_ILLEGAL_INSTRUCTION ? "illegal instruction"
                                                               : "exception";
    std::snprintf(text, sizeof text, "%s 0x%08lX", name, static_cast<unsigned long>(code));
    return text;
}
#else
std::string SignalName(int signal) {
    const char* name = strsignal(signal);
    return "signal " + std::to_string(signal) + " (" + (name != nullptr ? name : "unknown") + ")";
}
#endif

}  // namespace

#if defined(_WIN32)
std::string OwnExecutablePath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length < sizeof path ? length : 0);
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     double timeLimitSeconds) {
    ChildResult result;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        result.description = "no pipe (Windows error " + std::to_string(GetLastError()) + ")";
        return result;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::string commandLine = QuotedArgument(program);
    for (const std::string& argument : arguments) {
        commandLine += " " + QuotedArgument(argument);
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        result.description = program + " could not be started (Windows error " +
                             std::to_string(GetLastError()) + ")";
        CloseHandle(readEnd);
        return result;
    }

    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(timeLimitSeconds));
    bool exited = false;
    for (;;) {
        DWORD available = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            char buffer[4096];
            DWORD got = 0;
            if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) {
                break;
            }
            result.output.append(buffer, got);
        }
        if (exited) {
            break;
        }
        // After the exit one more pass drains what is still in the pipe.
        exited = WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0;
        if (!exited && Clock::now() >= deadline) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
            result.outcome = ChildResult::Outcome::kTimedOut;
            result.description = "still running after " + SecondsText(timeLimitSeconds);
            break;
        }
    }
    if (result.outcome != ChildResult::Outcome::kTimedOut) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = static_cast<int>(code);
        // Exception codes have the two top bits set (severity "error").
        if ((code & 0xC0000000u) == 0xC0000000u) {
            result.outcome = ChildResult::Outcome::kCrashed;
            result.description = ExceptionName(code);
        } else {
            result.outcome = ChildResult::Outcome::kExited;
        }
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return result;
}
#else
std::string OwnExecutablePath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     double timeLimitSeconds) {
    ChildResult result;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        result.description = std::string("no pipe: ") + std::strerror(errno);
        return result;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        result.description = std::string("no child process: ") + std::strerror(errno);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(program.c_str(), argv.data());
        const std::string message =
            program + " could not be started: " + std::strerror(errno) + "\n";
        if (write(STDERR_FILENO, message.data(), message.size()) < 0) {
            // Nothing more can be told.
        }
        _exit(127);
    }
    close(pipeEnds[1]);

    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(timeLimitSeconds));
    bool timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable = {pipeEnds[0], POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;  // every writer has closed: the child has ended (or closed its output)
        }
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    if (timedOut) {
        kill(child, SIGKILL);
    }
    close(pipeEnds[0]);

    int status = 0;
    // A child that closed its output early may still be running: wait for
    // it within the time limit, then kill it.
    while (!timedOut) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (Clock::now() >= deadline) {
            timedOut = true;
            kill(child, SIGKILL);
            break;
        }
        usleep(10000);
    }
    if (timedOut) {
        waitpid(child, &status, 0);
        result.outcome = ChildResult::Outcome::kTimedOut;
        result.description = "still running after " + SecondsText(timeLimitSeconds);
    } else if (WIFSIGNALED(status)) {
        result.outcome = ChildResult::Outcome::kCrashed;
        result.description = SignalName(WTERMSIG(status));
    } else {
        result.outcome = ChildResult::Outcome::kExited;
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}
#endif

}  // namespace qorhost
