/*
 * Runs a program until it ends or its time is up, collects its standard output and error
 * separately, and classes the ending as an exit, a crash or a timeout. Both versions of RunChild
 * make two pipes, start the child on the writing ends, close those ends in this process, and read
 * before asking for the status. Reading must go on while the child runs: a pipe holds a limited
 * amount, and a child writing into a full one would block until the deadline. When no child can be
 * made, the result returns early with a description.
 */
#include "tools/qorhost/child_process.h"

#include <chrono>
#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#else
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
    static_cast<void>(std::snprintf(text, sizeof text, "%g s", seconds));
    return text;
}

// The cast goes from fractional seconds to the clock's own ticks. The clock is steady, so setting
// the system time neither shortens nor extends a limit.
Clock::time_point DeadlineAfter(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

#if defined(_WIN32)
// One argument quoted as the C runtime's command line parser reads it back.
std::string QuotedArgument(const std::string& argument) {
    // Backslashes need no care here, because the parser treats them specially only before a quote.
    // An empty argument must go on to be quoted, or it would vanish from the command line.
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
        // Backslashes are held back until the next character is known. Before a quote they are
        // doubled and one more escapes the quote, so one backslash and a quote become three and a
        // quote; before anything else they stay as they were.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows, so trailing backslashes are doubled to keep the last from
    // escaping it.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// The number is always printed, so a code without a name here can still be told: "exception" and
// its eight hex digits.
std::string ExceptionName(DWORD code) {
    const char* name = code == EXCEPTION_ACCESS_VIOLATION      ? "access violation"
                       : code == EXCEPTION_STACK_OVERFLOW      ? "stack overflow"
                       : code == EXCEPTION_INT_DIVIDE_BY_ZERO  ? "integer division by zero"
                       : code == EXCEPTION_ILLEGAL_INSTRUCTION ? "illegal instruction"
                       : code == EXCEPTION_PRIV_INSTRUCTION    ? "privileged instruction"
                                                               : "exception";
    char text[64];
    std::snprintf(text, sizeof text, "%s 0x%08lX", name, static_cast<unsigned long>(code));
    return text;
}

// Moves whatever is waiting in pipe into text, without blocking.
void Drain(HANDLE pipe, std::string* text) {
    DWORD available = 0;
    // Asking first is what avoids blocking, since ReadFile would wait on an empty pipe. The peek
    // fails once the writers are gone and the pipe is empty, which also ends the loop.
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0) {
            return;
        }
        text->append(buffer, got);
    }
}

// Null marks an end that was never made; RunChild relies on it when only one of its two pipes
// could be created.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

bool MakePipe(Pipe* pipe) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&pipe->read, &pipe->write, &inherit, 0)) {
        return false;
    }
    // Only the child's end is inherited.
    SetHandleInformation(pipe->read, HANDLE_FLAG_INHERIT, 0);
    return true;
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
    // A path that does not fit is reported with the full buffer size as its length; the answer is
    // then empty rather than a cut path.
    return std::string(path, length < sizeof path ? length : 0);
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     double timeLimitSeconds) {
    ChildResult result;
    Pipe out;
    Pipe err;
    if (!MakePipe(&out) || !MakePipe(&err)) {
        result.description = "no pipe (Windows error " + std::to_string(GetLastError()) + ")";
        for (HANDLE handle : {out.read, out.write, err.read, err.write}) {
            if (handle != nullptr) {
                CloseHandle(handle);
            }
        }
        return result;
    }

    std::string commandLine = QuotedArgument(program);
    for (const std::string& argument : arguments) {
        commandLine += " " + QuotedArgument(argument);
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process = {};
    // The program is given twice: the first argument fixes which file runs, without a search, and
    // the command line's first word becomes the child's argv[0]. TRUE lets the child inherit the
    // pipes' writing ends.
    const BOOL started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(out.write);
    CloseHandle(err.write);
    if (!started) {
        result.description = program + " could not be started (Windows error " +
                             std::to_string(GetLastError()) + ")";
        CloseHandle(out.read);
        CloseHandle(err.read);
        return result;
    }

    const Clock::time_point deadline = DeadlineAfter(timeLimitSeconds);
    for (;;) {
        Drain(out.read, &result.output);
        Drain(err.read, &result.errors);
        // The wait is also the loop's pause: the pipes are emptied again after at most about 10
        // ms.
        if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) {
            // What it wrote just before it ended is still in the pipes.
            Drain(out.read, &result.output);
            Drain(err.read, &result.errors);
            break;
        }
        if (Clock::now() >= deadline) {
            TerminateProcess(process.hProcess, 1);
            // TerminateProcess only starts the ending, so this waits until the process is really
            // gone. Output gathered so far stays in the result.
            WaitForSingleObject(process.hProcess, INFINITE);
            result.outcome = ChildResult::Outcome::kTimedOut;
            result.description = "still running after " + SecondsText(timeLimitSeconds);
            break;
        }
    }
    // A killed child's code would be the 1 passed to TerminateProcess, which says nothing about
    // the program.
    if (result.outcome != ChildResult::Outcome::kTimedOut) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = static_cast<int>(code);
        // Exception codes carry the severity "error" in their two top bits.
        if ((code & 0xC0000000u) == 0xC0000000u) {
            result.outcome = ChildResult::Outcome::kCrashed;
            result.description = ExceptionName(code);
        } else {
            result.outcome = ChildResult::Outcome::kExited;
        }
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(out.read);
    CloseHandle(err.read);
    return result;
}
#else
std::string OwnExecutablePath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminating zero, so the length must be passed on; a failure, -1, gives an
    // empty path.
    return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}

