// inotify: one watch per folder of the tree (inotify does not recurse), read on a thread of
// our own that sleeps in poll() on the inotify descriptor and an eventfd that wakes it to stop.
// QFileSystemWatcher is no help here: it reports neither names, nor renames, nor overflows.

#include "platform/DirectoryWatch.h"
#include "platform/DirectoryWatchThread.h"

#include "common/ccFolderWalk.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>

namespace {
// One mask serves the root and every subfolder. IN_ONLYDIR makes the call fail when the name is no
// longer a folder, and IN_EXCL_UNLINK silences files that were deleted while a program still holds
// them open.
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                           IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// File systems whose changes made on other machines inotify never sees.
QString RemoteFileSystem(const QString& folder) {
  struct statfs fs {};
  if (statfs(QFile::encodeName(folder).constData(), &fs) != 0) return {};
  // The cast matters where f_type is a signed 32-bit number: 0xFF534D42 would be negative there.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969: return QStringLiteral("NFS");
    case 0x517B: return QStringLiteral("SMB");
    case 0xFF534D42: return QStringLiteral("CIFS");
    case 0xFE534D42: return QStringLiteral("SMB2");
    case 0x65735546: return QStringLiteral("FUSE");
    default: return {};
  }
}

// The root is the empty path, so "" and "a.txt" give "a.txt" without a leading slash; "sub" and
// "a.txt" give "sub/a.txt".
QString Join(const QString& folder, const QString& name) { return folder.isEmpty() ? name : folder + QLatin1Char('/') + name; }
}  // namespace

class TDirWatchThread {
public:
  TDirWatchThread(TDirectoryWatch* owner, QString root, bool subTree, quint64 generation)
      : FOwner(owner), FRoot(std::move(root)), FSubTree(subTree), FGeneration(generation) {}

  // The flag is set before the wake-up so the reader finds it when poll() returns. The descriptors
  // are closed after the join because the reader uses them until then. After a failed Init there
  // is no thread to join.
  ~TDirWatchThread() {
    if (FThread.joinable()) {
      FAborting = true;
      Wake();
      FThread.join();
    }
    if (FInotify >= 0) ::close(FInotify);
    if (FAbort >= 0) ::close(FAbort);
  }

  bool Init(QString* why) {
    FInotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    FAbort = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (FInotify < 0 || FAbort < 0) {
      *why = QStringLiteral("Cannot watch folders: ") + QString::fromLocal8Bit(std::strerror(errno));
      return false;
    }
    const int wd = inotify_add_watch(FInotify, QFile::encodeName(FRoot).constData(), kMask);
    if (wd < 0) {
      *why = errno == ENOSPC ? NoSpaceText()
                             : QStringLiteral("Error trying to watch \"%1\": %2").arg(FRoot, QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    FPaths.insert(wd, QString());
    if (FSubTree) {
      NewWalk();
      AddSubfolders(QString(), nullptr, waAdded);
    }
    if (const QString remote = RemoteFileSystem(FRoot); !remote.isEmpty())
      Degrade(QStringLiteral("The folder is on a network file system (%1): changes made from other computers are found only "
                             "by checking the folder now and then.")
                  .arg(remote));
    FThread = std::thread([this] { Run(); });
    return true;
  }

  void Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(FAbort, &one, sizeof one);
  }

  std::atomic<bool> Paused{false};

private:
  static QString NoSpaceText() {
    return QStringLiteral("Not enough folder watches (fs.inotify.max_user_watches): new and deleted files are found only by "
                          "checking the folder now and then. Raise the limit with sysctl to be told at once.");
  }

  // Tells the owner once per thread, however many folders run out of watches.
  void Degrade(const QString& why) {
    if (FDegraded) return;
    FDegraded = true;
    Post([why](TDirectoryWatch* o) { emit o->Degraded(why); });
  }

  // Each walk through the tree has limits of its own.
  void NewWalk() { FBudget = TFolderWalkBudget(TFolderWalkLimits()); }

  // Watches `folder` (relative) and everything below it; the files found are reported as
  // `foundAs`. The watch comes before the listing, so a file made meanwhile is not missed.
  void AddTree(const QString& folder, QList<TWatchEvent>* found, TWatchAction foundAs, bool linked = false) {
    if (!FBudget.Spend(1)) {
      Degrade(FBudget.Cut(FRoot));
      return;
    }
    const QString full = FRoot + QLatin1Char('/') + folder;
    // A linked folder is watched where it leads.
    const int wd = inotify_add_watch(FInotify, QFile::encodeName(full).constData(), linked ? kMask & ~IN_DONT_FOLLOW : kMask);
    if (wd < 0) {
      if (errno == ENOSPC) Degrade(NoSpaceText());
      if (errno != ENOSPC) return;  // gone already, or not ours to read
    } else if (FPaths.contains(wd)) {
      return;  // the same folder through a second link: watched once, so link loops end
    } else {
      FPaths.insert(wd, folder);
    }
    if (found) {
      const QDir dir(full);
      for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) found->append({foundAs, Join(folder, f), false});
    }
    AddSubfolders(folder, found, foundAs);
  }

