// The runner on Windows: CreateProcessW with pipes for standard output and
// error, NUL (or the given handle) as standard input, the directory as the
// working directory, the environment over the inherited one, the exit code,
// and a time limit past which the process is ended with TerminateProcess.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "support/run_binary.h"

namespace mg {

namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

// One argument as the C runtime's command-line parser reads it back: quoted,
// with the backslashes before a quote (or before the closing quote) doubled.
std::wstring quoted(const std::wstring& arg) {
  std::wstring result = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  result.append(backslashes * 2, L'\\');
  return result + L"\"";
}

std::wstring command_line(const RunOptions& options, const std::vector<std::string>& args) {
  std::wstring line = quoted(wide(options.binary));
  for (const std::string& arg : args) line += L" " + quoted(wide(arg));
  return line;
}

// The inherited environment with the options' NAME=value over it, as the
// block CreateProcessW takes: sorted by name, each entry ended by a NUL.
std::wstring environment_block(const RunOptions& options) {
  std::map<std::wstring, std::wstring> environment;
  const auto add = [&](const std::wstring& entry) {
    // Names such as "=C:" begin with the separator itself.
    const size_t equals = entry.find(L'=', 1);
    environment[entry.substr(0, equals)] = entry;
  };
  wchar_t* inherited = GetEnvironmentStringsW();
  for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) add(entry);
  FreeEnvironmentStringsW(inherited);
  for (const std::string& entry : options.environment) add(wide(entry));
  std::wstring block;
  for (const auto& [name, entry] : environment) block += entry + L'\0';
  return block + L'\0';
}

// Both ends of a pipe; the child's end is inheritable, the test's is not.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

Pipe make_pipe() {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inheritable, 0) ||
      !SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  return pipe;
}

// Reads a pipe to its end on a thread of its own, so that neither pipe can
// fill while the test waits on the other.
std::thread drain(HANDLE from, std::string& into) {
  return std::thread([from, &into] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0)
      into.append(buffer, got);
  });
}

// An inheritable copy of one of the test's own handles, for the child.
HANDLE inheritable_copy(HANDLE handle) {
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                  DUPLICATE_SAME_ACCESS);
  return copy;
}

// The child inherits its three standard handles and nothing else: a file
// another thread of the test has open at that moment, inherited, would stay
// open in the child, and Windows lets no file open elsewhere be replaced.
class InheritedHandles {
 public:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    std::sort(handles_.begin(), handles_.end());
    handles_.erase(std::unique(handles_.begin(), handles_.end()), handles_.end());
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list_, 1, 0, &size) ||
        !UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      throw std::runtime_error("cannot list the handles a child inherits");
    }
  }
  ~InheritedHandles() { DeleteProcThreadAttributeList(list_); }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Standard input when the options give none: NUL, which is no console, so
// a run never waits for a key.
HANDLE null_input() {
  static const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
  return input;
}

}  // namespace

WatchedRunResult run_program_watched(const std::string& directory,
                                     const std::vector<std::string>& args,
                                     const RunOptions& options) {
  if (options.unprivileged || options.file_size_limit >= 0 || options.error_output >= 0) {
    throw std::runtime_error("Windows has no unprivileged run, file-size limit or terminal");
  }
  const Pipe out = make_pipe();
  const Pipe err = options.capture_errors ? make_pipe() : Pipe{};
  const HANDLE input = inheritable_copy(
      options.input >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(options.input)) : null_input());
  const HANDLE test_errors = inheritable_copy(GetStdHandle(STD_ERROR_HANDLE));
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdOutput = out.write;
  startup.StartupInfo.hStdError = options.errors_to_console ? out.write
                                  : options.capture_errors  ? err.write
                                                            : test_errors;
  const InheritedHandles inherited({startup.StartupInfo.hStdInput, startup.StartupInfo.hStdOutput,
                                    startup.StartupInfo.hStdError});
  startup.lpAttributeList = inherited.list();
  std::wstring line = command_line(options, args);
  std::wstring environment = environment_block(options);
  PROCESS_INFORMATION process{};
  // Under a busy emulator a start now and then fails with an internal error
  // that the next try does not meet.
  BOOL started = FALSE;
  DWORD start_error = 0;
  for (int tries = 0; tries < 10 && !started; ++tries) {
    if (tries > 0) Sleep(100);
    started =
        CreateProcessW(wide(options.binary).c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                       environment.data(), wide(directory).c_str(), &startup.StartupInfo, &process);
    start_error = started ? 0 : GetLastError();
    if (start_error != ERROR_INTERNAL_ERROR) break;
  }
  CloseHandle(out.write);
  if (err.write != nullptr) CloseHandle(err.write);
  CloseHandle(input);
  CloseHandle(test_errors);
  if (!started) {
    CloseHandle(out.read);
    if (err.read != nullptr) CloseHandle(err.read);
    throw std::runtime_error("CreateProcessW failed for " + std::string(options.binary) +
                             ": error " + std::to_string(start_error));
  }
  CloseHandle(process.hThread);

  WatchedRunResult result;
  std::thread console = drain(out.read, result.console);
  std::thread errors;
  if (err.read != nullptr) errors = drain(err.read, result.errors);
  if (options.while_running) options.while_running(static_cast<pid_t>(process.dwProcessId));
  const DWORD limit =
      options.timeout_seconds > 0 ? static_cast<DWORD>(options.timeout_seconds) * 1000 : INFINITE;
  if (WaitForSingleObject(process.hProcess, limit) == WAIT_TIMEOUT) {
    result.timed_out = true;
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  console.join();
  if (errors.joinable()) errors.join();
  CloseHandle(out.read);
  if (err.read != nullptr) CloseHandle(err.read);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  result.exit_code = static_cast<int>(code);
  return result;
}

RunResult run_missiongen_with_key(const std::string&, const std::vector<std::string>&, RunOptions) {
  throw std::runtime_error("no pseudo-terminal on Windows");
}

void make_directory_read_only(const std::string&) {
  throw std::runtime_error("Windows has no POSIX permission bits");
}

std::string why_no_unprivileged_run() {
  return "Windows has no POSIX permission bits to run under";
}

}  // namespace mg
