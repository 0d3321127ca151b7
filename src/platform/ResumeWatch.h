#pragma once
// Tells when the computer wakes from sleep: logind's PrepareForSleep(false) on the system bus.
// Timers do not run while the computer sleeps, so what shows the date is refreshed from here.

#include <QObject>

class TResumeWatch : public QObject {
  Q_OBJECT
public:
  explicit TResumeWatch(QObject* parent = nullptr);
  // False where the system cannot tell (no logind on the system bus): the reason in *why.
  bool Available(QString* why = nullptr) const;

Q_SIGNALS:
  void Resumed();

private Q_SLOTS:
  void PrepareForSleep(bool start);

private:
  bool FConnected = false;
};
