// The program's file names every library it needs, for the tools that derive a package's
// dependencies from it: those it links in its NEEDED entries, those it loads by name in its
// ".note.dlopen" notes.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads an ELF program's section table straight from its bytes and checks which libraries the
// program declares. ReadProgram loads the whole file and fills one Named with the strings of the
// dynamic section and of the dlopen notes, or sets its error. The test then searches both lists by
// substring, so a library must turn up in the right list and stay out of the other.
struct Named {
  std::vector<std::string> needed;    // NEEDED entries
  std::vector<std::string> byName;    // the JSON text of each dlopen note
  std::string error;
};

Named ReadProgram(const char* path) {
  Named named;
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header;
  // The size is tested first, so the magic and class bytes are read only from a file long enough
  // to hold them.
  if (file.size() < sizeof header || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0 ||
      file[EI_CLASS] != ELFCLASS64) {
    named.error = "not a 64-bit ELF file";
    return named;
  }
  std::memcpy(&header, file.data(), sizeof header);
  auto section = [&](std::size_t i) {
    Elf64_Shdr s{};
    const std::size_t at = header.e_shoff + i * header.e_shentsize;
    // A header beyond the file's end stays zeroed: its type is SHT_NULL, which neither branch
    // below takes, and as a string table its size of 0 rejects every offset.
    if (at + sizeof s <= file.size()) std::memcpy(&s, file.data() + at, sizeof s);
    return s;
  };
  auto within = [&](const Elf64_Shdr& s) { return s.sh_offset + s.sh_size <= file.size(); };
  const Elf64_Shdr names = section(header.e_shstrndx);
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr s = section(i);
    if (!within(s) || !within(names) || s.sh_name >= names.sh_size) continue;
    // The name runs to its NUL; the one that ends the string itself stops the read at the file's
    // end at the latest.
    const std::string name = file.c_str() + names.sh_offset + s.sh_name;
    if (s.sh_type == SHT_DYNAMIC) {
      // A dynamic section's sh_link is the index of the string table its entries' offsets point
      // into.
      const Elf64_Shdr strings = section(s.sh_link);
      for (std::size_t at = s.sh_offset; at + sizeof(Elf64_Dyn) <= s.sh_offset + s.sh_size; at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry;
        std::memcpy(&entry, file.data() + at, sizeof entry);
        if (entry.d_tag == DT_NEEDED && within(strings) && entry.d_un.d_val < strings.sh_size)
          named.needed.emplace_back(file.c_str() + strings.sh_offset + entry.d_un.d_val);
      }
    } else if (s.sh_type == SHT_NOTE && name == ".note.dlopen") {
      for (std::size_t at = s.sh_offset; at + sizeof(Elf64_Nhdr) <= s.sh_offset + s.sh_size;) {
        Elf64_Nhdr note;
        std::memcpy(&note, file.data() + at, sizeof note);
        // Owner and text are each padded to 4 bytes: an owner of 4 bytes, "FDO" with its NUL,
        // takes 4, one of 5 would take 8.
        const std::size_t owner = at + sizeof note, text = owner + (note.n_namesz + 3) / 4 * 4;
        if (text + note.n_descsz > file.size()) break;
        if (std::string(file.c_str() + owner) == "FDO" && note.n_type == 0x407c0c0a)
          named.byName.emplace_back(file.c_str() + text);
        at = text + (note.n_descsz + 3) / 4 * 4;
      }
    }
  }
  return named;
}

// Part of a text is enough, so "libSDL2" matches whatever version follows it.
bool Holds(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

TEST(Program, ItsFileNamesTheLibrariesItLinksAndThoseItLoadsByName) {
  const Named named = ReadProgram(VW_PROGRAM);
  ASSERT_EQ(named.error, "");
  EXPECT_TRUE(Holds(named.needed, "libcairo.so.")) << "cairo among the NEEDED entries";
  EXPECT_FALSE(Holds(named.needed, "libSDL2")) << "SDL is loaded by name, on the display's thread";
  EXPECT_FALSE(Holds(named.needed, "libdbus")) << "D-Bus is loaded by name, on the input method's thread";
  // Three features: the display, which SDL shows, the media player's video, with the four
  // libraries it loads together, and the desktop's input method, reached over D-Bus.
  ASSERT_EQ(named.byName.size(), 3u);
  const struct {
    const char* feature;
    std::vector<const char*> parts;
  } features[] = {
      {"display", {"\"soname\":[\"libSDL2-2.0.so.0\"]", "\"priority\":\"required\""}},
      {"video",
       {"\"soname\":[\"libavutil.so.", "\"libavcodec.so.", "\"libavformat.so.", "\"libswscale.so.",
        "\"priority\":\"recommended\""}},
      {"input-method", {"\"soname\":[\"libdbus-1.so.3\"]", "\"priority\":\"recommended\""}},
  };
  for (const auto& f : features) {
    SCOPED_TRACE(f.feature);
    const std::string feature = std::string("\"feature\":\"") + f.feature + "\"";
    std::string text;
    for (const std::string& t : named.byName)
      if (t.find(feature) != std::string::npos) text = t;
    // Stops here when no note names the feature, since front() and back() below need a text that
    // isn't empty.
    ASSERT_NE(text, "");
    for (const char* part : f.parts) EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // The brackets at both ends show that the JSON array was read whole, without the note's
    // padding.
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
  }
}

}  // namespace
