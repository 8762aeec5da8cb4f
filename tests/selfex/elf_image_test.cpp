// ElfImageEnd on small hand-made 64-bit ELF files: where the image ends, and that an extent
// read from a header is refused when it does not fit the file, however large its numbers.

#include "selfex/elf_image.h"

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace tarnvel::selfex {
namespace {

constexpr uint64_t kFarOffset = ~uint64_t{0} - 15;  // offset + 32 wraps round to 16

struct ElfCase {
  const char* name;
  uint64_t segment_offset;  // one program header when segment_size is not 0
  uint64_t segment_size;
  uint64_t section_offset;  // one section header when section_size is not 0
  uint64_t section_size;
  std::optional<int64_t> end;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ElfCase& c, std::ostream* os) { *os << c.name; }

// A header, then the program header and the section header the case asks for, then padding
// up to 512 bytes.
std::string ElfFile(const ElfCase& c) {
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_ehsize = sizeof(Elf64_Ehdr);
  header.e_phentsize = sizeof(Elf64_Phdr);
  header.e_shentsize = sizeof(Elf64_Shdr);
  Elf64_Phdr segment{};
  segment.p_type = PT_LOAD;
  segment.p_offset = c.segment_offset;
  segment.p_filesz = c.segment_size;
  Elf64_Shdr section{};
  section.sh_type = SHT_PROGBITS;
  section.sh_offset = c.section_offset;
  section.sh_size = c.section_size;
  if (c.segment_size != 0) {
    header.e_phoff = sizeof header;
    header.e_phnum = 1;
  }
  if (c.section_size != 0) {
    header.e_shoff = sizeof header + sizeof segment;
    header.e_shnum = 1;
  }
  std::string bytes(512, '\0');
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, &segment, sizeof segment);
  std::memcpy(bytes.data() + sizeof header + sizeof segment, &section, sizeof section);
  return bytes;
}

class ElfImageEndTest : public ::testing::TestWithParam<ElfCase> {};

TEST_P(ElfImageEndTest, EndsWhereTheFurthestExtentEnds) {
  const ElfCase& c = GetParam();
  testing::TestFolder folder;
  const std::string path = folder.Write("program", ElfFile(c));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ElfImageEnd(fd, 512), c.end);
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Extents, ElfImageEndTest,
    ::testing::Values(
        ElfCase{"HeaderOnly", 0, 0, 0, 0, 64},
        ElfCase{"SegmentInside", 100, 200, 0, 0, 300},
        ElfCase{"SectionInside", 0, 0, 256, 100, 356},
        ElfCase{"SegmentPastTheEnd", 400, 200, 0, 0, std::nullopt},
        ElfCase{"SegmentExtentWraps", kFarOffset, 32, 0, 0, std::nullopt},
        ElfCase{"SectionExtentWraps", 0, 0, kFarOffset, 32, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnvel::selfex
