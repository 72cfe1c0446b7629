#pragma once
// What a program started by a test left behind: the lines of the marker file it writes, and
// whether it was reaped once it ended. Both wait in real time, bounded, since the program
// runs on its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// The lines of `marker` once it exists (none when it never appears within 10 seconds).
inline std::vector<std::string> AwaitMarkerLines(const std::filesystem::path& marker) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<std::string> lines;
  std::ifstream in(marker);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Once it ended, the program `pid` was reaped without anybody asking: no zombie of it is left
// (a zombie still answers kill with 0).
inline void ExpectReaped(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(::kill(pid, 0), -1) << "the ended program was not reaped";
  EXPECT_EQ(errno, ESRCH);
}
