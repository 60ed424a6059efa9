// The settings-file reader: sections, key lines, the 127-character pieces
// of long lines, line ends, name folding and the results for files and
// arguments that give nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ocrutil/platform.h"
#include "support/scratch_dir.hpp"

namespace ocrutil::test {
namespace {

using namespace std::string_literals;

std::vector<unsigned char> of(const std::string &text) { return {text.begin(), text.end()}; }

// A line of 200 characters: a key line "x=aaa..." filling the first piece
// of 127 characters, then "[Other]" opening the second piece.
const std::string line_of_200 = "x=" + std::string(125, 'a') + "[Other]" + std::string(66, 'b');
static_assert(2 + 125 + 7 + 66 == 200);

// The settings files of the cases below, by name.
const std::map<std::string, std::string> files = {
    // Two spaces, "TableDir =", two spaces, "Chinese", two spaces.
    {"paths", "[Paths]\n  TableDir =  Chinese  \n"},
    {"empty value", "[S]\nk=\nnext=1\n"},
    {"spaced header", "[ Paths ]\nk=spaced\n"},
    {"two lines for one key", "[S]\nk=first\nk=second\n"},
    {"reopened", "[A]\nx=1\n[B]\ny=2\nz=in B\n[a]\ny=3\n"},
    {"before any header", "k=outside\n=empty name\n[S]\nm=1\n"},
    // Names are whole: "key" is not "key2"; inner blanks belong to them.
    {"key names", "[S]\nkey2=long\nkey=short\nmy key = spaced\n"},
    {"blank lines", "[S]\n=first\n\n[T]\n \t\n=v\n"},
    {"equals in the value", "[S]\na=b=c\n"},
    {"semicolon", "[S]\n;x=1\n"},
    {"blanks", "\t [S] trailing text\n \t k \t=\t  v a l  \t\nempty=   \t \n"},
    {"unclosed header", "[Open\nk=1\n"},
    {"no equals", "[S]\nflag\nflag=1\nother = 2\n"},
    {"200 characters", "[Paths]\n" + line_of_200 + "\nk=2\n"},
    // "key=" and 123 v fill the first piece; 27 more v are the second.
    {"cut at the piece", "[S]\nkey=" + std::string(150, 'v') + "\nm=1\n"},
    // "long=" and 122 x fill the first piece; "k2=val" is a key line.
    {"key in the second piece", "[S]\nlong=" + std::string(122, 'x') + "k2=val\n"},
    // A line of exactly 127 characters: its line feed is a piece alone.
    {"127 characters", "[S]\nk=" + std::string(125, 'c') + "\nm=1\n"},
    {"crlf", "[S]\r\nk = v \r\nm=2\r\n"},
    // A lone carriage return ends the line: what follows it is not read.
    {"lone cr", "[S]\nk=1\rm=2\nn=3\n"},
    {"cr after the header", "[S]\rk=1\n"},
    // A zero byte ends the line as well; the next line is read as usual.
    {"zero byte", "[S]\nk=ab\0cd\nm=2\n"s},
    {"no final newline", "[S]\nk=last"},
    {"folding", "[\xC4Sect]\n\xC4Key=1\nABC=2\n"},
};

struct ask {
  const char *file;
  const char *section;
  const char *key;
  const char *default_value;
  int size;
  std::string expected; // result afterwards
  int count;            // the value returned
};

const ask asks[] = {
    // Names in any case; at most size characters of the value.
    {"paths", "paths", "tabledir", "none", 7, "Chinese", 7},
    {"paths", "PATHS", "TABLEDIR", "none", 100, "Chinese", 7},
    {"paths", "paths", "tabledir", "none", 4, "Chin", 4},
    // A found key with no room: empty, not the default.
    {"paths", "paths", "tabledir", "none", 0, "", 0},
    {"paths", "paths", "tabledir", "none", -1, "", 0},
    // The default in full, whatever the size, when the key is missing.
    {"paths", "Paths", "missing", "a long default", 4, "a long default", 0},
    {"paths", "Other", "TableDir", "none", 100, "none", 0},
    {"empty value", "S", "k", "none", 100, "", 0},
    {"empty value", "S", "next", "none", 100, "1", 1},
    // Blanks inside the brackets belong to the name.
    {"spaced header", "Paths", "k", "none", 100, "none", 0},
    {"spaced header", " Paths ", "k", "none", 100, "spaced", 6},
    {"two lines for one key", "S", "k", "none", 100, "first", 5},
    {"reopened", "A", "y", "none", 100, "3", 1},
    {"reopened", "A", "z", "none", 100, "none", 0},
    {"reopened", "B", "z", "none", 100, "in B", 4},
    // Lines before the first header belong to no section, not even "".
    {"before any header", "S", "k", "none", 100, "none", 0},
    {"before any header", "", "k", "none", 100, "none", 0},
    {"before any header", "", "", "none", 100, "none", 0},
    {"key names", "S", "key", "none", 100, "short", 5},
    {"key names", "S", "KEY2", "none", 100, "long", 4},
    {"key names", "S", "my key", "none", 100, "spaced", 6},
    {"key names", "S", "mykey", "none", 100, "none", 0},
    // An empty name is a name like any other; a blank line is a key line
    // of that name without "=", so in T it ends the read with nothing.
    {"blank lines", "S", "", "none", 100, "first", 5},
    {"blank lines", "T", "", "none", 100, "none", 0},
    {"equals in the value", "S", "a", "none", 100, "b=c", 3},
    {"semicolon", "S", ";x", "none", 100, "1", 1},
    {"semicolon", "S", "x", "none", 100, "none", 0},
    // Leading blanks of the line and of the value, trailing blanks of the
    // key and of the value; inner blanks kept.
    {"blanks", "S", "k", "none", 100, "v a l", 5},
    {"blanks", "S", "empty", "none", 100, "", 0},
    {"unclosed header", "Open", "k", "none", 100, "1", 1},
    // A key line without "=" is the first line of its name: it ends the
    // read and gives nothing, so "flag=1" below it is never seen.
    {"no equals", "S", "flag", "none", 100, "none", 0},
    {"no equals", "S", "other", "none", 100, "2", 1},
    // The second piece of the long line is a header: the key after it
    // belongs to Other, not Paths.  The first piece is a key line.
    {"200 characters", "Paths", "k", "none", 300, "none", 0},
    {"200 characters", "Other", "k", "none", 300, "2", 1},
    {"200 characters", "Paths", "x", "none", 300, std::string(125, 'a'), 125},
    {"cut at the piece", "S", "key", "none", 300, std::string(123, 'v'), 123},
    {"cut at the piece", "S", "m", "none", 300, "1", 1},
    {"key in the second piece", "S", "long", "none", 300, std::string(122, 'x'), 122},
    {"key in the second piece", "S", "k2", "none", 300, "val", 3},
    {"127 characters", "S", "k", "none", 300, std::string(125, 'c'), 125},
    {"127 characters", "S", "m", "none", 300, "1", 1},
    {"crlf", "S", "k", "none", 100, "v", 1},
    {"crlf", "S", "m", "none", 100, "2", 1},
    {"lone cr", "S", "k", "none", 100, "1", 1},
    {"lone cr", "S", "m", "none", 100, "none", 0},
    {"lone cr", "S", "n", "none", 100, "3", 1},
    {"cr after the header", "S", "k", "none", 100, "none", 0},
    {"zero byte", "S", "k", "none", 100, "ab", 2},
    {"zero byte", "S", "m", "none", 100, "2", 1},
    {"no final newline", "S", "k", "none", 100, "last", 4},
    // A-Z fold; 0xC4 and 0xE4 (A and a with diaeresis in Latin-1) do not.
    {"folding", "\xC4sect", "\xC4key", "none", 100, "1", 1},
    {"folding", "\xE4Sect", "\xC4Key", "none", 100, "none", 0},
    {"folding", "\xC4Sect", "\xE4Key", "none", 100, "none", 0},
    {"folding", "\xC4SECT", "abc", "none", 100, "2", 1},
};

// The result buffer starts as this byte; past the default and the value
// nothing may be written.
constexpr char untouched = '#';
constexpr std::size_t result_bytes = 400;

TEST(ProfileString, ReadsSectionsKeysAndPieces) {
  scratch_dir dir("profile");
  std::map<std::string, std::string> paths;
  for (const auto &[name, content] : files)
    paths[name] = dir.write("file" + std::to_string(paths.size()) + ".ini", of(content));
  for (const ask &a : asks) {
    SCOPED_TRACE(testing::Message()
                 << a.file << ": [" << a.section << "] " << a.key << ", size " << a.size);
    std::vector<char> result(result_bytes, untouched);
    EXPECT_EQ(OCR_GetProfileString(a.section, a.key, a.default_value, result.data(), a.size,
                                   paths.at(a.file).c_str()),
              a.count);
    EXPECT_EQ(std::string(result.data()), a.expected);
    const std::size_t written = std::max(std::strlen(a.default_value), a.expected.size()) + 1;
    for (std::size_t i = written; i < result_bytes; ++i)
      ASSERT_EQ(result[i], untouched) << "byte " << i;
  }
}

TEST(ProfileString, NothingToReadGivesTheDefault) {
  scratch_dir dir("profile-none");
  const std::string file = dir.write("settings.ini", of("[S]\nk=value\n"));
  const std::string empty = dir.write("empty.ini", {});
  const std::string missing = dir.file("missing.ini");
  const std::string directory = dir.prefix();
  const struct {
    const char *name;
    const char *section;
    const char *key;
    const char *path;
  } cases[] = {
      {"missing file", "S", "k", missing.c_str()},  {"directory", "S", "k", directory.c_str()},
      {"empty file", "S", "k", empty.c_str()},      {"null path", "S", "k", nullptr},
      {"null section", nullptr, "k", file.c_str()}, {"null key", "S", nullptr, file.c_str()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    char result[32];
    std::memset(result, untouched, sizeof result);
    EXPECT_EQ(OCR_GetProfileString(c.section, c.key, "fallback", result, 20, c.path), 0);
    EXPECT_STREQ(result, "fallback");
    // A null default reads as the empty string.
    std::memset(result, untouched, sizeof result);
    EXPECT_EQ(OCR_GetProfileString(c.section, c.key, nullptr, result, 20, c.path), 0);
    EXPECT_EQ(result[0], '\0');
    EXPECT_EQ(result[1], untouched);
  }

  // The file itself is readable: the key is there.
  char result[32];
  EXPECT_EQ(OCR_GetProfileString("S", "k", nullptr, result, 20, file.c_str()), 5);
  EXPECT_STREQ(result, "value");
  // A null result receives nothing.
  EXPECT_EQ(OCR_GetProfileString("S", "k", "fallback", nullptr, 20, file.c_str()), 0);
  // The result buffer may be the default too.
  std::strcpy(result, "own");
  EXPECT_EQ(OCR_GetProfileString("S", "missing", result, result, 20, file.c_str()), 0);
  EXPECT_STREQ(result, "own");
}

TEST(ProfileString, CtrlZEndsTheFileOnWindowsOnly) {
  // Windows C runtimes read "rt" files in text mode, where the byte 0x1A
  // (Ctrl-Z) ends the file; elsewhere it is a character like any other.
  scratch_dir dir("profile-ctrl-z");
  const std::string file = dir.write("settings.ini", of("[S]\na=1\x1A\nb=2\n"));
  char result[32];
#ifdef _WIN32
  EXPECT_EQ(OCR_GetProfileString("S", "a", "none", result, 20, file.c_str()), 1);
  EXPECT_STREQ(result, "1");
  EXPECT_EQ(OCR_GetProfileString("S", "b", "none", result, 20, file.c_str()), 0);
  EXPECT_STREQ(result, "none");
#else
  EXPECT_EQ(OCR_GetProfileString("S", "a", "none", result, 20, file.c_str()), 2);
  EXPECT_STREQ(result, "1\x1A");
  EXPECT_EQ(OCR_GetProfileString("S", "b", "none", result, 20, file.c_str()), 1);
  EXPECT_STREQ(result, "2");
#endif
}

} // namespace
} // namespace ocrutil::test
