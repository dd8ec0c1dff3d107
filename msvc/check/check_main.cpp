// The check program of the MSVC-ABI build. Loads the module by its file name,
// finds its entry points by name, opens Wine's real Direct3D 8 device, runs
// every named check and prints one line per check, then "N passed, N failed".
// Exit code 0 when every check passed, 1 when one failed, 2 when the module
// or the device could not be had.

#include <windows.h>

#include <cstring>
#include <new>

#include "host/platform/msvc/runtime/program.h"
#include "msvc/abihost/abi_host.h"
#include "msvc/abihost/text_line.h"
#include "msvc/check/check.h"

namespace {

const char kModuleFile[] = "376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll";
const char kDerivedModuleFile[] = "derived_channel.dll";

void Print(const TextLine& line) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.Text(), static_cast<DWORD>(line.Length()),
              &written, nullptr);
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "\n", 1, &written, nullptr);
}

template <typename Function>
bool Find(HMODULE module, const char* name, Function* function) {
    FARPROC address = GetProcAddress(module, name);
    std::memcpy(function, &address, sizeof address);
    return address != nullptr;
}

// One line for each missing piece; false when anything was missing.
bool LoadModules(abi_check::Context* context) {
    bool complete = true;
    context->module = LoadLibraryA(kModuleFile);
    if (context->module == nullptr) {
        TextLine line;
        Print(line.Add("error: LoadLibrary(\"")
                  .Add(kModuleFile)
                  .Add("\") failed (Windows error ")
                  .AddInt(static_cast<std::int32_t>(GetLastError()))
                  .Add(")"));
        return false;
    }
    const char* const entryPoints[] = {"GetType", "InitDLL"};
    for (const char* name : entryPoints) {
        FARPROC address = GetProcAddress(context->module, name);
        if (address == nullptr) {
            TextLine line;
            Print(line.Add("error: ").Add(kModuleFile).Add(" exports no ").Add(name));
            complete = false;
        }
    }
    Find(context->module, "GetType", &context->getType);
    Find(context->module, "InitDLL", &context->initDll);

    HMODULE derived = LoadLibraryA(kDerivedModuleFile);
    if (derived == nullptr || !Find(derived, "MakeDerivedChannel", &context->makeDerived) ||
        !Find(derived, "DerivedChannelCalls", &context->derivedCalls)) {
        TextLine line;
        Print(line.Add("error: ")
                  .Add(kDerivedModuleFile)
                  .Add(" did not load with its two functions"));
        complete = false;
    }
    return complete;
}

// The check running now, so that a crash can be told as its failure.
const char* runningCheck = "loading the modules";
int passedSoFar = 0;
int failedSoFar = 0;

// A crash inside a check (a call through the wrong slot unbalances the stack,
// for instance) fails that check and ends the program with a report, rather
// than handing the process to a debugger.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    TextLine line;
    Print(line.Add("FAIL ")
              .Add(runningCheck)
              .Add(": crashed (exception 0x")
              .AddHex(static_cast<std::uint32_t>(exception->ExceptionRecord->ExceptionCode), 8)
              .Add(")"));
    TextLine summary;
    Print(summary.AddInt(passedSoFar)
              .Add(" passed, ")
              .AddInt(failedSoFar + 1)
              .Add(" failed; the remaining checks did not run"));
    ExitProcess(1);
}

int RunGroup(const abi_check::NamedCheck* checks, const abi_check::Context& context, int* failed) {
    int passed = 0;
    for (const abi_check::NamedCheck* check = checks; check->name != nullptr; ++check) {
        abi_check::Checker checker;
        runningCheck = check->name;
        check->run(context, checker);
        TextLine line;
        if (checker.Faults() == 0) {
            ++passed;
            ++passedSoFar;
            Print(line.Add("ok   ").Add(check->name));
        } else {
            ++*failed;
            ++failedSoFar;
            line.Add("FAIL ").Add(check->name).Add(": ").Add(checker.FirstFault());
            if (checker.Faults() > 1) {
                line.Add(" (and ").AddInt(checker.Faults() - 1).Add(" more)");
            }
            Print(line);
        }
    }
    return passed;
}

}  // namespace

int msvc_runtime::ProgramMain() {
    SetUnhandledExceptionFilter(ReportCrash);
    abi_check::Context context = {};
    if (!LoadModules(&context)) {
        return 2;
    }
    abihost::WindowDevice* device = new (std::nothrow) abihost::WindowDevice();
    TextLine error;
    if (device == nullptr || !device->Open(&error)) {
        TextLine line;
        Print(line.Add("error: no Direct3D 8 device: ").Add(error.Text()));
        return 2;
    }
    context.device = device->Device();

    int failed = 0;
    int passed = RunGroup(abi_check::kModuleChecks, context, &failed);
    passed += RunGroup(abi_check::kTableChecks, context, &failed);
    passed += RunGroup(abi_check::kDeviceChecks, context, &failed);
    TextLine summary;
    Print(summary.AddInt(passed).Add(" passed, ").AddInt(failed).Add(" failed"));
    delete device;
    return failed == 0 ? 0 : 1;
}
