/* The floor under a run over many maps: what the tool cannot do without
 * for each map's report, done one file at a time and nothing else. For
 * every .lev file in DIR it creates a new file in DIR/floor, writes as
 * many bytes, syncs it, closes it and renames it over the last one of that
 * name, as the tool replaces a report.
 *   write_floor DIR */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  char path[4096], temporary[4096], target[4096];
  snprintf(path, sizeof path, "%s/floor", argv[1]);
  mkdir(path, 0755);
  DIR* dir = opendir(argv[1]);
  if (dir == NULL) return 1;
  static char bytes[1 << 16];
  memset(bytes, 'x', sizeof bytes);
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    size_t length = strlen(entry->d_name);
    if (length < 5 || strcmp(entry->d_name + length - 4, ".lev") != 0) continue;
    struct stat info;
    snprintf(path, sizeof path, "%s/%s", argv[1], entry->d_name);
    if (stat(path, &info) != 0) return 1;
    snprintf(temporary, sizeof temporary, "%s/floor/%s.tmp", argv[1], entry->d_name);
    snprintf(target, sizeof target, "%s/floor/%s", argv[1], entry->d_name);
    int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    for (off_t left = info.st_size; left > 0;) {
      size_t chunk = left < (off_t)sizeof bytes ? (size_t)left : sizeof bytes;
      if (write(fd, bytes, chunk) != (ssize_t)chunk) return 1;
      left -= (off_t)chunk;
    }
    if (fsync(fd) != 0 || close(fd) != 0 || rename(temporary, target) != 0) return 1;
  }
  closedir(dir);
  return 0;
}
