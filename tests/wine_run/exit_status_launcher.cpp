#include "tests/wine_run/exit_status_launcher.h"

#include <windows.h>

namespace wine_run {
namespace {

bool IsBlank(WCHAR c) { return c == ' ' || c == '\t'; }

// The command line after its first word, which Windows reads as the
// program's name: up to the first blank outside quotes, with no escapes.
const WCHAR* AfterProgramName(const WCHAR* line) {
    bool quoted = false;
    for (; *line != 0; ++line) {
        if (*line == '"') {
            quoted = !quoted;
        } else if (!quoted && IsBlank(*line)) {
            break;
        }
    }
    while (IsBlank(*line)) {
        ++line;
    }
    return line;
}

void WriteError(const char* text) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    DWORD written = 0;
    WriteFile(error, text, length, &written, nullptr);
}

// The standard handle `which`, made inheritable so that the program writes
// where the launcher would; null when there is none.
HANDLE Inherited(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

// Ties every process the program starts to the launcher's life: a launcher
// that is stopped (a test's time limit) takes them with it.
HANDLE JobThatEndsWithTheLauncher() {
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) {
        return nullptr;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

// Wine starts its desktop process (explorer.exe /desktop) from the first
// program that needs the desktop, as that program's child: in the job below,
// whose end with the launcher would kill it. The next program to need the
// desktop would then start another and wait for it to be ready, up to ten
// seconds when the two meet. Asked for here first, outside the job, the
// desktop is started (when it is not running already) as the launcher's own
// child, which outlives the launcher, and every later program finds it.
void StartTheDesktopOutsideTheJob() {
    const HMODULE user32 = LoadLibraryA("user32.dll");
    if (user32 == nullptr) {
        return;
    }
    using DesktopWindow = HWND(WINAPI*)();
    // Through void (*)(), the one function type that converts to any other.
    using AnyFunction = void (*)();
    const auto desktopWindow = reinterpret_cast<DesktopWindow>(
        reinterpret_cast<AnyFunction>(GetProcAddress(user32, "GetDesktopWindow")));
    if (desktopWindow != nullptr) {
        static_cast<void>(desktopWindow());
    }
}

void RecordExitStatus(DWORD status) {
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("WINE_RUN_STATUS_FILE", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    char text[12];
    DWORD at = sizeof text;
    text[--at] = '\n';
    do {
        text[--at] = static_cast<char>('0' + status % 10);
        status /= 10;
    } while (status != 0);
    const HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, text + at, sizeof text - at, &written, nullptr);
    CloseHandle(file);
}

}  // namespace

int RunAndRecordExitStatus() {
    const WCHAR* program = AfterProgramName(GetCommandLineW());
    if (*program == 0) {
        WriteError("usage: wine_exit_status.exe PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    // CreateProcessW may write into the command line it is given.
    SIZE_T length = 0;
    while (program[length] != 0) {
        ++length;
    }
    auto* commandLine =
        static_cast<WCHAR*>(HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(WCHAR)));
    if (commandLine == nullptr) {
        WriteError("wine_exit_status: no storage for the command line\n");
        return 126;
    }
    for (SIZE_T i = 0; i <= length; ++i) {
        commandLine[i] = program[i];
    }

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = Inherited(STD_INPUT_HANDLE);
    startup.hStdOutput = Inherited(STD_OUTPUT_HANDLE);
    startup.hStdError = Inherited(STD_ERROR_HANDLE);
    StartTheDesktopOutsideTheJob();
    const HANDLE job = JobThatEndsWithTheLauncher();
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &started)) {
        WriteError("wine_exit_status: the program could not be started\n");
        return 126;
    }
    if (job != nullptr) {
        AssignProcessToJobObject(job, started.hProcess);
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    HeapFree(GetProcessHeap(), 0, commandLine);
    RecordExitStatus(status);
    return static_cast<int>(status);
}

}  // namespace wine_run
