/* The least a program can do to start the programs given as arguments: posix_spawn each, one
 * after the other, each call returning once its program is executed, as LMLauncher's and dex's
 * starts do, then end without waiting for them. No start-up work, no file read, no check.
 * With --setsid first, each program starts in a session of its own, as LMLauncher's items do.
 * Built and measured by compare-with-dex. */
#define _GNU_SOURCE /* POSIX_SPAWN_SETSID */
#include <spawn.h>
#include <string.h>

extern char** environ;

int main(int argc, char** argv) {
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return 1;
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "--setsid") == 0) {
    if (posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID) != 0) return 1;
    first = 2;
  }
  for (int i = first; i < argc; ++i) {
    pid_t pid;
    char* args[] = {argv[i], 0};
    if (posix_spawn(&pid, argv[i], 0, &attributes, args, environ) != 0) return 1;
  }
  return 0;
}
