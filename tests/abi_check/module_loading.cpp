/*
 * Takes the module to check from a path to a loaded handle. ModulePath makes the full path,
 * IsCheckableModule judges a ModuleFile already read from it, and LoadModule hands the path to the
 * platform's loader, using the same ModuleFile to explain a failure. These three print their own
 * error line and answer false or null. LoadDerivedModule prints nothing: it leaves its reason in
 * the Context, whose module handle must be set beforehand because it is compared there.
 */
#include "tests/abi_check/module_loading.h"

#include <cstring>

#include "tests/abi_check/output.h"

namespace abi_check {

// The text is repeated in the message of LoadDerivedModule, so the two change together.
const char kModuleFileName[] = "376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll";

namespace {

// The name the Microsoft C++ ABI gives the class's table of virtual functions. A GNU build names
// its table by the second prefix below instead.
const char kTableName[] = "??_7Mev_DX8_MaterialChannel@@6B@";
// What the GNU C++ ABI makes of the class's names (its operations, its table).
const char* const kGnuPrefixes[] = {"_ZN23Mev_DX8_MaterialChannel",
                                    "_ZTV23Mev_DX8_MaterialChannel"};

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Folder of path (up to and with its last separator) followed by name, in *joined.
bool Beside(const char* path, const char* name, Path* joined) {
    // Without any separator end stays at the start, the folder is empty, and the result is name
    // alone.
    const char* end = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '\\' || *c == '/') {
            // One past the separator, so that it is copied too: for C:\a\b.dll the folder is the
            // five characters C:\a\.
            end = c + 1;
        }
    }
    const std::size_t folder = static_cast<std::size_t>(end - path);
    const std::size_t length = std::strlen(name);
    // Equality is refused as well, since the NUL needs the last byte: with 261 bytes of text,
    // folder and name may come to 260. *joined is left untouched then.
    if (folder + length >= sizeof joined->text) {
        return false;
    }
    std::memcpy(joined->text, path, folder);
    // The extra byte is the NUL, the only one the joined text gets. With an empty name it ends the
    // folder itself, which ProgramFolder relies on.
    std::memcpy(joined->text + folder, name, length + 1);
    return true;
}

bool FullPath(const char* given, Path* path) {
    // On success the length excludes the NUL; when the buffer is too small it is the size needed,
    // NUL included. A length below the buffer's size therefore means a whole path. The file need
    // not exist.
    const DWORD length = GetFullPathNameA(given, sizeof path->text, path->text, nullptr);
    return length != 0 && length < sizeof path->text;
}

// The platform's text for error, on one line, in *line. Its inserts (%1,
// %2 with an optional !format!, ...) are filled with insert where one is
// given and dropped otherwise, so that no "%1" is ever shown.
void AddSystemMessage(TextLine& line, DWORD error, const char* insert = nullptr) {
    char text[TextLine::kCapacity];
    // Ignoring inserts leaves %1 in the text as it stands. No arguments are passed here, so the
    // loop below fills the inserts itself.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    // The number goes in first, so that an error the system has no text for still shows something.
    line.Add("Windows error ").AddInt(static_cast<std::int32_t>(error));
    if (length == 0) {
        return;
    }
    // System messages usually end in a full stop and a line break, which would split the caller's
    // one-line message.
    DWORD end = length;
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' ||
                       text[end - 1] == '.')) {
        --end;
    }
    text[end] = '\0';
    char filled[TextLine::kCapacity];
    std::size_t at = 0;
    // A null text adds nothing, which is how an insert is dropped. The test of at + 1 keeps the
    // last byte free for the NUL.
    const auto put = [&](const char* from) {
        for (; from != nullptr && *from != '\0' && at + 1 < sizeof filled; ++from) {
            filled[at++] = *from;
        }
    };
    for (const char* c = text; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] >= '1' && c[1] <= '9') {
            // c is moved to the last digit, and the outer loop's own step then passes it.
            ++c;
            while (c[1] >= '0' && c[1] <= '9') {
                ++c;
            }
            // For %1!s! c moves on to the second exclamation mark, so the format goes with the
            // insert. Without a closing mark c stays on the digit and the rest is copied as text.
            if (c[1] == '!') {
                const char* close = c + 2;
                while (*close != '\0' && *close != '!') {
                    ++close;
                }
                c = *close == '!' ? close : c;
            }
            // Any insert number gets the same text: "%1 is not a valid Win32 application" begins
            // with the path.
            put(insert);
        } else {
            const char one[2] = {*c, '\0'};
            put(one);
        }
    }
    // A dropped insert at the end leaves the space before it.
    while (at > 0 && filled[at - 1] == ' ') {
        --at;
    }
    filled[at] = '\0';
    line.Add(": ").Add(filled);
}

