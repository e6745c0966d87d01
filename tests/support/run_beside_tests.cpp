#include "run_beside_tests.hpp"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace {

[[noreturn]] void fail_with_last_error(const std::string& what)
{
    throw std::runtime_error(what + " failed, error " + std::to_string(GetLastError()));
}

// A handle the child inherits and the test reads back; the file goes when the handle is closed.
class scratch_file
{
public:
    scratch_file(const wchar_t* prefix, DWORD access)
    {
        wchar_t folder[MAX_PATH + 1];
        wchar_t name[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, folder) == 0 ||
            GetTempFileNameW(folder, prefix, 0, name) == 0) {
            fail_with_last_error("GetTempFileNameW");
        }
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        handle_ = CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              &inherited, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            fail_with_last_error("CreateFileW");
        }
    }
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;
    ~scratch_file() { CloseHandle(handle_); }

    HANDLE handle() const { return handle_; }

    std::string contents() const
    {
        SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
        std::string text;
        char buffer[4096];
        DWORD count = 0;
        while (ReadFile(handle_, buffer, sizeof buffer, &count, nullptr) && count > 0) {
            text.append(buffer, count);
        }
        return text;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

std::wstring folder_of_this_executable()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            fail_with_last_error("GetModuleFileNameW");
        }
        if (length < path.size()) {
            std::wstring full(path.data(), length);
            return full.substr(0, full.find_last_of(L"\\/") + 1);
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

windows_run_result run_beside_tests(const std::wstring& program, std::chrono::milliseconds limit,
                                    standard_output output_kind)
{
    const std::wstring application = folder_of_this_executable() + program;
    std::wstring command_line = L"\"" + application + L"\"";

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        fail_with_last_error("CreateFileW NUL");
    }
    const DWORD output_access = output_kind == standard_output::read_only_file
                                    ? GENERIC_READ
                                    : GENERIC_READ | GENERIC_WRITE;
    scratch_file output(L"out", output_access);
    scratch_file errors(L"err", GENERIC_READ | GENERIC_WRITE);
    HANDLE pipe_read = nullptr;
    HANDLE pipe_write = nullptr;
    if (output_kind == standard_output::pipe_closed_early) {
        // The smallest buffer: a write waits in the pipe until the test has read it.
        if (!CreatePipe(&pipe_read, &pipe_write, &inherited, 1)) {
            fail_with_last_error("CreatePipe");
        }
        SetHandleInformation(pipe_read, HANDLE_FLAG_INHERIT, 0);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = pipe_write != nullptr ? pipe_write : output.handle();
    startup.hStdError = errors.handle();
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(input);
    if (!started) {
        fail_with_last_error("CreateProcessW");
    }
    CloseHandle(process.hThread);

    windows_run_result result;
    if (pipe_read != nullptr) {
        CloseHandle(pipe_write);
        // With a buffer this small, each read takes exactly one write of the program's.
        for (int reads = 0; reads < 3; ++reads) {
            char buffer[4096];
            DWORD count = 0;
            if (!ReadFile(pipe_read, buffer, sizeof buffer, &count, nullptr)) {
                break;
            }
            result.output.append(buffer, count);
        }
        CloseHandle(pipe_read);
    }
    result.finished =
        WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
    if (!result.finished) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    GetExitCodeProcess(process.hProcess, &result.exit_code);
    CloseHandle(process.hProcess);
    if (pipe_read == nullptr) {
        result.output = output.contents();
    }
    result.errors = errors.contents();
    return result;
}
