#pragma once
// The texts the catalogue view and the status bar show: file-name and folder parts of a
// stored path, attribute names, dates as "dd/mm/yyyy hh:nn:ss", two-decimal figures, and
// Windows-1252 names (archives made on Windows) turned into UTF-8. Pure functions; none fails.

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/code_page.h"

namespace tarnvel {

// A stored path that starts with a drive prefix ("C:\") or "\\" was made on Windows: its
// "\" (and the drive's ":") are separators. Every other path uses "/".
bool IsWindowsStylePath(std::string_view path);

// Where the file-name part of a stored path starts: after the last separator.
size_t FileNameStart(std::string_view path);
// "Filename" and "Original Folder": folder + file name is always the whole stored path.
std::string_view StoredFileName(std::string_view path);
std::string_view StoredFolder(std::string_view path);

// The attribute name of a stored value: 1 "ReadOnly", 2 "Hidden", 4 "SysFile", 8 "VolumeID",
// 16 "Directory", 32 "Archive", anything else "AnyFile".
const char* AttributeName(int32_t value);

// A figure as the program shows it: fixed point with two decimals and "." as separator, at
// most seven significant digits; a figure of more than seven digits before the point is shown
// in scientific notation ("1.234568E8").
std::string TwoDecimal(double value);

// "dd/mm/yyyy hh:nn:ss", or the date alone at exactly midnight; empty for -1 or a value that
// is no real date.
std::string DateTimeText(int32_t packed);
// A value that orders date-times (later is greater), or -1 for no real date.
int64_t DateTimeKey(int32_t packed);

// "% Compression": compressed ÷ size × 100 when size > 0, else 0, as TwoDecimal.
std::string RatioText(double size, double compressed_size);

}  // namespace tarnvel
