// workers_windows.cpp - the pages of a batch in worker processes on
// Windows: a new process of the same program for each page, a pipe for
// its result, a job object that holds the workers, and TerminateProcess
// at the timeout.
//
//   page_workers, page_worker_entry
//
// A worker is the batch's own program (GetModuleFileNameW), started with
// the environment variable OCRUTIL_PAGE_WORKER=1 and the first argument
// --ocrutil-page-worker, then the handle of its pipe's write end, the
// page of a TIFF and the page command's arguments; page_worker_entry
// answers only when both markers are there, and clears the variable, so
// nothing the worker starts is taken for one.  The arguments go from the
// system's code page to UTF-16 and back, and one that does not survive the
// trip fails its page rather than name another file.  Standard streams
// go to the null device and only the pipe's write end is inheritable
// while its worker is created (the batch creates workers one at a time),
// so a worker holds no other worker's pipe.  A worker's message is cut
// to keep its record within the pipe's buffer: the worker never waits for
// the batch, which reads the record once the worker has ended.
//
// Workers start suspended, join the batch's job object (killed, all of
// them, when the batch's last handle to it closes, however the batch
// ends) and then run.  The batch waits on the processes with
// WaitForMultipleObjects, never longer than until the nearest deadline;
// a worker past its deadline is ended with TerminateProcess and recorded
// as timed out, one that ends with an exception code (the worker installs
// a last-chance filter that ends it with the code, without a debugger or
// an error box) as crashed with the code, one that ends without a whole
// record as failed.  One wait watches at most 64 processes, so at most 64
// workers run at a time.

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <utility>

// After the standard headers, which define NOMINMAX for it.
#include <windows.h>

#include <shellapi.h>

#include "batch/page_worker.hpp"
#include "batch/worker_command_line.hpp"
#include "cli/tool_error.hpp"

namespace ocrutil::tool {
namespace {

using steady = std::chrono::steady_clock;

constexpr wchar_t worker_variable[] = L"OCRUTIL_PAGE_WORKER";
constexpr wchar_t worker_marker[] = L"--ocrutil-page-worker";
// A record is a few short lines; one that says more is not believed
// beyond this.
constexpr std::size_t max_record_bytes = 64 * 1024;
// The pipe's buffer holds a whole record: its message cut to a quarter of
// it leaves room for every other field.
constexpr DWORD pipe_buffer_bytes = max_record_bytes;
constexpr std::size_t max_message_bytes = max_record_bytes / 4;
constexpr std::size_t max_running = MAXIMUM_WAIT_OBJECTS;
// How long a worker killed at the timeout is given to be gone.
constexpr DWORD kill_wait_ms = 30000;

// The exception codes a crashing page most often ends with.
struct exception_name {
  DWORD code;
  const char *name;
};
constexpr exception_name exception_names[] = {
    {0x80000003, "breakpoint"},
    {0xC0000005, "access violation"},
    {0xC000001D, "illegal instruction"},
    {0xC000008E, "floating-point division by zero"},
    {0xC0000094, "integer division by zero"},
    {0xC0000096, "privileged instruction"},
    {0xC00000FD, "stack overflow"},
    {0xC0000374, "heap corruption"},
    {0xC0000409, "stack buffer overrun"},
};

class handle {
public:
  handle() = default;
  explicit handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  handle(handle &&other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  handle &operator=(handle &&other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  handle(const handle &) = delete;
  handle &operator=(const handle &) = delete;
  ~handle() { reset(); }
  void reset() {
    if (h_ != nullptr)
      CloseHandle(h_);
    h_ = nullptr;
  }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

private:
  HANDLE h_ = nullptr;
};

std::string system_words(DWORD error) {
  char *text = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
  std::string words = n > 0 && text != nullptr ? std::string(text, n) : std::string();
  LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.'))
    words.pop_back();
  return words.empty() ? "system error " + std::to_string(error) : words;
}

bool is_exception_code(DWORD code) {
  return (code & 0xF0000000u) == 0xC0000000u || code == 0x80000003u;
}

std::string exception_words(DWORD code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  std::string words = "its worker was ended by exception " + std::string(hex);
  for (const exception_name &e : exception_names)
    if (e.code == code)
      words += " (" + std::string(e.name) + ")";
  return words;
}

// The system's code page and UTF-16, both ways; nothing when a character
// does not survive the trip.
std::optional<std::wstring> widened(const std::string &text) {
  if (text.empty())
    return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0)
    return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      wide.data(), n);
  return wide;
}

std::optional<std::string> narrowed(const std::wstring &wide) {
  if (wide.empty())
    return std::string();
  // UTF-8 as the code page takes neither the best-fit flag nor the default
  // character's report, and refuses a lone surrogate instead.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, utf8 ? nullptr : &defaulted);
  if (n <= 0 || defaulted)
    return std::nullopt;
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                      nullptr, utf8 ? nullptr : &defaulted);
  return text;
}

template <class T> bool whole_number(const std::wstring &digits, T &value) {
  std::string ascii;
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9')
      return false;
    ascii += static_cast<char>(c);
  }
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return !ascii.empty() && ec == std::errc{} && end == ascii.data() + ascii.size();
}

