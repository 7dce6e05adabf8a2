/* peak_rss COMMAND [ARGS...]: runs the command and prints its peak resident
   memory in KiB and its wall-clock seconds ("kib seconds") on standard
   error's last line; answers the command's exit status.  A program this
   small: the peak a child reports includes the image it was forked from. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    fputs("usage: peak_rss COMMAND [ARGS...]\n", stderr);
    return 64;
  }
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return 1;
  clock_gettime(CLOCK_MONOTONIC, &t1);
  fprintf(stderr, "%ld %.3f\n", usage.ru_maxrss,
          (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) * 1e-9);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
