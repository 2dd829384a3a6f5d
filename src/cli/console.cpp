#include "cli/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "report/report.h"

namespace tallymap {

namespace {

int g_console_error = 0;  // the reason the first failed flush gave

void flush_console() {
  if (std::fflush(stdout) != 0 && g_console_error == 0) g_console_error = errno != 0 ? errno : EIO;
}

}  // namespace

void say_banner() { std::printf("\n%s\n", kBanner); }

void say(const char* message, const std::string& name) {
  std::printf(message, name.c_str());
  flush_console();
}

void explain(const std::string& name, const char* reason) {
  flush_console();
  std::fprintf(stderr, "tallymap: %s: %s\n", name.c_str(), reason);
}

void say_text(const char* text) { std::fputs(text, stdout); }

bool console_written() {
  flush_console();
  if (g_console_error == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "tallymap: standard output: %s\n", std::strerror(g_console_error != 0 ? g_console_error : EIO));
  return false;
}

}  // namespace tallymap