std::wstring own_program() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0)
      throw tool_error("cannot find the program to start page workers: " +
                       system_words(GetLastError()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The environment's name of an entry (the "=C:" entries of the drives'
// folders keep their leading '=').
std::wstring entry_name(const std::wstring &entry) { return entry.substr(0, entry.find(L'=', 1)); }

// The batch's environment and the worker's marker, sorted by name without
// regard to case as an environment block is to be.
std::wstring worker_environment() {
  std::vector<std::wstring> entries;
  if (wchar_t *block = GetEnvironmentStringsW()) {
    for (const wchar_t *p = block; *p != L'\0'; p += std::wcslen(p) + 1)
      if (_wcsicmp(entry_name(p).c_str(), worker_variable) != 0)
        entries.emplace_back(p);
    FreeEnvironmentStringsW(block);
  }
  entries.push_back(std::wstring(worker_variable) + L"=1");
  std::stable_sort(entries.begin(), entries.end(),
                   [](const std::wstring &a, const std::wstring &b) {
                     return _wcsicmp(entry_name(a).c_str(), entry_name(b).c_str()) < 0;
                   });
  std::wstring joined;
  for (const std::wstring &entry : entries)
    joined += entry + L'\0';
  return joined + L'\0';
}

// What the worker wrote before it ended, never waiting: only the bytes
// the pipe holds are read.
std::string read_record(HANDLE pipe) {
  std::string record;
  for (;;) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0)
      return record;
    char buffer[4096];
    DWORD n = 0;
    if (!ReadFile(pipe, buffer, std::min<DWORD>(waiting, sizeof buffer), &n, nullptr) || n == 0)
      return record;
    record.append(buffer, std::min<std::size_t>(n, max_record_bytes -
                                                       std::min(max_record_bytes, record.size())));
  }
}

struct worker {
  handle process;
  handle result; // the read end of its pipe
  std::size_t job = 0;
  steady::time_point start;
};

long long milliseconds_since(steady::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - start).count();
}

class worker_pool {
public:
  worker_pool(const std::vector<page_job> &jobs, const worker_settings &settings,
              const std::function<void(std::size_t, page_result)> &done)
      : jobs_(jobs), settings_(settings), done_(done) {}

  worker_pool(const worker_pool &) = delete;
  worker_pool &operator=(const worker_pool &) = delete;

  // A batch cut short (an error, an exception of done) leaves no worker
  // behind, in a job object or not.
  ~worker_pool() {
    for (const worker &w : running_)
      TerminateProcess(w.process.get(), 1);
  }

  void run() {
    if (jobs_.empty())
      return;
    set_up();
    const std::size_t most = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(settings_.workers, 1)), max_running);
    std::size_t next = 0;
    while (next < jobs_.size() || !running_.empty()) {
      while (running_.size() < most && next < jobs_.size())
        start(next++);
      if (!running_.empty())
        wait_for_any();
    }
  }

