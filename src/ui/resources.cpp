#include "ui/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitTarnvelResources() { Q_INIT_RESOURCE(tarnvel); }

namespace tarnvel {

void LoadResources() {
  static const bool loaded = [] {
    InitTarnvelResources();
    return true;
  }();
  (void)loaded;
}

}  // namespace tarnvel