  void AddSubfolders(const QString& folder, QList<TWatchEvent>* found, TWatchAction foundAs) {
    const QString parent = FRoot + QLatin1Char('/') + folder;
    const QDir dir(parent);
    // Linked folders are followed as the folder scan follows them: never back up the tree,
    // to the home folder or into the system's folders.
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
      const bool linked = sub.isSymLink();
      if (linked && !RefusedFolderLink(FRoot, parent, sub.filePath()).isEmpty()) continue;
      AddTree(Join(folder, sub.fileName()), found, foundAs, linked);
    }
  }

  // Needed for folders moved away too: their watches would live on and report changes under the
  // old path. The slash keeps siblings apart: "a" matches "a" and "a/b" but not "ab".
  void ForgetTree(const QString& folder) {
    const QString below = folder + QLatin1Char('/');
    for (auto it = FPaths.begin(); it != FPaths.end();) {
      if (!it.key() || (it.value() != folder && !it.value().startsWith(below))) {
        ++it;
        continue;
      }
      // The kernel answers with IN_IGNORED for this number; Handle no longer finds it in FPaths
      // and drops it.
      inotify_rm_watch(FInotify, it.key());
      it = FPaths.erase(it);
    }
  }

  void Run() {
    alignas(inotify_event) char buffer[64 * 1024];
    while (!FAborting) {
      pollfd fds[2] = {{FAbort, POLLIN, 0}, {FInotify, POLLIN, 0}};
      const int ready = ::poll(fds, Paused ? 1 : 2, -1);
      if (ready < 0) {
        if (errno == EINTR) continue;
        Report(errno, QStringLiteral("Cannot wait for folder changes: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return;
      }
      if (fds[0].revents) {
        uint64_t value;
        [[maybe_unused]] const auto n = ::read(FAbort, &value, sizeof value);
        continue;
      }
      // A copy of many files makes events faster than one wake-up each is worth: a moment's
      // pause lets them gather into one batch.
      ::usleep(5000);
      QList<TWatchEvent> batch;
      bool overflow = false, gone = false;
      for (;;) {
        const ssize_t len = ::read(FInotify, buffer, sizeof buffer);
        if (len <= 0) {
          if (len < 0 && errno != EAGAIN && errno != EINTR)
            Report(errno, QStringLiteral("Cannot read folder changes: ") + QString::fromLocal8Bit(std::strerror(errno)));
          break;
        }
        for (const char* p = buffer; p < buffer + len;) {
          const auto* ev = reinterpret_cast<const inotify_event*>(p);
          p += sizeof(inotify_event) + ev->len;
          Handle(*ev, batch, overflow, gone);
        }
      }
      if (overflow && !gone && FSubTree) {  // folders made meanwhile
        NewWalk();
        AddSubfolders(QString(), nullptr, waAdded);
      }
      if (!batch.isEmpty())
        Post([batch](TDirectoryWatch* o) { emit o->Changes(batch); });
      if (overflow) Post([](TDirectoryWatch* o) { emit o->Overflow(); });
      if (gone) {
        Post([](TDirectoryWatch* o) { emit o->DirectoryGone(); });
        return;
      }
    }
  }

  void Handle(const inotify_event& ev, QList<TWatchEvent>& batch, bool& overflow, bool& gone) {
    if (ev.mask & IN_Q_OVERFLOW) {
      overflow = true;
      return;
    }
    const auto at = FPaths.constFind(ev.wd);
    if (at == FPaths.constEnd()) return;
    const bool root = at.value().isEmpty();
    if (ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
      if (root) gone = true;
      else if (ev.mask & IN_IGNORED) FPaths.remove(ev.wd);
      return;
    }
    if (ev.len == 0) return;
    const QString name = Join(at.value(), QFile::decodeName(ev.name));
    if (ev.mask & IN_ISDIR) {
      if (!FSubTree) return;
      NewWalk();
      if (ev.mask & IN_CREATE) AddTree(name, &batch, waAdded);
      else if (ev.mask & IN_MOVED_TO) AddTree(name, &batch, waRenamedNew);
      else if (ev.mask & (IN_MOVED_FROM | IN_DELETE)) {
        ForgetTree(name);
        batch.append({ev.mask & IN_DELETE ? waRemoved : waRenamedOld, name, true});
      }
      return;
    }
    if (ev.mask & IN_CREATE) {
      FWriting.remove(name);
      batch.append({waAdded, name, false});
    } else if (ev.mask & IN_MODIFY) {
      // Only the first write after a create or close: a copy writes thousands of blocks.
      if (!FWriting.contains(name)) {
        FWriting.insert(name);
        batch.append({waWriting, name, false});
      }
    } else if (ev.mask & IN_CLOSE_WRITE) {
      FWriting.remove(name);
      batch.append({waModified, name, false});
    } else if (ev.mask & IN_DELETE) {
      FWriting.remove(name);
      batch.append({waRemoved, name, false});
    } else if (ev.mask & IN_MOVED_FROM) {
      FWriting.remove(name);
      batch.append({waRenamedOld, name, false});
    } else if (ev.mask & IN_MOVED_TO) {
      batch.append({waRenamedNew, name, false});
    }
  }

  void Post(std::function<void(TDirectoryWatch*)> f) { FOwner->PostFromThread(FGeneration, std::move(f)); }

  void Report(int code, const QString& message) {
    Post([code, message](TDirectoryWatch* o) { emit o->Error(code, message); });
  }

  TDirectoryWatch* FOwner;
  QString FRoot;
  bool FSubTree;
  quint64 FGeneration;
  int FInotify = -1;
  int FAbort = -1;
  std::atomic<bool> FAborting{false};
  bool FDegraded = false;
  std::thread FThread;
  QHash<int, QString> FPaths;  // watch → folder relative to the root ("" is the root)
  QSet<QString> FWriting;
  TFolderWalkBudget FBudget{TFolderWalkLimits()};

};

// On failure the unique_ptr destroys the half-built object and closes its descriptors. On success
// the caller owns the pointer and must end it with TDirWatchThreadEnd.
TDirWatchThread* StartDirWatchThread(TDirectoryWatch* owner, const QString& root, bool subTree, quint64 generation, QString* why) {
  auto thread = std::make_unique<TDirWatchThread>(owner, root, subTree, generation);
  return thread->Init(why) ? thread.release() : nullptr;
}

// The flag goes first: the wake-up makes the reader build its poll() set anew, and it must see the
// new value then.
void PauseDirWatchThread(TDirWatchThread* thread, bool paused) {
  thread->Paused = paused;
  thread->Wake();
}

// Blocks until the reader has ended, since the destructor joins it.
void TDirWatchThreadEnd::operator()(TDirWatchThread* thread) const { delete thread; }