private:
  void set_up() {
    program_ = own_program();
    environment_ = worker_environment();
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    null_ =
        handle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherited, OPEN_EXISTING, 0, nullptr));
    job_object_ = handle(CreateJobObjectW(nullptr, nullptr));
    if (job_object_) {
      JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
      limits.BasicLimitInformation.LimitFlags =
          JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
      SetInformationJobObject(job_object_.get(), JobObjectExtendedLimitInformation, &limits,
                              sizeof limits);
    }
  }

  void start(std::size_t job) {
    const steady::time_point started = steady::now();
    std::vector<std::wstring> arguments;
    for (const std::string &arg : jobs_[job].args) {
      const std::optional<std::wstring> wide = widened(arg);
      if (!wide)
        return refuse_start(job, started,
                            "an argument is not text of the system's code page: " + arg);
      arguments.push_back(*wide);
    }
    SECURITY_ATTRIBUTES own{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &own, pipe_buffer_bytes))
      return refuse_start(job, started, system_words(GetLastError()));
    handle reader(read_end), writer(write_end);
    if (!SetHandleInformation(writer.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
      return refuse_start(job, started, system_words(GetLastError()));
    arguments.insert(arguments.begin(),
                     {worker_marker,
                      std::to_wstring(reinterpret_cast<std::uintptr_t>(writer.get())),
                      std::to_wstring(jobs_[job].image_page)});
    std::wstring line = worker_command_line(program_, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null_.get();
    PROCESS_INFORMATION created{};
    const BOOL ok = CreateProcessW(program_.c_str(), line.data(), nullptr, nullptr, TRUE,
                                   CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                   environment_.data(), nullptr, &startup, &created);
    const DWORD error = GetLastError();
    // From here the worker holds the only write end: the pipe is its own.
    writer.reset();
    if (!ok)
      return refuse_start(job, started, system_words(error));
    handle process(created.hProcess), thread(created.hThread);
    if (job_object_)
      AssignProcessToJobObject(job_object_.get(), process.get());
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
      const DWORD resume_error = GetLastError();
      TerminateProcess(process.get(), 1);
      WaitForSingleObject(process.get(), kill_wait_ms);
      return refuse_start(job, started, system_words(resume_error));
    }
    running_.push_back({std::move(process), std::move(reader), job, started});
  }

  void refuse_start(std::size_t job, steady::time_point started, const std::string &reason) {
    page_result r = page_not_started(reason);
    r.milliseconds = milliseconds_since(started);
    done_(job, r);
  }

  void wait_for_any() {
    std::vector<HANDLE> watched;
    steady::duration wait = steady::duration::max();
    const steady::time_point now = steady::now();
    for (const worker &w : running_) {
      watched.push_back(w.process.get());
      wait = std::min(wait, w.start + settings_.timeout - now);
    }
    const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count() + 1;
    const DWORD got =
        WaitForMultipleObjects(static_cast<DWORD>(watched.size()), watched.data(), FALSE,
                               static_cast<DWORD>(std::clamp<long long>(wait_ms, 0, INFINITE - 1)));
    if (got == WAIT_FAILED)
      throw tool_error("cannot wait for the page workers: " + system_words(GetLastError()));
    for (std::size_t i = running_.size(); i-- > 0;)
      if (WaitForSingleObject(running_[i].process.get(), 0) == WAIT_OBJECT_0)
        finish(i, false);
    const steady::time_point later = steady::now();
    for (std::size_t i = running_.size(); i-- > 0;) {
      if (later < running_[i].start + settings_.timeout)
        continue;
      TerminateProcess(running_[i].process.get(), 1);
      WaitForSingleObject(running_[i].process.get(), kill_wait_ms);
      finish(i, true);
    }
  }

  void finish(std::size_t i, bool timed_out) {
    const worker w = std::move(running_[i]);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    DWORD code = 0;
    if (!GetExitCodeProcess(w.process.get(), &code))
      code = static_cast<DWORD>(-1);
    page_result r;
    bool whole = false;
    const page_result sent =
        parse_record(timed_out ? std::string() : read_record(w.result.get()), &whole);
    if (timed_out) {
      r = timed_out_page(settings_.timeout);
    } else if (is_exception_code(code)) {
      r.status = page_status::crashed;
      r.message = exception_words(code);
    } else if (whole) {
      r = sent;
    } else {
      r = page_without_result(static_cast<long long>(code));
    }
    r.milliseconds = milliseconds_since(w.start);
    done_(w.job, r);
  }

  const std::vector<page_job> &jobs_;
  const worker_settings &settings_;
  const std::function<void(std::size_t, page_result)> &done_;
  std::wstring program_, environment_;
  handle null_;
  // Closed after the workers' own handles: closing it ends any still running.
  handle job_object_;
  std::vector<worker> running_;
};

LONG WINAPI end_on_exception(EXCEPTION_POINTERS *) { return EXCEPTION_EXECUTE_HANDLER; }

void send_record(HANDLE pipe, const std::string &record) {
  std::size_t sent = 0;
  while (sent < record.size()) {
    DWORD n = 0;
    if (!WriteFile(pipe, record.data() + sent, static_cast<DWORD>(record.size() - sent), &n,
                   nullptr) ||
        n == 0)
      return;
    sent += n;
  }
}

// Cut to at most max_message_bytes, never inside a UTF-8 sequence.
void cut_message(std::string &message) {
  if (message.size() <= max_message_bytes)
    return;
  std::size_t end = max_message_bytes;
  while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80)
    --end;
  message.resize(end);
}

} // namespace

void page_workers(const std::vector<page_job> &jobs, const worker_settings &settings,
                  const std::function<void(std::size_t, page_result)> &done) {
  worker_pool(jobs, settings, done).run();
}

std::optional<int> page_worker_entry() {
  wchar_t flag[2] = {};
  if (GetEnvironmentVariableW(worker_variable, flag, 2) != 1 || flag[0] != L'1')
    return std::nullopt;
  int count = 0;
  wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr)
    return std::nullopt;
  const std::vector<std::wstring> args(argv, argv + count);
  LocalFree(argv);
  if (args.size() < 4 || args[1] != worker_marker)
    return std::nullopt;
  SetEnvironmentVariableW(worker_variable, nullptr);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(end_on_exception);

  std::uintptr_t pipe = 0;
  page_job job;
  if (!whole_number(args[2], pipe) || !whole_number(args[3], job.image_page))
    return 1;
  page_result result;
  bool readable = true;
  for (std::size_t i = 4; i < args.size() && readable; ++i) {
    const std::optional<std::string> arg = narrowed(args[i]);
    readable = arg.has_value();
    if (readable)
      job.args.push_back(*arg);
  }
  if (readable)
    result = run_worker_page(job);
  else
    result.message = "an argument is not text of the system's code page";
  cut_message(result.message);
  send_record(reinterpret_cast<HANDLE>(pipe), result_record(result));
  CloseHandle(reinterpret_cast<HANDLE>(pipe));
  return 0;
}

} // namespace ocrutil::tool
