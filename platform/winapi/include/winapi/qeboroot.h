#pragma once
// The data root and the mapping between Windows-style paths and native paths.
//
// The data root is $QEBO_ROOT, or ~/.local/share/qebo when it is unset; it is created with
// mode 0700 on first use. It holds the registry ("registry/"), the per-user temporary folder
// ("tmp/"), the Windows and system folders ("windows/", "windows/system32/") and the lock files
// of named synchronisation objects ("sync/").
//
// Paths the system's code hands to the layer may use "\" or "/" as separators. A drive prefix
// "X:" stands for the folder "drives/x" in the data root, so "C:\Temp\a.txt" is
// "<root>/drives/c/Temp/a.txt"; a path without a drive is a native path (absolute when it starts
// with a separator, else relative to the current folder). Paths the layer hands back are native
// absolute paths with "/" separators. Each component of a path that does not exist with the
// exact case given is looked up case-insensitively in its folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace qebo {

// The data root, created (0700) if missing.
std::filesystem::path dataRoot();

// The per-user temporary folder in the data root, created (0700) if missing.
std::filesystem::path tempFolder();

// The Windows folder ("windows/" in the data root, created if missing): GetWindowsDirectory,
// and the folder of profile files named without a folder.
std::filesystem::path windowsFolder();

// A Windows-style path (UTF-16) as a native UTF-8 path: separators turned to "/", a drive prefix
// mapped into the data root, and existing components found case-insensitively.
std::string nativePath(std::u16string_view windowsPath);

// A native path with each component that does not exist with its exact case replaced by the
// first entry of its folder that matches case-insensitively (components with no match stay).
std::string resolvePathCase(const std::string& nativePath);

// A native UTF-8 path as the layer hands it back (UTF-16, "/" separators).
std::u16string windowsPath(const std::string& nativePath);

// The folder of the running program, ending in a separator; QEBO_PROGRAM_DIR, when set, stands
// in for it (the files installed beside the program are then read from there).
std::u16string programFolder();

}  // namespace qebo
