#include "cli/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "report/report.h"

namespace tallymap {

namespace {

int g_console_error = 0;  // the reason the first failed flush gave
std::FILE* g_console = stdout;

void flush_console() {
  if (std::fflush(g_console) != 0 && g_console_error == 0) g_console_error = errno != 0 ? errno : EIO;
}

}  // namespace

void send_console_to_standard_error() { g_console = stderr; }

void say_banner() { std::fprintf(g_console, "\n%s\n", kBanner); }

void say(const char* message, const std::string& name) {
  std::fprintf(g_console, message, name.c_str());
  flush_console();
}

void explain(const std::string& name, const char* reason) {
  flush_console();
  std::fprintf(stderr, "tallymap: %s: %s\n", name.c_str(), reason);
}

void say_text(const char* text) { std::fputs(text, g_console); }

bool console_written() {
  flush_console();
  if (g_console != stdout) {
    // The data went to standard output; the console's own failures on
    // standard error have nowhere to be told.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "tallymap: standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return false;
  }
  if (g_console_error == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "tallymap: standard output: %s\n", std::strerror(g_console_error != 0 ? g_console_error : EIO));
  return false;
}

}  // namespace tallymap
