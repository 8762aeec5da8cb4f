#pragma once
// The program's version, as --version prints it and the Debian package carries it. The build
// sets it from the project version in CMakeLists.txt.

namespace tarnvel {

inline constexpr const char* kVersion = TARNVEL_VERSION;

}  // namespace tarnvel
