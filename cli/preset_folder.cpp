/*
 * Derives candidate folders from the running program's own path and returns the first that is a
 * directory. A failed step yields an empty path or a skipped candidate, so the caller sees no
 * error, just an empty result.
 */
#include "cli/preset_folder.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

std::filesystem::path programFolder() {
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A return equal to the buffer size means the path was cut off.
    if (n == 0 || n == MAX_PATH) return {};
    return std::filesystem::path(std::wstring(buffer, n)).parent_path();
#else
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
#endif
}

}  // namespace

std::vector<std::string> presetFolderCandidates() {
    std::vector<std::string> folders;
    const std::filesystem::path program = programFolder();
    if (!program.empty()) {
        folders.push_back((program / "presets").string());
        folders.push_back((program.parent_path() / "share" / "beamforge" / "presets").lexically_normal().string());
    }
#if !defined(_WIN32)
    // A program in /usr/bin has already produced this folder from its own path.
    if (folders.empty() || folders.back() != "/usr/share/beamforge/presets")
        folders.push_back("/usr/share/beamforge/presets");
#endif
    return folders;
}

std::string findPresetFolder() {
    for (const std::string& folder : presetFolderCandidates()) {
        // With an error code, a folder that cannot be examined is passed over instead of throwing.
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) return folder;
    }
    return {};
}
