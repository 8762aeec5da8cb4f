#include "maintenance/loaded_catalogue.h"

#include <algorithm>

namespace tarnvel {

void LoadedCatalogue::ComputeTotals() {
  ContentSize = 0;
  CompressedContentSize = 0;
  for (const int32_t size : sizes) ContentSize += size;
  if (ArchiveVersion == 2 || ArchiveVersion == 3) {
    for (const int32_t size : compressed_sizes) CompressedContentSize += size;
  }
}

bool LoadedCatalogue::IsCut(int32_t entry) const {
  return std::binary_search(cut_entries.begin(), cut_entries.end(), entry);
}

void LoadedCatalogue::Clear() { *this = LoadedCatalogue(); }

LoadedCatalogue LoadCatalogue(const ArchiveReader& reader, std::optional<int32_t> pin) {
  std::vector<ArchiveEntry> entries = reader.Entries(pin);
  const Generation generation = reader.generation();
  LoadedCatalogue catalogue;
  const size_t count = entries.size();
  for (auto* list : {&catalogue.ListBox1, &catalogue.FListBox, &catalogue.CompList,
                     &catalogue.AttribList, &catalogue.FDateList}) {
    list->reserve(count);
  }
  catalogue.sizes.reserve(count);
  catalogue.compressed_sizes.reserve(count);
  catalogue.attributes.reserve(count);
  catalogue.modified.reserve(count);
  catalogue.stream_offsets.reserve(count);
  for (auto& entry : entries) {
    auto& lines = entry.record_lines;
    catalogue.ListBox1.push_back(std::move(entry.path));
    switch (generation) {
      case Generation::k3:
        catalogue.AttribList.push_back(std::move(lines[1]));
        catalogue.FDateList.push_back(std::move(lines[2]));
        catalogue.FListBox.push_back(std::move(lines[3]));
        catalogue.CompList.push_back(std::move(lines[4]));
        break;
      case Generation::k2:
        catalogue.AttribList.emplace_back();
        catalogue.FDateList.emplace_back();
        catalogue.FListBox.push_back(std::move(lines[1]));
        catalogue.CompList.push_back(std::move(lines[2]));
        break;
      case Generation::k1:
        catalogue.AttribList.emplace_back();
        catalogue.FDateList.emplace_back();
        catalogue.FListBox.push_back(std::move(lines[1]));
        catalogue.CompList.emplace_back();
        break;
    }
    catalogue.sizes.push_back(static_cast<int32_t>(entry.size));
    catalogue.compressed_sizes.push_back(static_cast<int32_t>(entry.compressed_size));
    catalogue.attributes.push_back(entry.attributes);
    catalogue.modified.push_back(entry.modified);
    catalogue.stream_offsets.push_back(entry.stream_offset);
    if (entry.stream_cut) catalogue.cut_entries.push_back(catalogue.EntryCount() - 1);
  }
  catalogue.catalogue_cut = reader.EndsInsideRecord();
  catalogue.ArchivePath = reader.path();
  catalogue.ArchiveVersion = static_cast<int>(generation);
  catalogue.PathsEnciphered = pin.has_value();
  catalogue.data_offset = reader.data_offset();
  catalogue.data_length = reader.data_length();
  catalogue.file_size = reader.file_size();
  catalogue.ComputeTotals();
  return catalogue;
}

}  // namespace tarnvel
