// The ABI check program: the validator of the MSVC-ABI module to ship. Reads
// its command line, judges the file it is given before loading it, loads it
// as a host does, finds its entry points by name, opens Wine's (or Windows')
// real Direct3D 8 device, runs every named check and prints one line per
// check, then "N passed, N failed, N skipped". Exit code 0 when every check
// passed, 1 when one failed, 2 on a bad command line, a file that is not such
// a module, or a module or device that could not be had.

#include <windows.h>

#include <cstring>
#include <new>

#include "host/platform/msvc/runtime/program.h"
#include "hostlib/text_line.h"
#include "hostlib/windows_device.h"
#include "msvc/abihost/abi_host.h"
#include "tests/abi_check/check.h"
#include "tests/abi_check/command_line.h"
#include "tests/abi_check/module_file.h"
#include "tests/abi_check/module_loading.h"
#include "tests/abi_check/output.h"

namespace {

using abi_check::PrintLine;

// The check running now, so that a crash can be told as its failure.
const char* runningCheck = "loading the modules";
int passedSoFar = 0;
int failedSoFar = 0;

// A crash inside a check (a call through the wrong slot unbalances the stack,
// for instance) fails that check and ends the program with a report, rather
// than handing the process to a debugger.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    PrintLine(
        "FAIL ", runningCheck, ": crashed (exception 0x",
        TextLine().AddHex(static_cast<std::uint32_t>(exception->ExceptionRecord->ExceptionCode), 8),
        ")");
    PrintLine(abi_check::Number(passedSoFar), " passed, ", abi_check::Number(failedSoFar + 1),
              " failed; the remaining checks did not run");
    ExitProcess(1);
}

struct Tally {
    int passed = 0;
    int failed = 0;
    int skipped = 0;
};

void RunGroup(const abi_check::NamedCheck* checks, const abi_check::Context& context,
              Tally* tally) {
    for (const abi_check::NamedCheck* check = checks; check->name != nullptr; ++check) {
        abi_check::Checker checker;
        runningCheck = check->name;
        check->run(context, checker);
        if (checker.Faults() != 0) {
            ++tally->failed;
            ++failedSoFar;
            TextLine more;
            if (checker.Faults() > 1) {
                more.Add(" (and ").AddInt(checker.Faults() - 1).Add(" more)");
            }
            PrintLine("FAIL ", check->name, ": ", checker.FirstFault(), more);
        } else if (checker.Skipped()) {
            ++tally->skipped;
            PrintLine("skip ", check->name, ": ", checker.FirstFault());
        } else {
            ++tally->passed;
            ++passedSoFar;
            PrintLine("ok   ", check->name);
        }
    }
}

void ListChecks() {
    for (int group = 0; group < abi_check::kCheckGroupCount; ++group) {
        for (const abi_check::NamedCheck* check = abi_check::kCheckGroups[group];
             check->name != nullptr; ++check) {
            PrintLine(check->name);
        }
    }
}

}  // namespace

int msvc_runtime::ProgramMain() {
    const abi_check::CommandLine line(GetCommandLineA());
    abi_check::Options options;
    if (!abi_check::ReadOptions(line, &options)) {
        if (options.offending != nullptr) {
            PrintLine("error: ", options.error, " \"", options.offending, "\"");
        } else {
            PrintLine("error: ", options.error);
        }
        abi_check::Write(abi_check::kUsage);
        return 2;
    }
    if (options.help) {
        abi_check::Write(abi_check::kUsage);
        return 0;
    }
    if (options.list) {
        ListChecks();
        return 0;
    }

    abi_check::Path path;
    if (!abi_check::ModulePath(options.module, &path)) {
        return 2;
    }
    PrintLine("checking ", path.text);
    abi_check::ModuleFile* file = new (std::nothrow) abi_check::ModuleFile();
    if (file == nullptr) {
        PrintLine("error: no storage to read the file");
        return 2;
    }
    file->Read(path.text);
    SetUnhandledExceptionFilter(ReportCrash);
    abi_check::Context context = {};
    context.module = abi_check::IsCheckableModule(*file, path.text)
                         ? abi_check::LoadModule(path.text, *file)
                         : nullptr;
    delete file;
    if (context.module == nullptr || !abi_check::FindExport(context.module, "GetType", &context.getType) ||
        !abi_check::FindExport(context.module, "InitDLL", &context.initDll)) {
        return 2;
    }
    abi_check::Path folder;
    if (abi_check::ProgramFolder(&folder)) {
        abi_check::LoadDerivedModule(folder.text, &context);
    } else {
        context.derivedMissing = "the folder of this program could not be found";
    }

    // The device only takes what the module hands it; 64 pixels square is enough.
    hostlib::WindowsDevice* device = new (std::nothrow) hostlib::WindowsDevice();
    TextLine error;
    if (device == nullptr || !device->Open(64, 64, &error)) {
        PrintLine("error: no Direct3D 8 device: ", error);
        return 2;
    }
    context.device = device->Device();

    Tally tally;
    for (int group = 0; group < abi_check::kCheckGroupCount; ++group) {
        RunGroup(abi_check::kCheckGroups[group], context, &tally);
    }
    PrintLine(abi_check::Number(tally.passed), " passed, ", abi_check::Number(tally.failed),
              " failed, ", abi_check::Number(tally.skipped), " skipped");
    delete device;
    return tally.failed == 0 ? 0 : 1;
}
