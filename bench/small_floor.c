/* The floor under a small map's run: what the tool cannot do without for
 * one map and its report, and nothing else. It opens and reads the map,
 * creates a temporary file beside the report, writes as many bytes as the
 * report holds, syncs it and renames it over the report.
 *   small_floor MAP REPORT */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s MAP REPORT\n", argv[0]);
    return 2;
  }
  static char bytes[1 << 16];
  int map = open(argv[1], O_RDONLY);
  if (map < 0) return 1;
  while (read(map, bytes, sizeof bytes) > 0) {
  }
  close(map);
  struct stat report;
  if (stat(argv[2], &report) != 0 || report.st_size > (off_t)sizeof bytes) return 1;
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.floor", argv[2]);
  int out = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  memset(bytes, 'x', (size_t)report.st_size);
  if (write(out, bytes, (size_t)report.st_size) != report.st_size || fsync(out) != 0 || close(out) != 0) return 1;
  return rename(temporary, argv[2]) == 0 ? 0 : 1;
}
