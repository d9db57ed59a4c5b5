/*
 * Replaces a file by writing a complete temporary beside it and renaming that over the target, so
 * the old content stays in place until the new is ready. replaceFileContent first settles the real
 * target and refuses unsuitable ones, then clears leftovers, creates the temporary, has
 * fillTemporary write it, and renames. Two globals tell the signal handler which temporary to
 * remove, so they must match the file's life: set after its creation, cleared after the rename or
 * the clean-up.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/file_replace.h"

namespace {

// Our temporary files are named ".beamforge-HOST-PID.RANDOM.part": HOST
// (a hash of the machine's name) and PID tell a killed run's leftovers from
// those of runs still going, here or on another machine sharing the folder.
constexpr char kTemporaryPrefix[] = ".beamforge-";
constexpr char kTemporarySuffix[] = ".part";

// The temporary file being written, for the signal handler.
char gTemporaryPath[PATH_MAX + 64];
// The handler can interrupt at any point; volatile sig_atomic_t is the type the language lets a
// handler and normal code share for this.
volatile sig_atomic_t gTemporaryActive = 0;

std::string hex(unsigned long long value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llx", digits, value);
    return text;
}

std::string hostTag() {
    char name[256] = {};
    // Passing one byte less than the zeroed buffer keeps a terminating NUL even if the name is cut
    // short.
    gethostname(name, sizeof name - 1);
    unsigned long long hash = 1469598103934665603ull;  // FNV-1a
    for (const char* c = name; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    return hex(hash & 0xFFFFFFFFull, 8);
}

std::string ownPrefix() { return kTemporaryPrefix + hostTag() + "-"; }

std::string randomTag() {
    unsigned long long value = 0;
    if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        // No entropy source: the exclusive create still keeps the file ours.
        value = static_cast<unsigned long long>(std::rand()) << 32 ^ static_cast<unsigned long long>(std::rand()) ^
                static_cast<unsigned long long>(getpid());
    }
    return hex(value, 16);
}

// "a/b.png" gives "a", "/b.png" gives "/", and a bare "b.png" gives "." for the current folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Removes the temporary files of our own runs on this machine that ended
// without cleaning up (killed): only regular files of ours, named as we
// name them, whose process no longer exists.
void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = ownPrefix();
    const size_t suffixLength = sizeof kTemporarySuffix - 1;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The 18 is the least that can stand between prefix and suffix: one process id digit, the
        // dot and 16 random hex digits.
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + suffixLength + 18 ||
            name.compare(name.size() - suffixLength, suffixLength, kTemporarySuffix) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '.' || pid == getpid()) continue;
        // Signal 0 delivers nothing and only tests for the process. Only ESRCH proves it gone;
        // EPERM, for instance, means it runs under another user, so its file is kept.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat info;
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// The umask can only be read by setting it, hence the second call to put it back. A umask of 022
// gives mode 0644.
mode_t modeForNewFiles() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Restoring the default action and raising the signal again lets the parent see a death by that
// signal. The signal is blocked while its handler runs, so the raised one takes effect on return.
// Only async-signal-safe calls may be used here.
void onSignal(int signal) {
    if (gTemporaryActive) unlink(gTemporaryPath);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
}

bool failWith(std::string& error, const std::string& path, int cause, const char* advice) {
    error = "cannot write " + path + ": " + std::strerror(cause) + "; " + advice;
    return false;
}

const char* const kCheckFolder = "check that its folder exists, is writable and has free space";

// Writes every byte, flushes it to the disk and gives the file the mode and
// owner it is to have.
bool fillTemporary(int fd, const std::string& bytes, const struct stat* old, int& cause) {
    size_t done = 0;
    // write may take only part of the data, so the loop continues from what was accepted, and an
    // interrupted call is simply repeated.
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write that returns 0 sets no errno, so a full disk is reported in its place.
            cause = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    if (old) {
        // Ownership goes before the mode because fchown can clear the set-user-ID and set-group-ID
        // bits. When the full change is refused, the group alone is tried (an owner of -1 means
        // unchanged), and a refusal of that is tolerated.
        if ((old->st_uid != geteuid() || old->st_gid != getegid()) && fchown(fd, old->st_uid, old->st_gid) != 0)
            (void)!fchown(fd, static_cast<uid_t>(-1), old->st_gid);
        if (fchmod(fd, old->st_mode & 07777) != 0) {
            cause = errno;
            return false;
        }
    } else if (fchmod(fd, modeForNewFiles()) != 0) {
        cause = errno;
        return false;
    }
    // EINVAL and EROFS mean that this kind of file cannot be synchronised, not that data was lost.
    if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        cause = errno;
        return false;
    }
    return true;
}

}  // namespace

std::string temporaryFilePrefix() { return ownPrefix(); }

void removeTemporaryFilesOnSignals() {
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the command was started ignoring (nohup, a background
        // job of a script) stays ignored.
        struct sigaction before;
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

bool replaceFileContent(const std::string& path, const std::string& bytes, std::string& error) {
    if (path.empty()) return failWith(error, "the output", ENOENT, "name a file");
    std::string target = path;
    struct stat info;
    bool exists = false;
    // lstat rather than stat, so that a link is noticed and resolved before the target is judged.
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            // Follow the link: the file it names is replaced, the link stays.
            char* real = realpath(path.c_str(), nullptr);
            if (!real) {
                error = "cannot write " + path + ": it is a symbolic link to a missing file (" +
                        std::strerror(errno) + "); remove the link or name another output";
                return false;
            }
            target = real;
            std::free(real);
            if (stat(target.c_str(), &info) != 0) return failWith(error, path, errno, kCheckFolder);
        }
        if (!S_ISREG(info.st_mode)) {
            error = "cannot write " + path + ": it is " + (S_ISDIR(info.st_mode) ? "a folder" : "not a regular file") +
                    "; name a file to write";
            return false;
        }
        // The mode bits are tested as well because access grants root writing even to a file with
        // no write bit.
        if ((info.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
            error = "cannot write " + path + ": the file is read-only; make it writable (chmod u+w) or name another output";
            return false;
        }
        exists = true;
    } else if (errno != ENOENT) {
        return failWith(error, path, errno, kCheckFolder);
    }

    // The folder is that of the resolved target: rename cannot cross file systems, so the
    // temporary must lie beside the real file, not beside the link.
    const std::string folder = folderOf(target);
    removeStaleTemporaries(folder);
    const std::string start = (folder == "/" ? "/" : folder + "/") + ownPrefix() + std::to_string(getpid()) + ".";
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = start + randomTag() + kTemporarySuffix;
        // Mode 0600 keeps the content private while it is written; fillTemporary sets the final
        // mode. Only a name already taken leads to another attempt.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return failWith(error, path, errno, kCheckFolder);
    }
    if (fd < 0) return failWith(error, path, EEXIST, kCheckFolder);
    // The path is copied before the flag is set, since the handler uses the path once the flag is
    // up.
    if (temporary.size() < sizeof gTemporaryPath) {
        std::memcpy(gTemporaryPath, temporary.c_str(), temporary.size() + 1);
        gTemporaryActive = 1;
    }
    int cause = 0;
    bool ok = fillTemporary(fd, bytes, exists ? &info : nullptr, cause);
    // close can report a delayed write error, so it must succeed before the rename; an earlier
    // cause is not overwritten.
    if (close(fd) != 0 && ok) {
        cause = errno;
        ok = false;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        cause = errno;
        ok = false;
    }
    if (!ok) unlink(temporary.c_str());
    // Cleared only after the rename or unlink, so a signal in between still finds the temporary.
    // After a rename its old name is gone and the handler's unlink merely fails.
    gTemporaryActive = 0;
    if (!ok) return failWith(error, path, cause, kCheckFolder);

    // The rename itself is on the disk once the folder is flushed.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures here are ignored, as the replacement has already taken place.
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    // info still describes the old file, read before the rename. A link count of 3 there means 2
    // other names.
    if (exists && info.st_nlink > 1)
        std::fprintf(stderr,
                     "beamforge: note: %s had %lu other hard link%s; %s the old content (only this name "
                     "was replaced)\n",
                     path.c_str(), static_cast<unsigned long>(info.st_nlink - 1), info.st_nlink > 2 ? "s" : "",
                     info.st_nlink > 2 ? "they keep" : "it keeps");
    // The owner is read back from the new file, because fillTemporary lets a refused fchown pass.
    if (exists && info.st_uid != geteuid()) {
        struct stat now;
        if (stat(target.c_str(), &now) == 0 && now.st_uid != info.st_uid)
            std::fprintf(stderr, "beamforge: note: %s now belongs to you; it belonged to user %lu\n", path.c_str(),
                         static_cast<unsigned long>(info.st_uid));
    }
    return true;
}
