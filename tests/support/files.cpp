// Scratch directories and whole files, the same on every system.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/files.h"

namespace tallymap::testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("tallymap-test-" + std::to_string(random() % 1000000000));
    std::error_code error;
    // False means either that the name is taken or that creation failed; both lead to another
    // random name, up to 100 tries.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.generic_string();
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory");
}

ScratchDir::~ScratchDir() {
  // Held files go first, since Windows refuses to delete a file that is open without sharing.
  release_held_files();
  std::error_code ignored;
  // Restore permissions a test took away, so that everything can go.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // Each directory regains its permissions before the iterator steps into it. Symlinks are
    // skipped because changing permissions follows the link and could alter a target outside the
    // scratch directory.
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// On failure `bytes` keeps its old value, which is why file_text starts from an empty string.
bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(fs::u8path(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  bytes = buffer.str();
  return true;
}

std::string file_text(const std::string& path) {
  std::string text;
  read_file(path, text);
  return text;
}

void make_dir(const std::string& path) { fs::create_directories(fs::u8path(path)); }

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ignored;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(fs::u8path(path), ignored)) {
    names.push_back(entry.path().filename().u8string());
  }
  // Directory iteration has no specified order, so sorting makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tallymap::testing
