#pragma once
// Walking a folder tree that may hold linked folders. Links to folders are followed (a Pictures
// folder on another disk), but a link back up the tree, to the home folder or into the
// system's own folders would take a walk through the whole disk, or through /proc for ever.
// A walk also ends after a number of names and a time, and says so.

#include <QElapsedTimer>
#include <QString>

// Why the linked folder `link`, met inside `parent` while walking `root`, is not entered;
// empty when it may be. Refused: a link that leads to `root`, `parent` or one of their
// ancestors, to the home folder, or into /proc, /sys or /dev.
QString RefusedFolderLink(const QString& root, const QString& parent, const QString& link);
bool IsFolderLink(const QString& path);

struct TFolderWalkLimits {
  qint64 MaxNames = 200000;  // files and folders looked at
  qint64 MaxMs = 30000;
};

// Counts one walk against its limits.
class TFolderWalkBudget {
public:
  explicit TFolderWalkBudget(const TFolderWalkLimits& limits) : FLimits(limits) { FClock.start(); }
  // False once the walk must stop; then Cut() says why.
  bool Spend(qint64 names);
  bool Exhausted() const { return !FCut.isEmpty(); }
  // "Stopped after ..." for the log and the caller's message; empty while within limits.
  QString Cut(const QString& folder) const;

private:
  TFolderWalkLimits FLimits;
  QElapsedTimer FClock;
  qint64 FNames = 0;
  QString FCut;
};
