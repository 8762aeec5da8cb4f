#pragma once
// The program's pictures (splash, icon) are compiled into the tarnvel_ui library as Qt
// resources; a static library's resources have to be registered once before use.

namespace tarnvel {

void LoadResources();

}  // namespace tarnvel
