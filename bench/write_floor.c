/* The floor under a run over many maps: what the tool cannot do without
 * for each map's report, done by WRITERS threads at once (1 by default)
 * and nothing else. For every .lev file in DIR it creates a new file in
 * DIR/floor, writes as many bytes, syncs it, closes it and renames it over
 * the last one of that name, as the tool replaces a report. With
 * "unnamed" (Linux) each file is made without a name and linked to its
 * temporary name once it is synced, as the tool makes its reports there.
 *   write_floor DIR [WRITERS] [unnamed] */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kMostFiles = 65536 };
static char* names[kMostFiles];
static off_t sizes[kMostFiles];
static int file_count;
static atomic_int next_file;
static atomic_int failed;
static const char* folder;
static char floor_folder[4096]; /* DIR/floor, where the files are written */
static int unnamed;

static void* writer(void* unused) {
  (void)unused;
  static char bytes[1 << 16];
  memset(bytes, 'x', sizeof bytes);
  char temporary[8192], target[8192]; /* the folder and a name */
  for (int i; (i = atomic_fetch_add(&next_file, 1)) < file_count;) {
    snprintf(temporary, sizeof temporary, "%s/%s.tmp", floor_folder, names[i]);
    snprintf(target, sizeof target, "%s/%s", floor_folder, names[i]);
#ifdef O_TMPFILE
    int fd = unnamed ? open(floor_folder, O_WRONLY | O_TMPFILE | O_CLOEXEC, 0644)
                     : open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#else
    int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#endif
    if (fd < 0) {
      atomic_store(&failed, 1);
      continue;
    }
    for (off_t left = sizes[i]; left > 0;) {
      size_t chunk = left < (off_t)sizeof bytes ? (size_t)left : sizeof bytes;
      if (write(fd, bytes, chunk) != (ssize_t)chunk) atomic_store(&failed, 1);
      left -= (off_t)chunk;
    }
    if (fsync(fd) != 0) atomic_store(&failed, 1);
    if (unnamed) {
      char link_to[64];
      snprintf(link_to, sizeof link_to, "/proc/self/fd/%d", fd);
      int linked = linkat(AT_FDCWD, link_to, AT_FDCWD, temporary, AT_SYMLINK_FOLLOW);
      if (linked != 0 && errno == EEXIST) { /* one left by a run that was cut short */
        unlink(temporary);
        linked = linkat(AT_FDCWD, link_to, AT_FDCWD, temporary, AT_SYMLINK_FOLLOW);
      }
      if (linked != 0) atomic_store(&failed, 1);
    }
    if (close(fd) != 0 || rename(temporary, target) != 0) atomic_store(&failed, 1);
  }
  return NULL;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    fprintf(stderr, "usage: %s DIR [WRITERS] [unnamed]\n", argv[0]);
    return 2;
  }
  unnamed = argc == 4 && strcmp(argv[3], "unnamed") == 0;
#ifndef O_TMPFILE
  if (unnamed) {
    fprintf(stderr, "%s: this system makes no unnamed files\n", argv[0]);
    return 2;
  }
#endif
  folder = argv[1];
  int writers = argc >= 3 ? atoi(argv[2]) : 1;
  if (writers < 1) writers = 1;
  snprintf(floor_folder, sizeof floor_folder, "%s/floor", folder);
  mkdir(floor_folder, 0755);
  char path[4096];
  DIR* dir = opendir(folder);
  if (dir == NULL) return 1;
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL && file_count < kMostFiles) {
    size_t length = strlen(entry->d_name);
    if (length < 5 || strcmp(entry->d_name + length - 4, ".lev") != 0) continue;
    struct stat info;
    snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
    if (stat(path, &info) != 0) return 1;
    names[file_count] = strdup(entry->d_name);
    sizes[file_count++] = info.st_size;
  }
  closedir(dir);
  pthread_t threads[64];
  if (writers > 64) writers = 64;
  for (int t = 0; t < writers; ++t) pthread_create(&threads[t], NULL, writer, NULL);
  for (int t = 0; t < writers; ++t) pthread_join(threads[t], NULL);
  return atomic_load(&failed) ? 1 : 0;
}
