// ocrutil.dll as the engine sees it: loaded with LoadLibraryA, every
// implemented name found by its plain name, nothing else in the export
// table, and the message boxes shown with the exact MessageBoxA styles.
//
// The implemented names are those of the .def file, all of which must be on
// the published list; the export table is read from the loaded image.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ocrutil/frame.h"

namespace {

std::vector<std::string> lines_of(const std::string &path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// First word of a line, with comments (# in the list, ; in the .def) gone.
std::string first_word(std::string line, char comment) {
  line = line.substr(0, line.find(comment));
  std::istringstream words(line);
  std::string word;
  words >> word;
  return word;
}

std::set<std::string> published_names() {
  std::set<std::string> names;
  for (const std::string &line : lines_of(OCRUTIL_SOURCE_DIR "/data/exports.txt"))
    if (std::string name = first_word(line, '#'); !name.empty())
      names.insert(name);
  return names;
}

// The names after EXPORTS in the .def file; "A = B" exports A.
std::set<std::string> implemented_names() {
  std::set<std::string> names;
  bool in_exports = false;
  for (const std::string &line : lines_of(OCRUTIL_SOURCE_DIR "/src/platform/win32/ocrutil.def")) {
    std::string word = first_word(line, ';');
    if (word == "EXPORTS") {
      in_exports = true;
      continue;
    }
    if (in_exports && !word.empty())
      names.insert(word.substr(0, word.find_first_of("=@")));
  }
  return names;
}

template <typename T> const T *at(HMODULE module, DWORD rva) {
  return reinterpret_cast<const T *>(reinterpret_cast<const unsigned char *>(module) + rva);
}

const IMAGE_NT_HEADERS32 *nt_headers(HMODULE module) {
  const auto *dos = at<IMAGE_DOS_HEADER>(module, 0);
  EXPECT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
  const auto *nt = at<IMAGE_NT_HEADERS32>(module, static_cast<DWORD>(dos->e_lfanew));
  EXPECT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  return nt;
}

struct export_table {
  std::string dll_name;
  std::vector<std::string> names;
  DWORD function_count = 0;
};

export_table exports_of(HMODULE module) {
  const IMAGE_DATA_DIRECTORY &entry =
      nt_headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  export_table table;
  if (entry.VirtualAddress == 0)
    return table;
  const auto *dir = at<IMAGE_EXPORT_DIRECTORY>(module, entry.VirtualAddress);
  table.dll_name = at<char>(module, dir->Name);
  table.function_count = dir->NumberOfFunctions;
  const auto *names = at<DWORD>(module, dir->AddressOfNames);
  for (DWORD i = 0; i < dir->NumberOfNames; ++i)
    table.names.emplace_back(at<char>(module, names[i]));
  return table;
}

// Where the module's import of `dll`!`function` is bound, or null.
FARPROC *import_slot(HMODULE module, const char *dll, const char *function) {
  const IMAGE_DATA_DIRECTORY &entry =
      nt_headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  const FARPROC target = GetProcAddress(GetModuleHandleA(dll), function);
  if (entry.VirtualAddress == 0 || target == nullptr)
    return nullptr;
  for (const auto *d = at<IMAGE_IMPORT_DESCRIPTOR>(module, entry.VirtualAddress); d->Name != 0;
       ++d) {
    if (lstrcmpiA(at<char>(module, d->Name), dll) != 0)
      continue;
    auto *slot = const_cast<FARPROC *>(at<FARPROC>(module, d->FirstThunk));
    for (; *slot != nullptr; ++slot)
      if (*slot == target)
        return slot;
  }
  return nullptr;
}

class Dll : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryA("ocrutil.dll");
    if (module_ == nullptr)
      return;
    // What the DLL holds straight after loading, before any test calls it.
    using report_fn = int(__cdecl *)(int *, int *);
    using get_error_fn = std::int16_t(__cdecl *)();
    if (auto report = function<report_fn>("get_unfreed_memory_buffer"))
      report(&loaded_banks_, &loaded_allocations_);
    if (auto get_error = function<get_error_fn>("get_OCR_error"))
      loaded_error_ = get_error();
  }
  static void TearDownTestSuite() {
    if (module_ != nullptr)
      FreeLibrary(module_);
    module_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(module_, nullptr) << "LoadLibraryA: " << GetLastError(); }

