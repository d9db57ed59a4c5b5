/*
 * Moves a whole image through stdin or stdout as one byte string, and tells whether either stream
 * is a terminal. Both transfers switch their stream to binary before the first byte moves, and set
 * the error text only when they return false.
 */
#include "cli/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool isTerminal(FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

// In text mode Windows would change line ends and stop reading at a 0x1A byte.
void binaryMode(FILE* stream) {
#if defined(_WIN32)
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}

}  // namespace

bool readStandardInput(std::string& bytes, std::string& error) {
    binaryMode(stdin);
    bytes.clear();
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, got);
    // fread gives 0 at the end of input and on failure alike; ferror tells them apart.
    if (std::ferror(stdin)) {
        error = std::string("cannot read the image from standard input: ") + std::strerror(errno);
        return false;
    }
    if (bytes.empty()) {
        error = "standard input holds no image (it is empty); pipe a file into it or name the INPUT";
        return false;
    }
    return true;
}

bool writeStandardOutput(const std::string& bytes, std::string& error) {
    binaryMode(stdout);
    // Cleared so that a failure which sets no errno is not reported with an older cause.
    errno = 0;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    if (!ok) {
        // Saved first, since building the message may change errno.
        const int cause = errno;
        error = std::string("cannot write the image to standard output") +
                (cause ? std::string(": ") + std::strerror(cause) : std::string()) +
                "; check the pipe or file it goes to and its free space";
    }
    return ok;
}

bool standardOutputIsTerminal() { return isTerminal(stdout); }

bool standardInputIsTerminal() { return isTerminal(stdin); }
