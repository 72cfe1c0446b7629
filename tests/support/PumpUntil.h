#pragma once
// Waiting for something the real event loop brings (an answer, a failure, a program's end).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// Runs the event loop until `done` holds or `limitMs` passes, and says whether it holds. Between
// events the thread sleeps: processEvents with a time limit never waits for an event (it drops
// WaitForMoreEvents), so a loop on it would keep a core busy. A tick every 10 ms wakes the wait,
// for the limit and for conditions that no event of this thread announces (a file appearing).
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 10000) {
  QElapsedTimer t;
  t.start();
  QTimer tick;
  tick.start(10);
  while (!done() && t.elapsed() < limitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return done();
}
