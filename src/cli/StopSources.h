#pragma once
// What ends a long-running korvexctl command: SIGTERM or SIGINT, a "stop" line on stdin, or
// its time running out. Other stdin lines are its commands; the end of input changes nothing.

#include <QByteArray>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>

class TStopSources {
public:
  // seconds: 0 for no limit. stop runs once, on the event loop.
  TStopSources(int seconds, std::function<void()> stop, std::function<void(const QByteArray&)> command = {});

private:
  void ReadInput();

  std::function<void()> FStop;
  std::function<void(const QByteArray&)> FCommand;
  QSocketNotifier FInput;
  QTimer FSignalPoll;
  QByteArray FPending;
  bool FStopped = false;
};

// A status line, flushed at once (scripts wait for it).
void SayStatus(const char* line);
