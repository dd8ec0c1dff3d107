// The ABI check program: the validator of the MSVC-ABI module to ship. Reads
// its command line, judges the file it is given before loading it, loads it
// as a host does, finds its entry points by name, opens Wine's (or Windows')
// real Direct3D 8 device, runs every named check and prints one line per
// check, then "N passed, N failed, N skipped" (or, with --format json, one
// document at the end; with --junit FILE, JUnit XML beside). Exit code 0 when
// every check passed, 1 when one failed or crashed, 2 on a bad command line,
// a JUnit file that cannot be written, a file that is not such a module, or
// a module or device that could not be had.

#include <windows.h>

#include <cstring>
#include <new>

#include "hostlib/text_line.h"
#include "hostlib/windows_device.h"
#include "msvc/abihost/abi_host.h"
#include "msvc/runtime/program.h"
#include "tests/abi_check/check.h"
#include "tests/abi_check/command_line.h"
#include "tests/abi_check/module_file.h"
#include "tests/abi_check/module_loading.h"
#include "tests/abi_check/output.h"
#include "tests/abi_check/report.h"

namespace {

using abi_check::PrintLine;

// The run, and the check running now, so that a crash can be told as its
// failure and the report still be finished.
abi_check::Report* report = nullptr;
const char* runningCheck = "loading the modules";
const char* checkedPath = "";
double checkStarted = 0.0;

// A crash inside a check (a call through the wrong slot unbalances the stack,
// for instance) fails that check and ends the program with a report, rather
// than handing the process to a debugger. The checks after it do not run.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    TextLine message;
    message.Add("crashed (exception 0x")
        .AddHex(static_cast<std::uint32_t>(exception->ExceptionRecord->ExceptionCode), 8)
        .Add("); the remaining checks did not run");
    if (report != nullptr) {
        report->Add(runningCheck, abi_check::Status::kCrashed, message.Text(),
                    abi_check::Seconds() - checkStarted);
        report->Finish(checkedPath);
    } else {
        PrintLine("FAIL ", runningCheck, ": ", message);
    }
    ExitProcess(1);
}

void RunGroup(const abi_check::NamedCheck* checks, const abi_check::Context& context) {
    for (const abi_check::NamedCheck* check = checks; check->name != nullptr; ++check) {
        abi_check::Checker checker;
        runningCheck = check->name;
        checkStarted = abi_check::Seconds();
        check->run(context, checker);
        const double seconds = abi_check::Seconds() - checkStarted;
        if (checker.Faults() != 0) {
            TextLine message;
            message.Add(checker.FirstFault());
            if (checker.Faults() > 1) {
                message.Add(" (and ").AddInt(checker.Faults() - 1).Add(" more)");
            }
            report->Add(check->name, abi_check::Status::kFailed, message.Text(), seconds);
        } else if (checker.Skipped()) {
            report->Add(check->name, abi_check::Status::kSkipped, checker.FirstFault(), seconds);
        } else {
            report->Add(check->name, abi_check::Status::kPassed, "", seconds);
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
    if (options.version) {
        PrintLine("abi_check ", ABI_CHECK_VERSION);
        return 0;
    }

    abi_check::Path path;
    if (!abi_check::ModulePath(options.module, &path)) {
        return 2;
    }
    if (!options.json) {
        PrintLine("checking ", path.text);
    }
    // Judged before the first check runs.
    report = new (std::nothrow) abi_check::Report(options.json);
    if (report == nullptr) {
        PrintLine("error: no storage for the report");
        return 2;
    }
    if (options.junit != nullptr && !report->OpenJUnit(options.junit)) {
        return 2;
    }
    checkedPath = path.text;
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
    if (context.module == nullptr ||
        !abi_check::FindExport(context.module, "GetType", &context.getType) ||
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

    bool layoutFits = true;
    for (int group = 0; group < abi_check::kCheckGroupCount; ++group) {
        const abi_check::NamedCheck* checks = abi_check::kCheckGroups[group];
        if (!layoutFits) {
            // The module does not fit this host's classes: every other check
            // would read its channels at the wrong offsets, or crash.
            for (const abi_check::NamedCheck* check = checks; check->name != nullptr; ++check) {
                report->Add(check->name, abi_check::Status::kSkipped,
                            "the module's layout does not fit this host's", 0.0);
            }
            continue;
        }
        RunGroup(checks, context);
        layoutFits =
            checks != abi_check::kLayoutChecks || report->Count(abi_check::Status::kFailed) == 0;
    }
    report->Finish(path.text);
    delete device;
    return report->Count(abi_check::Status::kFailed) == 0 ? 0 : 1;
}
