// Starts one long-running program (sleep) as the Manager starts an application, lets a second
// pass, then counts the voluntary context switches (the times a thread went to sleep and was
// woken) of each thread of this process over the given seconds, 30 by default. The main
// thread only sleeps: what it shows is the cost of sleeping once. The thread that appeared
// with the start is the reaper's.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "DetachedProcess.h"

namespace fs = std::filesystem;

namespace {

// Thread id -> voluntary context switches so far.
std::map<long, long> Switches() {
  std::map<long, long> switches;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        switches[std::stol(task.path().filename().string())] = std::stol(line.substr(line.find(':') + 1));
  }
  return switches;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  std::set<long> before;
  for (const auto& [tid, count] : Switches()) before.insert(tid);
  std::string error;
  // It runs through the count and ends soon after it.
  if (!platform::linux_impl::StartDetached("sleep", {std::to_string(seconds + 3)}, &error)) {
    std::fprintf(stderr, "could not start sleep: %s\n", error.c_str());
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::map<long, long> start = Switches();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  std::map<long, long> end = Switches();
  long total = 0;
  for (const auto& [tid, count] : end) {
    long made = count - start[tid];
    total += made;
    std::printf("%-18s %ld voluntary context switches in %d s\n",
                tid == ::getpid() ? "main thread" : before.count(tid) ? "other thread" : "reaper thread", made,
                seconds);
  }
  std::printf("%-18s %ld voluntary context switches in %d s\n", "whole process", total, seconds);
  return 0;
}
