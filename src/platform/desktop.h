// What a desktop user's system offers a program beyond files: whether a stream is a terminal,
// the current folder as the system names it, the user's temporary folder, and the default web
// browser. One implementation per host (desktop_posix.cc, desktop_win32.cc).
#ifndef RIDEDOV_PLATFORM_DESKTOP_H_
#define RIDEDOV_PLATFORM_DESKTOP_H_

#include <cstdio>
#include <string>
#include <vector>

namespace ridedov::platform {

/// The character between the names of a path as the system writes it: '/', or '\' on Windows.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

/// True when the stream is a terminal (a console on Windows), which a page of HTML would flood.
bool is_terminal(std::FILE* stream);

/// The current folder as the system names it ("/home/ann/rx", "C:\Games\RX"); "." when the
/// system cannot tell.
std::string current_folder();

/// The user's folder for temporary files: $TMPDIR when it is an absolute path, else /tmp; on
/// Windows the one GetTempPath gives. Without a separator at the end.
std::string temporary_folder();

/// TMPDIR's value when temporary_folder() passed it over for not being an absolute path ("tmp");
/// empty when TMPDIR is unset, empty or absolute, and on Windows.
std::string passed_over_tmpdir();

/// A folder of the user's alone inside temporary_folder(), for files made to be opened, so that
/// no other user can choose what such a file is: on POSIX systems "ridedov-<uid>", made with
/// permissions for the user alone, when it is a folder the user owns with mode 0700; else,
/// whatever another user made under that name, a fresh "ridedov-<uid>-XXXXXX" (mkdtemp).
/// Windows' temporary folder is the user's own already. False with *error set to the system's
/// reason when no such folder can be made. Without a separator at the end.
bool private_temporary_folder(std::string* folder, std::string* error);

/// `name` inside `folder`, joined by the system's separator unless folder ends in one.
std::string path_in(const std::string& folder, const std::string& name);

/// `path` as an absolute path: a relative one is taken from the current folder.
std::string absolute_path(const std::string& path);

/// One command line that may open a file in a browser: the program and its arguments.
using BrowserCommand = std::vector<std::string>;

/// The commands BROWSER names to open the file at `path`, in the order to try them, as Python's
/// webbrowser reads the value: entries separated by ':', each the program to run with the path
/// as its one argument, or, when it holds "%s", a command line split at blanks (quotes kept
/// together) in which %s stands for the path. Empty when `browser` is null (BROWSER unset) or
/// names no command.
std::vector<BrowserCommand> browser_commands(const char* browser, const std::string& path);

/// Starts the user's default web browser on the file at `path` (absolute) and returns without
/// waiting for it: on Windows by ShellExecuteW; elsewhere the first of browser_commands($BROWSER)
/// that starts and does not fail, or xdg-open alone when BROWSER names none, so one browser runs
/// once. It runs without a shell, detached (a session of its own, input from /dev/null), and
/// may outlive the program; what it prints is never shown. True once it has run on for a
/// second or ended well; false with *error set when none could start, or when it ended in
/// failure within that second ("'xdg-open' failed: " and the last line it printed).
bool open_in_browser(const std::string& path, std::string* error);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_DESKTOP_H_
