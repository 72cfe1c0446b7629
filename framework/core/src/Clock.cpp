/*
 * Implements both clocks and the repeating timer built on them. The free functions and Timer go
 * through whichever clock is installed, so the same code runs on Qt's event loop or on simulated
 * time. Both clocks hand due callbacks to Application::Guard, which stops an exception there.
 * Timer asks for one single-shot callback at a time and schedules the next when that one fires.
 */
#include "fw/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <thread>
#include <unordered_map>

#include "fw/Application.h"

namespace fw {

namespace {

class RealClock : public Clock {
 public:
  int64_t Microseconds() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }

  double UnixSeconds() override {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1e6;
  }

  void Sleep(int64_t milliseconds) override {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  void DoEvents(int64_t waitMs) override {
    // Without an application object there are no events to pump, so the wait is a plain sleep, and
    // -1 returns at once.
    if (!QCoreApplication::instance()) {
      Sleep(waitMs);
      return;
    }
    if (waitMs <= 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      return;
    }
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(waitMs), &loop, &QEventLoop::quit);
    loop.exec();
  }

  int64_t Schedule(int64_t delayMs, std::function<void()> action) override {
    int64_t id = nextId_++;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, action = std::move(action)]() {
      // The id is forgotten before the action runs, so a Cancel of it from inside the action finds
      // nothing. The timer is still emitting its signal here, hence the deferred deletion.
      timers_.erase(id);
      timer->deleteLater();
      Application::Guard(action);
    });
    timers_[id] = timer;
    timer->start(static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(delayMs, INT32_MAX))));
    return id;
  }

  void Cancel(int64_t id) override {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    if (QTimer* timer = it->second) {  // null once the application object has deleted it
      timer->stop();
      timer->deleteLater();
    }
    timers_.erase(it);
  }

 private:
  int64_t nextId_ = 1;
  // QPointer: the timers are children of the application object and die with it.
  std::unordered_map<int64_t, QPointer<QTimer>> timers_;
};

RealClock& realClock() {
  static RealClock clock;
  return clock;
}

Clock* g_clock = nullptr;

}  // namespace

Clock& CurrentClock() { return g_clock ? *g_clock : realClock(); }

Clock* InstallClock(Clock* clock) {
  Clock* previous = g_clock;
  g_clock = clock;
  return previous;
}

int64_t Microseconds() { return CurrentClock().Microseconds(); }
double UnixSeconds() { return CurrentClock().UnixSeconds(); }
// Multiplying before dividing keeps part seconds: 50'000 microseconds give 3 ticks.
int64_t Ticks() { return CurrentClock().Microseconds() * 60 / 1'000'000; }
void Sleep(int64_t milliseconds) { CurrentClock().Sleep(milliseconds); }

void VirtualClock::Sleep(int64_t milliseconds) {
  // Runs no callback: those that fall due meanwhile wait in the queue for the next Advance or
  // DoEvents.
  if (milliseconds > 0) nowUs_ += milliseconds * 1000;
}

void VirtualClock::DoEvents(int64_t waitMs) {
  Advance(waitMs > 0 ? waitMs : 0);
  if (onDoEvents) onDoEvents(waitMs);
}

int64_t VirtualClock::Schedule(int64_t delayMs, std::function<void()> action) {
  int64_t id = nextId_++;
  // The sequence number makes callbacks with the same due time run in the order they were
  // scheduled.
  queue_.emplace(std::make_pair(nowUs_ + std::max<int64_t>(0, delayMs) * 1000, seq_++), Entry{id, std::move(action)});
  return id;
}

void VirtualClock::Cancel(int64_t id) {
  for (auto it = queue_.begin(); it != queue_.end(); ++it)
    if (it->second.id == id) {
      queue_.erase(it);
      return;
    }
}

void VirtualClock::Advance(int64_t milliseconds) {
  int64_t target = nowUs_ + std::max<int64_t>(0, milliseconds) * 1000;
  // The queue is looked at afresh each round, so a callback scheduled by an action also runs if
  // due by the target. Advance(250) with a 100 ms Timer just enabled fires it at 100 and 200 ms.
  while (!queue_.empty() && queue_.begin()->first.first <= target) {
    auto it = queue_.begin();
    // An earlier Sleep may have passed the due time; time must not go back.
    nowUs_ = std::max(nowUs_, it->first.first);
    // Taken out of the queue first, because the action may itself schedule, cancel or advance.
    auto action = std::move(it->second.action);
    queue_.erase(it);
    Application::Guard(action);
  }
  nowUs_ = std::max(nowUs_, target);
}

Timer::~Timer() {
  if (scheduled_) CurrentClock().Cancel(scheduled_);
}

void Timer::SetPeriod(int64_t milliseconds) {
  period_ = milliseconds;
  // Restarts the wait, so the new period counts in full from now.
  if (enabled_) {
    SetEnabled(false);
    SetEnabled(true);
  }
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled)
    Arm();
  else if (scheduled_) {
    CurrentClock().Cancel(scheduled_);
    scheduled_ = 0;
  }
}

void Timer::Arm() {
  scheduled_ = CurrentClock().Schedule(period_, [this] { Fire(); });
}

void Timer::Fire() {
  // This id is used up; zero means nothing is left to cancel.
  scheduled_ = 0;
  if (!enabled_) return;
  Arm();  // re-arm first, so an exception in the action keeps the timer going
  if (action_) action_();
}

}  // namespace fw