// True when the loader can find the DLL name that path imports: already in
// the process, beside path, or on the search path.
bool CanFindImport(const char* path, const char* name) {
    Path found;
    if (GetModuleHandleA(name) != nullptr) {
        return true;
    }
    if (Beside(path, name, &found) && Exists(found.text)) {
        return true;
    }
    // Any answer but 0 means found, even a length too great for the buffer, as the path itself is
    // not used.
    return SearchPathA(nullptr, name, nullptr, sizeof found.text, found.text, nullptr) != 0;
}

}  // namespace

bool ProgramFolder(Path* folder) {
    Path program;
    // A null module means the program itself. A path cut to fit gives a length equal to the
    // buffer's size, which the test below refuses.
    const DWORD length = GetModuleFileNameA(nullptr, program.text, sizeof program.text);
    return length != 0 && length < sizeof program.text && Beside(program.text, "", folder);
}

bool ModulePath(const char* given, Path* path) {
    if (given != nullptr) {
        // Whether the file exists is not asked here; a missing one shows up later as
        // FileKind::kMissing.
        if (!FullPath(given, path)) {
            PrintLine("error: no full path can be made of ", given);
            return false;
        }
        return true;
    }
    Path folder;
    Path beside;
    if (!ProgramFolder(&folder) || !Beside(folder.text, kModuleFileName, &beside)) {
        PrintLine("error: the folder of this program could not be found");
        return false;
    }
    *path = beside;
    // The installed layout: this program in a folder of its own below the module's.
    Path up;
    Path above;
    Path full;
    if (!Exists(beside.text) && Beside(folder.text, "..\\", &up) &&
        Beside(up.text, kModuleFileName, &above) && FullPath(above.text, &full) &&
        Exists(full.text)) {
        *path = full;
    }
    return true;
}

