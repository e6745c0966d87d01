#include "run_beside_tests.hpp"

#include <windows.h>

#include <stdexcept>
#include <string>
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

// Reads exactly `count` bytes from `pipe`, waiting for them as long as it takes.
std::string read_exactly(HANDLE pipe, std::size_t count)
{
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        if (!ReadFile(pipe, bytes.data() + done, static_cast<DWORD>(count - done), &got, nullptr)) {
            fail_with_last_error("ReadFile");
        }
        done += got;
    }
    return bytes;
}

void set_wait_mode(HANDLE pipe, DWORD mode)
{
    if (!SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) {
        fail_with_last_error("SetNamedPipeHandleState");
    }
}

// Fills the pipe through `writer` until it takes no more, and returns how many bytes that was: the
// buffer's true size.
std::size_t fill(HANDLE writer)
{
    set_wait_mode(writer, PIPE_READMODE_BYTE | PIPE_NOWAIT);
    // In large pieces first, then ever smaller ones, down to single bytes: exact whether a write
    // that does not fit writes what fits or nothing.
    static const std::string filler(4096, '-');
    std::size_t size = 0;
    DWORD piece = static_cast<DWORD>(filler.size());
    for (;;) {
        DWORD written = 0;
        if (!WriteFile(writer, filler.data(), piece, &written, nullptr)) {
            written = 0;
        }
        size += written;
        if (written == 0) {
            if (piece == 1) {
                break;
            }
            piece /= 2;
        }
        if (size > (std::size_t{1} << 24)) {
            throw std::runtime_error("a pipe that takes more than 16 MiB");
        }
    }
    set_wait_mode(writer, PIPE_READMODE_BYTE | PIPE_WAIT);
    return size;
}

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
                                    standard_output output_kind, pipe_closed_after pipe)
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
    std::size_t buffer_size = 0;
    std::size_t program_bytes_in_buffer = 0;
    if (output_kind == standard_output::pipe_closed_early) {
        if (!CreatePipe(&pipe_read, &pipe_write, &inherited, pipe.asked_buffer_size)) {
            fail_with_last_error("CreatePipe");
        }
        SetHandleInformation(pipe_read, HANDLE_FLAG_INHERIT, 0);
        // Room for the program's first bytes, as many as the buffer holds; the rest of it stays
        // full of the test's own.
        buffer_size = fill(pipe_write);
        // (No std::min: windows.h makes min a macro for MSVC.)
        program_bytes_in_buffer = buffer_size < pipe.bytes ? buffer_size : pipe.bytes;
        read_exactly(pipe_read, program_bytes_in_buffer);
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
        // What does not fit is read as it comes; then the buffer is full again once the program
        // has written its `bytes`, and its next write cannot finish. Seen full, the pipe closes.
        result.output = read_exactly(pipe_read, pipe.bytes - program_bytes_in_buffer);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        DWORD waiting = 0;
        while (PeekNamedPipe(pipe_read, nullptr, 0, nullptr, &waiting, nullptr) &&
               waiting < buffer_size && std::chrono::steady_clock::now() < deadline) {
            Sleep(10);
        }
        std::string buffered(buffer_size, '\0');
        DWORD peeked = 0;
        if (!PeekNamedPipe(pipe_read, buffered.data(), static_cast<DWORD>(buffer_size), &peeked,
                           nullptr, nullptr)) {
            fail_with_last_error("PeekNamedPipe");
        }
        buffered.resize(peeked);
        // The test's own bytes first, then the program's.
        const std::size_t own_bytes = buffer_size - program_bytes_in_buffer;
        if (buffered.size() > own_bytes) {
            result.output += buffered.substr(own_bytes);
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
