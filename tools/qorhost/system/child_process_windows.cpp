/*
 * Runs a program as a child process with its output and errors captured through two pipes and its
 * running time limited. A single thread does all the work: it joins the arguments into one command
 * line, starts the child, then takes turns emptying both pipes and waiting briefly for the end.
 * The loop stops when the child has ended or the deadline has passed, and only a child that ended
 * by itself has its exit code read and sorted into exited or crashed.
 */
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "tools/qorhost/system/child_process.h"
#include "tools/qorhost/system/child_time_limit.h"

namespace qorhost {

namespace {

// One argument quoted as the C runtime's command line parser reads it back.
std::string QuotedArgument(const std::string& argument) {
    // An empty argument needs its quotes, or it would vanish from the command line. Backslashes
    // alone need none: the parser takes them literally unless a quote follows.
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
        // Backslashes are held back until the character after them is known. Before a quote they
        // are doubled and one more escapes the quote, so one backslash and a quote become three
        // backslashes and a quote; before anything else they stay as they are.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// The code is printed as well as the name, so that one outside this list can still be told apart.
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
    // ReadFile would wait on an empty pipe, so it is called only when the peek has seen bytes. The
    // peek fails once the pipe is broken and empty, which ends the loop too.
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0) {
            return;
        }
        text->append(buffer, got);
    }
}

struct Pipe {
    // Null marks an end that was never created; RunChild's cleanup closes only the others.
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

}  // namespace

std::string OwnExecutablePath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path that does not fit is cut and answered with the full buffer size, so it gives an empty
    // text, as a failure (length 0) does.
    return std::string(path, length < sizeof path ? length : 0);
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     double timeLimitSeconds) {
    ChildResult result;
    Pipe out;
    Pipe err;
    if (!MakePipe(&out) || !MakePipe(&err)) {
        result.description = "no pipe (Windows error " + std::to_string(GetLastError()) + ")";
        // When the second pipe fails, the first one is already open and has to be closed here.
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
    const BOOL started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    // The child has its own inherited copies. While ours stayed open, the pipes would not break at
    // the child's end.
    CloseHandle(out.write);
    CloseHandle(err.write);
    if (!started) {
        result.description = program + " could not be started (Windows error " +
                             std::to_string(GetLastError()) + ")";
        CloseHandle(out.read);
        CloseHandle(err.read);
        return result;
    }

    const ChildClock::time_point deadline = DeadlineAfter(timeLimitSeconds);
    for (;;) {
        // Both pipes are emptied in every round: a child that fills one blocks in its write until
        // somebody reads.
        Drain(out.read, &result.output);
        Drain(err.read, &result.errors);
        if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) {
            // What it wrote just before it ended is still in the pipes.
            Drain(out.read, &result.output);
            Drain(err.read, &result.errors);
            break;
        }
        // Tested after the wait, so a child found ended in this round counts as ended even if the
        // deadline has just passed.
        if (ChildClock::now() >= deadline) {
            TerminateProcess(process.hProcess, 1);
            // TerminateProcess only starts the ending; the wait makes sure the child is gone
            // before its handles are closed.
            WaitForSingleObject(process.hProcess, INFINITE);
            result.outcome = ChildResult::Outcome::kTimedOut;
            result.description = "still running after " + SecondsText(timeLimitSeconds);
            break;
        }
    }
    if (result.outcome != ChildResult::Outcome::kTimedOut) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        // The bits are kept, so exception codes come out negative: 0xC0000005 becomes -1073741819.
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

}  // namespace qorhost
