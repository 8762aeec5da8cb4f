#pragma once
// The catalogue text of a ".all" archive: header lines, then records of 5 (generation 3),
// 3 (generation 2) or 2 (generation 1) lines. Lines are written with CR LF and read split at
// CR LF, a lone CR or a lone LF.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvel {

inline constexpr const char* kProductLine = "Tarn_Vel_Backup";
inline constexpr const char* kVersion3Line = "Version 3.0";
inline constexpr const char* kVersion2Line = "Version 2.0";
inline constexpr const char* kCompanyLine = "Fernwickworks(UK)";

enum class Generation { k1 = 1, k2 = 2, k3 = 3 };

// Lines of a record and of the header in each generation.
int RecordStride(Generation generation);
int HeaderLines(Generation generation);

std::vector<std::string> SplitCatalogueLines(std::string_view text);
std::string JoinCatalogueLines(const std::vector<std::string>& lines);

// Told by the second line alone: "Version 3.0" or "Version 2.0" anywhere in it
// (case-sensitive), otherwise generation 1.
Generation DetectGeneration(const std::vector<std::string>& lines);

// Every byte XOR the low 8 bits of key; its own inverse.
std::string XorText(std::string_view text, int32_t key);

// A generation-3 archive is protected when its third line is anything but the company line.
bool IsProtectedCompanyLine(std::string_view third_line);
// True when pin opens a protected archive whose third line is given.
bool PinOpens(std::string_view third_line, int32_t pin);
// The third line a writer of a protected archive writes.
std::string ProtectedCompanyLine(int32_t pin);

// Parses a catalogue number: optional "-", decimal digits, within the signed 32-bit range.
std::optional<int32_t> ParseCatalogueNumber(std::string_view text);

}  // namespace tarnvel
