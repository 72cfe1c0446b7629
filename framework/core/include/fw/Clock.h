#pragma once
// Time, sleeping, event pumping and scheduled callbacks behind one replaceable clock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace fw {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since an arbitrary fixed point.
  virtual int64_t Microseconds() = 0;
  // The current date and time: seconds since 1970-01-01 UTC, with fraction.
  virtual double UnixSeconds() = 0;
  // Blocks the thread; no event runs meanwhile.
  virtual void Sleep(int64_t milliseconds) = 0;
  // Lets pending events and due callbacks run for about `waitMs` milliseconds;
  // -1 runs the pending ones once and returns.
  virtual void DoEvents(int64_t waitMs) = 0;
  // Runs `action` on the event thread after `delayMs`, while events are pumped.
  // Returns an id for Cancel.
  virtual int64_t Schedule(int64_t delayMs, std::function<void()> action) = 0;
  virtual void Cancel(int64_t id) = 0;
};

// The clock in use. Defaults to the real one; tests install a VirtualClock.
Clock& CurrentClock();
// Installs a clock (not owned) and returns the previous one; nullptr restores the real one.
Clock* InstallClock(Clock* clock);

int64_t Microseconds();
double UnixSeconds();
// Sixtieths of a second.
int64_t Ticks();
void Sleep(int64_t milliseconds);

// A clock whose time moves only when Sleep or DoEvents is called or Advance is asked.
// DoEvents(n) advances n ms (at least 1 ms for -1 is not added: -1 runs what is due now),
// running every callback as its due time is reached, in due order.
class VirtualClock : public Clock {
 public:
  int64_t Microseconds() override { return nowUs_; }
  // The date moves with the clock, from a fixed starting date.
  double UnixSeconds() override { return kStartUnixSeconds + static_cast<double>(nowUs_) / 1e6; }
  static constexpr double kStartUnixSeconds = 1'800'000'000.0;
  void Sleep(int64_t milliseconds) override;
  void DoEvents(int64_t waitMs) override;
  int64_t Schedule(int64_t delayMs, std::function<void()> action) override;
  void Cancel(int64_t id) override;

  // Moves time forward, running due callbacks.
  void Advance(int64_t milliseconds);
  int64_t NowMs() const { return nowUs_ / 1000; }
  size_t PendingCount() const { return queue_.size(); }
  // Hook run at every DoEvents after due callbacks (e.g. to count pumps).
  std::function<void(int64_t waitMs)> onDoEvents;

 private:
  void RunDue();
  int64_t nowUs_ = 1'000'000;
  int64_t nextId_ = 1;
  int64_t seq_ = 0;
  struct Entry {
    int64_t id;
    std::function<void()> action;
  };
  std::multimap<std::pair<int64_t, int64_t>, Entry> queue_;  // (due us, seq) -> entry
};

// Installs a VirtualClock for the lifetime of the object.
class ScopedVirtualClock {
 public:
  ScopedVirtualClock() : previous_(InstallClock(&clock_)) {}
  ~ScopedVirtualClock() { InstallClock(previous_); }
  VirtualClock& operator*() { return clock_; }
  VirtualClock* operator->() { return &clock_; }

 private:
  VirtualClock clock_;
  Clock* previous_;
};

// A repeating timer. Its action runs on the event thread, through the exception guard.
class Timer {
 public:
  Timer() = default;
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetPeriod(int64_t milliseconds);
  int64_t Period() const { return period_; }
  void SetAction(std::function<void()> action) { action_ = std::move(action); }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

 private:
  void Arm();
  void Fire();
  int64_t period_ = 1000;
  bool enabled_ = false;
  int64_t scheduled_ = 0;
  std::function<void()> action_;
};

}  // namespace fw
