#include "cli/console.h"

#include <cstdio>

#include "report/report.h"

namespace tallymap {

void say_banner() { std::printf("\n%s\n", kBanner); }

void say(const char* message, const std::string& name) {
  std::printf(message, name.c_str());
  std::fflush(stdout);
}

void explain(const std::string& name, const char* reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "tallymap: %s: %s\n", name.c_str(), reason);
}

void say_text(const char* text) { std::fputs(text, stdout); }

}  // namespace tallymap
