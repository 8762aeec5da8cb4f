#pragma once
// The application's title: the caption of its message boxes and of its entry in the desktop's
// task list. It is not Qt's application display name, which X11 would append to every window
// caption.

namespace tarnvel {

inline constexpr const char* kApplicationTitle = "Tarn Vel! Backup V3.0 Free";

}  // namespace tarnvel
