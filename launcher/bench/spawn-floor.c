/* The least a program can do to start the programs given as arguments: posix_spawn each, one
 * after the other, each call returning once its program is executed, as LMLauncher's and dex's
 * starts do, then end without waiting for them. No start-up work, no file read, no check.
 * Built and measured by compare-with-dex. */
#include <spawn.h>

extern char** environ;

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    pid_t pid;
    char* args[] = {argv[i], 0};
    if (posix_spawn(&pid, argv[i], 0, 0, args, environ) != 0) return 1;
  }
  return 0;
}
