// A preloaded library that makes one system call of a program fail, so that
// a test can show what the program does about it. It stands in front of the
// calls a save makes (open, write, fsync, fchmod, fchown, flock, rename,
// close, unlink and the folder's fsync) and counts them as they come.
//
//   QOR_FAULT_AT=N      the Nth counted call is the one that fails (1 is the first)
//   QOR_FAULT_CALL=NAME only the calls of that name count ("write", "rename");
//                       every call counts without it
//   QOR_FAULT_KIND=K    eio, enospc, edquot: the call fails with that errno;
//                       eintr: it fails with EINTR, once, doing nothing;
//                       short: a write writes half of what it was given;
//                       zero: that write and every later one return 0;
//                       kill: the program is killed (SIGKILL) before it makes
//                       the call, as a crash or a power cut stops it there
//   QOR_FAULT_LOG=FILE  each counted call is appended to FILE, one name a line,
//                       with a "*" on the one that failed
//
// Without QOR_FAULT_AT the calls pass through and are only counted, which
// tells a sweep how many there are. Only what a program calls by name is
// seen: the C library's own calls (stdio's writes, dlopen's opens) are not,
// so the count covers the program's own file handling.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Kind { kNone, kErrno, kInterrupt, kShort, kZero, kKill };

struct Plan {
    long at = 0;
    Kind kind = Kind::kNone;
    int errnum = 0;
    const char* call = nullptr;  // the only calls that count; null: all
    const char* log = nullptr;
};

Plan ReadPlan() {
    Plan plan;
    const char* at = std::getenv("QOR_FAULT_AT");
    const char* kind = std::getenv("QOR_FAULT_KIND");
    plan.log = std::getenv("QOR_FAULT_LOG");
    plan.call = std::getenv("QOR_FAULT_CALL");
    plan.at = at != nullptr ? std::strtol(at, nullptr, 10) : 0;
    if (kind == nullptr) {
        return plan;
    }
    struct Named {
        const char* name;
        Kind kind;
        int errnum;
    };
    static const Named kKinds[] = {
        {"eio", Kind::kErrno, EIO},       {"enospc", Kind::kErrno, ENOSPC},
        {"edquot", Kind::kErrno, EDQUOT}, {"eintr", Kind::kInterrupt, EINTR},
        {"short", Kind::kShort, 0},       {"zero", Kind::kZero, 0},
        {"kill", Kind::kKill, 0}};
    for (const Named& named : kKinds) {
        if (std::strcmp(kind, named.name) == 0) {
            plan.kind = named.kind;
            plan.errnum = named.errnum;
        }
    }
    return plan;
}

const Plan& ThePlan() {
    static const Plan plan = ReadPlan();
    return plan;
}

long counted = 0;
bool zeroFromNowOn = false;

void Log(const char* name, bool failed) {
    const Plan& plan = ThePlan();
    if (plan.log == nullptr) {
        return;
    }
    using OpenFunction = int (*)(const char*, int, ...);
    static auto realOpen = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    using WriteFunction = ssize_t (*)(int, const void*, size_t);
    static auto realWrite = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    using CloseFunction = int (*)(int);
    static auto realClose = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
    const int log = realOpen(plan.log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) {
        return;
    }
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s%s\n", name, failed ? " *" : "");
    static_cast<void>(realWrite(log, line, static_cast<size_t>(length)));
    realClose(log);
}

// Counts a call; true when this is the one to fail, with errno set for it.
// The one to kill the program at does not return.
bool Fails(const char* name, bool isWrite) {
    const Plan& plan = ThePlan();
    const bool counts = plan.call == nullptr || std::strcmp(plan.call, name) == 0;
    const bool failing = counts && ++counted == plan.at && plan.kind != Kind::kNone &&
                         (isWrite || (plan.kind != Kind::kShort && plan.kind != Kind::kZero));
    Log(name, failing);
    if (failing && plan.kind == Kind::kKill) {
        static_cast<void>(::kill(::getpid(), SIGKILL));
    }
    if (failing && plan.kind == Kind::kZero) {
        zeroFromNowOn = true;
    }
    if (failing) {
        errno = plan.errnum;
    }
    return failing;
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Every build hides what it does not export; these must be seen to stand in.
#define QOR_FAULT_SHIM_EXPORT __attribute__((visibility("default")))

extern "C" {

QOR_FAULT_SHIM_EXPORT int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    static auto real = Next<int (*)(const char*, int, ...)>("open");
    return Fails("open", false) ? -1 : real(path, flags, mode);
}

QOR_FAULT_SHIM_EXPORT int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    static auto real = Next<int (*)(const char*, int, ...)>("open64");
    return Fails("open", false) ? -1 : real(path, flags, mode);
}

QOR_FAULT_SHIM_EXPORT ssize_t write(int descriptor, const void* data, size_t size) {
    static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (descriptor <= STDERR_FILENO) {
        return real(descriptor, data, size);  // the program's own messages
    }
    if (zeroFromNowOn) {
        Log("write", true);
        return 0;
    }
    if (!Fails("write", true)) {
        return real(descriptor, data, size);
    }
    switch (ThePlan().kind) {
        case Kind::kShort: return real(descriptor, data, size > 1 ? size / 2 : size);
        case Kind::kZero: return 0;
        default: return -1;
    }
}

QOR_FAULT_SHIM_EXPORT int fsync(int descriptor) {
    static auto real = Next<int (*)(int)>("fsync");
    return Fails("fsync", false) ? -1 : real(descriptor);
}

QOR_FAULT_SHIM_EXPORT int fchmod(int descriptor, mode_t mode) {
    static auto real = Next<int (*)(int, mode_t)>("fchmod");
    return Fails("fchmod", false) ? -1 : real(descriptor, mode);
}

QOR_FAULT_SHIM_EXPORT int fchown(int descriptor, uid_t owner, gid_t group) {
    static auto real = Next<int (*)(int, uid_t, gid_t)>("fchown");
    return Fails("fchown", false) ? -1 : real(descriptor, owner, group);
}

QOR_FAULT_SHIM_EXPORT int flock(int descriptor, int operation) {
    static auto real = Next<int (*)(int, int)>("flock");
    return Fails("flock", false) ? -1 : real(descriptor, operation);
}

QOR_FAULT_SHIM_EXPORT int rename(const char* from, const char* to) {
    static auto real = Next<int (*)(const char*, const char*)>("rename");
    return Fails("rename", false) ? -1 : real(from, to);
}

QOR_FAULT_SHIM_EXPORT int unlink(const char* path) {
    static auto real = Next<int (*)(const char*)>("unlink");
    return Fails("unlink", false) ? -1 : real(path);
}

// As Linux does, a close that reports an error has released the descriptor
// all the same.
QOR_FAULT_SHIM_EXPORT int close(int descriptor) {
    static auto real = Next<int (*)(int)>("close");
    if (descriptor <= STDERR_FILENO) {
        return real(descriptor);
    }
    const bool failing = Fails("close", false);
    const int saved = errno;
    const int result = real(descriptor);
    if (failing) {
        errno = saved;
        return -1;
    }
    return result;
}

}  // extern "C"