bool IsCheckableModule(const ModuleFile& file, const char* path) {
    switch (file.Kind()) {
        case FileKind::kMissing: PrintLine("error: there is no file at ", path); return false;
        case FileKind::kUnreadable: PrintLine("error: ", path, " could not be read"); return false;
        case FileKind::kTooLarge:
            // The 64 MB in this text is ModuleFile::kMostBytes and has to follow it.
            PrintLine("error: ", path, " is larger than 64 MB, which no module of this class is");
            return false;
        case FileKind::kNotPe:
            PrintLine("error: ", path,
                      " is not a Windows module file (no valid MZ and PE headers)");
            return false;
        case FileKind::kCutShort:
            // The unnamed TextLines live until the whole call has ended, so PrintLine may refer to
            // their text.
            PrintLine("error: ", path, " is a damaged module file, cut short: it holds ",
                      TextLine().AddUnsigned(file.Size(), true), " bytes where its headers claim ",
                      TextLine().AddUnsigned(file.ClaimedSize(), true));
            return false;
        case FileKind::kOtherMachine:
            PrintLine("error: ", path, " is a module for machine 0x",
                      TextLine().AddHex(file.Machine(), 4), ", not for 32-bit x86 (0x014C)");
            return false;
        case FileKind::kProgram:
            PrintLine("error: ", path, " is a program, not a DLL");
            return false;
        case FileKind::kDll: break;
    }
    // Tested before the required names, because a GNU build lacks the table's Microsoft name and
    // would otherwise get the less helpful message below.
    for (const char* prefix : kGnuPrefixes) {
        if (const char* gnu = file.ExportBeginningWith(prefix)) {
            PrintLine("error: ", path, " is a build in the GNU C++ ABI (it exports ", gnu,
                      "), which a host built with the platform's usual compiler cannot bind "
                      "to; ship the windows-msvc build's DLL");
            return false;
        }
    }
    const char* const required[] = {"GetType", "InitDLL", kTableName};
    TextLine missing;
    for (const char* name : required) {
        if (!file.Exports(name)) {
            // All three names are tried before answering, so one message lists everything that is
            // absent, with a comma before each name but the first.
            missing.Add(missing.Length() == 0 ? "" : ", ").Add(name);
        }
    }
    if (missing.Length() != 0) {
        PrintLine("error: ", path, " is a DLL with ", Number(file.ExportCount()),
                  " exported names, without ", missing,
                  ": it is not a module of the class Mev_DX8_MaterialChannel");
        return false;
    }
    return true;
}

// path must be a full path, as ModulePath makes it: the altered search order is not defined for a
// relative one.
HMODULE LoadModule(const char* path, const ModuleFile& file) {
    // As from a host's plugin folder: the module's own folder is searched
    // first for the DLLs it imports.
    const HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module != nullptr) {
        return module;
    }
    TextLine error;
    // Put into words before the imports are looked up, since those calls can set the last error
    // anew.
    AddSystemMessage(error, GetLastError(), path);
    for (int i = 0; i < file.ImportCount(); ++i) {
        const char* name = file.ImportName(i);
        // A name the file does not hold whole is null and is passed over. The first import not
        // found ends the search.
        if (name != nullptr && !CanFindImport(path, name)) {
            PrintLine("error: ", path, " could not be loaded: it imports ", name,
                      ", which is not beside it or on the search path (", error, ")");
            return nullptr;
        }
    }
    // Reached when the direct imports can all be found or have no readable name; the cause may
    // then be an import of an import, or the module's own start-up refusing.
    PrintLine("error: ", path, " could not be loaded (", error, ")");
    return nullptr;
}

void LoadDerivedModule(const char* folder, Context* context) {
    static const char kDerivedModuleFile[] = "derived_channel.dll";
    Path path;
    // Looked up by bare file name, as the loader does for an import. Under another name the
    // derived module would bind to a different copy than the one being checked.
    if (GetModuleHandleA(kModuleFileName) != context->module) {
        context->derivedMissing =
            "derived_channel.dll binds to the module by the file name "
            "376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll, and the file checked has another name";
        return;
    }
    if (!Beside(folder, kDerivedModuleFile, &path)) {
        context->derivedMissing = "the folder of derived_channel.dll is too long a path";
        return;
    }
    HMODULE derived = LoadLibraryExA(path.text, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // The tests stop at the first failure, so no export is looked up in a null module. The handle
    // is not freed here, because the addresses stored in *context point into that module.
    if (derived == nullptr || !FindExport(derived, "MakeDerivedChannel", &context->makeDerived) ||
        !FindExport(derived, "DerivedChannelCalls", &context->derivedCalls) ||
        !FindExport(derived, "DerivedChannelNoted", &context->derivedNoted) ||
        !FindExport(derived, "DerivedChannelRun", &context->derivedRun)) {
        // It may already have been found when a later name failed, and null is what marks the
        // derived module as unusable.
        context->makeDerived = nullptr;
        context->derivedMissing =
            "derived_channel.dll, beside this program, did not load with its four functions";
    }
}

}  // namespace abi_check
