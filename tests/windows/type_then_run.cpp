// Types keys into its console, as a keyboard would, then runs a program in
// that console and exits with its status: the real game, played in a real
// console. The console's output code page is set to 437 first and must be
// 437 again once the program has ended; if not, the status is 100.
//
//   type_then_run KEYS PROGRAM [ARGUMENT]...
//
// In KEYS, '/' stands for Enter, '^' for Ctrl-Z and '~' for Ctrl-U; any
// other character is typed as it is.
//
// What became of the program is also written to "exit-status" in the
// current folder: "started" at once, then its status as Windows tells it,
// or "unstarted". Under load, wine now and then ends its own process with
// a status of its own after the program's is decided (glibc's exit racing
// a thread of wine's: "Inconsistency detected by ld.so: dl-fini.c"), and
// now and then fails to start one, or starts it without a working
// console, before anything of the program has run.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

INPUT_RECORD key_event(wchar_t character, WORD key, DWORD modifiers, BOOL down) {
    INPUT_RECORD event{};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = down;
    event.Event.KeyEvent.wRepeatCount = 1;
    event.Event.KeyEvent.wVirtualKeyCode = key;
    event.Event.KeyEvent.uChar.UnicodeChar = character;
    event.Event.KeyEvent.dwControlKeyState = modifiers;
    return event;
}

bool type(const std::string& keys) {
    std::vector<INPUT_RECORD> events;
    for (const char key : keys) {
        for (const BOOL down : {TRUE, FALSE}) {
            if (key == '/')
                events.push_back(key_event(L'\r', VK_RETURN, 0, down));
            else if (key == '^')
                events.push_back(key_event(L'\x1a', 'Z', LEFT_CTRL_PRESSED, down));
            else if (key == '~')
                events.push_back(key_event(L'\x15', 'U', LEFT_CTRL_PRESSED, down));
            else
                events.push_back(key_event(static_cast<wchar_t>(key), 0, 0, down));
        }
    }
    DWORD written = 0;
    return WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), events.data(),
                              static_cast<DWORD>(events.size()), &written) &&
           written == events.size();
}

void record(const std::string& what) {
    if (FILE* file = std::fopen("exit-status", "wb")) {
        std::fputs((what + "\n").c_str(), file);
        std::fclose(file);
    }
}

int finish(int status) {
    record(std::to_string(status));
    return status;
}

int unstarted() {
    record("unstarted");
    return 2;
}

// A Ctrl-C in the console reaches every process in it: like a shell, this
// one waits on for the program, which decides for itself.
BOOL WINAPI wait_on(DWORD) {
    return TRUE;
}

}  // namespace

// Wide, so that the program's arguments reach it as given, whatever the
// code page: a name in Cyrillic stays one.
int wmain(int argc, wchar_t* argv[]) {
    if (argc < 3) {
        std::fputs("usage: type_then_run KEYS PROGRAM [ARGUMENT]...\n", stderr);
        return 2;
    }
    record("started");
    SetConsoleCtrlHandler(wait_on, TRUE);
    const std::wstring keys = argv[1];
    if (!SetConsoleOutputCP(437) || !type(std::string(keys.begin(), keys.end()))) {
        std::fputs("type_then_run: not run in a console\n", stderr);
        return unstarted();
    }
    std::wstring command_line;
    for (int i = 2; i < argc; ++i) command_line += std::wstring(i > 2 ? L" " : L"") + argv[i];
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[2], command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "type_then_run: cannot run %ls (error %lu)\n", argv[2],
                     GetLastError());
        return unstarted();
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    if (GetConsoleOutputCP() != 437) {
        std::fprintf(stderr, "type_then_run: the code page is %u\n", GetConsoleOutputCP());
        return finish(100);
    }
    return finish(static_cast<int>(status));
}
