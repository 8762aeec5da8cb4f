/*
 * Finds where the ELF image at the start of a file ends, so that bytes appended after it can be
 * located. ElfImageEnd checks the identification bytes, accepts only little-endian files, and
 * picks the 64-bit or 32-bit header layout for ImageEnd. ImageEnd takes the furthest of four ends:
 * the header itself, both header tables, every segment's file bytes and every section's file
 * bytes. Each offset and size read from the file is checked against the file's size before any sum
 * is formed, and any failed read or out-of-range value gives nullopt.
 */
#include "selfex/elf_image.h"

#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "selfex/read_at.h"

namespace tarnvel::selfex {

namespace {

// The end of size bytes at offset, or nullopt when they do not lie inside the file. Both
// numbers come from the file, so their sum is never formed before each is checked.
std::optional<int64_t> ExtentEnd(uint64_t offset, uint64_t size, int64_t file_size) {
  const auto limit = static_cast<uint64_t>(file_size);
  // Subtracting from limit instead of adding to offset keeps the test free of overflow. With
  // offset 100, size 50 and file_size 120: 50 > 20, so nullopt.
  if (offset > limit || size > limit - offset) return std::nullopt;
  return static_cast<int64_t>(offset + size);
}

template <typename Ehdr, typename Phdr, typename Shdr>
std::optional<int64_t> ImageEnd(int fd, int64_t file_size) {
  Ehdr header;
  if (!ReadAt(fd, &header, sizeof header, 0)) return std::nullopt;
  // Ends a header table of count entries of entry_size bytes at offset. An empty table gives 0, so
  // its offset, which may hold any value, is never checked and never wins the max.
  const auto table_end = [file_size](uint64_t offset, uint64_t count,
                                     uint64_t entry_size) -> std::optional<int64_t> {
    if (count == 0) return 0;
    // Since count * entry_size is at most file_size here and offset is at most file_size, the sum
    // below cannot overflow. With offset 64, 13 entries of 56 bytes and a 10000-byte file, the end
    // is 792.
    if (offset > static_cast<uint64_t>(file_size) || entry_size == 0 ||
        count > static_cast<uint64_t>(file_size) / entry_size) {
      return std::nullopt;
    }
    const uint64_t end = offset + count * entry_size;
    if (end > static_cast<uint64_t>(file_size)) return std::nullopt;
    return static_cast<int64_t>(end);
  };

  // Starting at the header's size makes a file with no tables still cover its header.
  int64_t end = sizeof header;
  const auto sections_end = table_end(header.e_shoff, header.e_shnum, header.e_shentsize);
  const auto segments_end = table_end(header.e_phoff, header.e_phnum, header.e_phentsize);
  if (!sections_end || !segments_end) return std::nullopt;
  end = std::max({end, *sections_end, *segments_end});

  for (uint16_t i = 0; i < header.e_phnum; ++i) {
    Phdr segment;
    // An entry size smaller than the struct would make successive reads overlap, so the file is
    // refused. The offsets were already checked by table_end, so this arithmetic stays inside the
    // file.
    if (header.e_phentsize < sizeof segment ||
        !ReadAt(fd, &segment, sizeof segment,
                static_cast<int64_t>(header.e_phoff) + int64_t{i} * header.e_phentsize)) {
      return std::nullopt;
    }
    const auto segment_end = ExtentEnd(segment.p_offset, segment.p_filesz, file_size);
    if (!segment_end) return std::nullopt;
    end = std::max(end, *segment_end);
  }
  for (uint16_t i = 0; i < header.e_shnum; ++i) {
    Shdr section;
    if (header.e_shentsize < sizeof section ||
        !ReadAt(fd, &section, sizeof section,
                static_cast<int64_t>(header.e_shoff) + int64_t{i} * header.e_shentsize)) {
      return std::nullopt;
    }
    if (section.sh_type == SHT_NOBITS) continue;  // occupies no bytes in the file
    const auto section_end = ExtentEnd(section.sh_offset, section.sh_size, file_size);
    if (!section_end) return std::nullopt;
    end = std::max(end, *section_end);
  }
  return end;
}

}  // namespace

std::optional<int64_t> ElfImageEnd(int fd, int64_t file_size) {
  unsigned char ident[EI_NIDENT];
  // A file shorter than the identification bytes cannot be ELF.
  if (file_size < EI_NIDENT || !ReadAt(fd, ident, sizeof ident, 0)) return std::nullopt;
  if (std::memcmp(ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
  if (ident[EI_DATA] != ELFDATA2LSB) return std::nullopt;  // this program is little-endian
  // Only the class byte decides which header layout is read; any other class value gives nullopt.
  if (ident[EI_CLASS] == ELFCLASS64) return ImageEnd<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>(fd, file_size);
  if (ident[EI_CLASS] == ELFCLASS32) return ImageEnd<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>(fd, file_size);
  return std::nullopt;
}

}  // namespace tarnvel::selfex