  template <typename F> static F function(const char *name) {
    FARPROC p = GetProcAddress(module_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
  }

  static HMODULE module_;
  static int loaded_banks_, loaded_allocations_, loaded_error_;
};
HMODULE Dll::module_ = nullptr;
int Dll::loaded_banks_ = -1;
int Dll::loaded_allocations_ = -1;
int Dll::loaded_error_ = -1;

TEST_F(Dll, EveryImplementedNameIsFoundByItsPlainName) {
  const std::set<std::string> published = published_names();
  const std::set<std::string> implemented = implemented_names();
  ASSERT_FALSE(implemented.empty());
  for (const std::string &name : implemented) {
    EXPECT_EQ(published.count(name), 1u) << name << " is not on the published list";
    EXPECT_NE(GetProcAddress(module_, name.c_str()), nullptr) << name;
    // Undecorated: neither the C prefix nor a stdcall suffix.
    EXPECT_EQ(GetProcAddress(module_, ("_" + name).c_str()), nullptr) << name;
  }
}

TEST_F(Dll, ExportTableHoldsTheImplementedNamesAndNothingElse) {
  const export_table table = exports_of(module_);
  EXPECT_EQ(lstrcmpiA(table.dll_name.c_str(), "ocrutil.dll"), 0) << table.dll_name;
  std::vector<std::string> expected;
  for (const std::string &name : implemented_names())
    expected.push_back(name);
  std::vector<std::string> actual = table.names;
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
  // No export by ordinal alone: one address entry per name (the routine
  // with two names has an entry under each).
  EXPECT_EQ(table.function_count, table.names.size());
}

TEST_F(Dll, TracePageInformationIsTheTimerRoutine) {
  using hook = int(__cdecl *)(...);
  const hook timer = function<hook>("OCR_Timer");
  const hook trace = function<hook>("TracePageInformation");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(reinterpret_cast<void *>(trace), reinterpret_cast<void *>(timer));
  EXPECT_EQ(trace(1, "page", 2.5), 1);
  EXPECT_EQ(timer(), 1);
}

TEST_F(Dll, LoadingDoesNoWorkAndTheDllKeepsItsOwnState) {
  // Load-time work would show in the tallies or the error word.
  EXPECT_EQ(loaded_banks_, 0);
  EXPECT_EQ(loaded_allocations_, 0);
  EXPECT_EQ(loaded_error_, 0);

  // Calls through the plain names (cdecl) reach the DLL's own state, not
  // the copy of the library linked into this program.
  using report_fn = int(__cdecl *)(int *, int *);
  using malloc_fn = void *(__cdecl *)(int);
  using free_fn = void *(__cdecl *)(void *);
  using set_error_fn = std::int16_t(__cdecl *)(int);
  using get_error_fn = std::int16_t(__cdecl *)();
  const auto report = function<report_fn>("get_unfreed_memory_buffer");
  const std::int16_t saved_error = function<get_error_fn>("get_OCR_error")();
  EXPECT_EQ(function<set_error_fn>("set_OCR_error")(70000), 4464);
  EXPECT_EQ(function<get_error_fn>("get_OCR_error")(), 4464);
  EXPECT_EQ(get_OCR_error(), 0); // this program's copy
  function<set_error_fn>("set_OCR_error")(saved_error);

  int banks = 0, before = 0, during = 0, after = 0;
  report(&banks, &before);
  auto *block = static_cast<unsigned char *>(function<malloc_fn>("OCR_malloc")(100));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(std::all_of(block, block + 100, [](unsigned char b) { return b == 0; }));
  report(&banks, &during);
  EXPECT_EQ(function<free_fn>("OCR_free")(block), nullptr);
  report(&banks, &after);
  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(after, before);
}

// What the DLL passed to MessageBoxA while the recorder was bound.
struct box_call {
  HWND owner;
  std::string text;
  std::string caption;
  UINT style;
};
std::vector<box_call> box_calls;

int WINAPI record_box(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  box_calls.push_back({owner, text, caption, style});
  return IDOK;
}

TEST_F(Dll, MessageBoxesHaveNoOwnerAndTheExactStyles) {
  // The DLL's import of MessageBoxA is bound to a recorder for the test, so
  // the shipped path (no capture hook) runs through to the call itself.
  FARPROC *slot = import_slot(module_, "user32.dll", "MessageBoxA");
  ASSERT_NE(slot, nullptr) << "ocrutil.dll does not import USER32!MessageBoxA";
  DWORD protection = 0;
  ASSERT_TRUE(VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection));
  const FARPROC original = *slot;
  *slot = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(record_box));
  box_calls.clear();

  using message_fn = int(__cdecl *)(const char *, ...);
  const int inform = function<message_fn>("InformMessage")("disk %s", "full");
  const int error = function<message_fn>("ErrorMessage")("Not allocated handle. (hd=%d)", 70);
  using malloc_fn = void *(__cdecl *)(int);
  using free_fn = void *(__cdecl *)(void *);
  void *huge = function<malloc_fn>("OCR_malloc")(0x7FFFFFFF); // cannot be had
  function<free_fn>("OCR_free")(huge);

  *slot = original;
  VirtualProtect(slot, sizeof *slot, protection, &protection);

  EXPECT_EQ(inform, 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(huge, nullptr);
  ASSERT_EQ(box_calls.size(), 3u);
  // InformMessage: caption "Error", the error icon; ErrorMessage and the
  // library's own reports: caption "Message", the information icon.
  const box_call expected[] = {
      {nullptr, "disk full", "Error", MB_OK | MB_ICONERROR},
      {nullptr, "Not allocated handle. (hd=70)", "Message", MB_OK | MB_ICONINFORMATION},
      {nullptr, "OCR_malloc Fail (size=2147483647)", "Message", MB_OK | MB_ICONINFORMATION},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(box_calls[i].owner, nullptr);
    EXPECT_EQ(box_calls[i].text, expected[i].text);
    EXPECT_EQ(box_calls[i].caption, expected[i].caption);
    EXPECT_EQ(box_calls[i].style, expected[i].style);
  }
  EXPECT_EQ(MB_OK | MB_ICONERROR, 0x10u);
  EXPECT_EQ(MB_OK | MB_ICONINFORMATION, 0x40u);
}

} // namespace