namespace {

// Forks and runs program with its standard output and error on two new
// pipes, whose reading ends land in *out and *err. The child's pid, or -1
// with *error set.
pid_t StartChild(const std::string& program, const std::vector<std::string>& arguments, int* out,
                 int* err, std::string* error) {
    // The pointers lead into program and arguments, which outlive the call to execv. The list is
    // built before the fork, and execv needs the null at its end.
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
        // The child keeps only the copies on its standard output and error; the four original
        // descriptors would otherwise pass into the new program.
        for (int end : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            close(end);
        }
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. The message travels through the error pipe, so the parent
        // sees an ordinary exit with status 127 and this text in errors.
        const std::string message = program + " could not be started: " + std::strerror(errno);
        if (write(STDERR_FILENO, message.data(), message.size()) < 0) {
            // Nothing more can be told.
        }
        // _exit skips the exit handlers and stream flushing that belong to the parent's copy of
        // the program.
        _exit(127);
    }
    // A pipe reports its end only when no writer is left, so keeping these open would make
    // CollectOutput wait for the deadline every time.
    close(outPipe[1]);
    close(errPipe[1]);
    *out = outPipe[0];
    *err = errPipe[0];
    return child;
}

// Reads both pipes until the child closes them or the deadline passes, and
// closes them. False when the deadline passed first.
bool CollectOutput(int out, int err, Clock::time_point deadline, ChildResult* result) {
    pollfd streams[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&result->output, &result->errors};
    int open = 2;
    bool inTime = true;
    while (open > 0) {
        // Worked out afresh each round, so an interrupted poll does not extend the limit. Less
        // than a millisecond left rounds down to 0 and counts as passed.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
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
            // poll skips a negative descriptor and clears its revents, so a stream already closed
            // stays quiet while the other is still read.
            if (streams[stream].fd < 0 || streams[stream].revents == 0) {
                continue;
            }
            char buffer[4096];
            // Tried on any event, a hang-up included: what is still in the pipe comes first, and
            // only then the 0 that means the end.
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
    // Finds something open only after the deadline or a failed poll.
    for (const pollfd& stream : streams) {
        if (stream.fd >= 0) {
            close(stream.fd);
        }
    }
    return inTime;
}

// Waits for the child until the deadline, then kills it, and tells in
// *result how it ended.
void AwaitChild(pid_t child, Clock::time_point deadline, double timeLimitSeconds,
                ChildResult* result) {
    int status = 0;
    bool ended = false;
    for (;;) {
        // WNOHANG answers 0 while the child runs. Asking before looking at the clock means a child
        // that has already ended is reported by its real status, even with no time left.
        ended = waitpid(child, &status, WNOHANG) == child;
        if (ended || Clock::now() >= deadline) {
            break;
        }
        usleep(10000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        // SIGKILL cannot be caught, so this wait ends, and it reaps the child, which would
        // otherwise remain as a zombie.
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
        // StartChild has already put the reason in the description and closed its pipes.
        return result;
    }
    const Clock::time_point deadline = DeadlineAfter(timeLimitSeconds);
    // A child that closed its output may still be running: it gets what is
    // left of the time limit, or none when the output took all of it.
    const bool inTime = CollectOutput(out, err, deadline, &result);
    AwaitChild(child, inTime ? deadline : Clock::now(), timeLimitSeconds, &result);
    return result;
}
#endif

}  // namespace qorhost
