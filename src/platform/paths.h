#pragma once
// Path texts. Paths made here use "/"; ChangeExtension and the splitters follow the classic
// rules the archive's working-file names rely on (the extension is what follows the last dot
// of the last path component).

#include <string>

namespace tarnvel {

// Replaces the extension (with its dot) of path's last component, or appends extension when
// the name has none. extension carries its dot: ".SSZ".
std::string ChangeExtension(const std::string& path, const std::string& extension);

// The last path component ("/" is the separator).
std::string FileNamePart(const std::string& path);
// Everything up to and including the last "/", or empty.
std::string FolderPart(const std::string& path);
// The extension of the last component with its dot, or empty.
std::string ExtensionPart(const std::string& path);

std::string WithTrailingSlash(const std::string& folder);
std::string WithoutTrailingSlash(const std::string& folder);

// folder + "/" + name without a doubled separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// ASCII-only case folding, the way file extensions are compared.
std::string AsciiLower(std::string text);

}  // namespace tarnvel
