/*
 * Brings signals, a "stop" line and a time limit together into one call of FStop, with FStopped as
 * the shared guard. All of them act from the event loop, so one must be running.
 */
#include "cli/StopSources.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
std::atomic<bool> gStopAsked{false};
// Little may be done inside a signal handler, so it sets the flag and the 50 ms poll does the
// rest.
void OnStopSignal(int) { gStopAsked = true; }
}  // namespace

TStopSources::TStopSources(int seconds, std::function<void()> stop, std::function<void(const QByteArray&)> command)
    : FStop(std::move(stop)), FCommand(std::move(command)), FInput(STDIN_FILENO, QSocketNotifier::Read) {
  auto once = [this] {
    if (FStopped) return;
    FStopped = true;
    FStop();
  };
  QObject::connect(&FInput, &QSocketNotifier::activated, [this] { ReadInput(); });
  // A signal only sets a flag; the event loop looks at it.
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  QObject::connect(&FSignalPoll, &QTimer::timeout, [once] {
    if (gStopAsked) once();
  });
  FSignalPoll.start(50);
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &FSignalPoll, once);
}

void TStopSources::ReadInput() {
  char buffer[256];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) {
    // At the end of input the descriptor stays readable, so the notifier would fire without pause.
    FInput.setEnabled(false);
    return;
  }
  FPending.append(buffer, qsizetype(n));
  // A read may end inside a line: "st" waits in FPending until "op\n" completes it.
  for (qsizetype nl; (nl = FPending.indexOf('\n')) >= 0;) {
    const QByteArray line = FPending.left(nl).trimmed();
    FPending.remove(0, nl + 1);
    if (line == "stop") {
      if (!FStopped) {
        FStopped = true;
        FStop();
      }
    } else if (FCommand) {
      FCommand(line);
    }
  }
}

void SayStatus(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}
