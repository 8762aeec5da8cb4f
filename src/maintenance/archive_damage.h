#pragma once
// Damage to an archive's layout rather than to a stream's bytes, as the loaded catalogue knows
// it: a data section cut short, a catalogue ending inside a record, bytes that no entry owns.
// Pure functions over the catalogue; the caller decides how to show them.

#include <string>
#include <vector>

#include "maintenance/loaded_catalogue.h"

namespace tarnvel {

// The warning shown when a damaged archive opens, naming what cannot be restored; empty when
// the archive is whole: "The archive /b/x.all is damaged: it is cut short; entries 1, 2
// cannot be restored."
std::string OpeningDamageText(const LoadedCatalogue& catalogue);

// Each way the data section disagrees with the prefix and the entries (bytes no entry owns,
// a data section shorter than its prefix gives, an incomplete record), one reason per item.
std::vector<std::string> LayoutDamage(const LoadedCatalogue& catalogue);

}  // namespace tarnvel
