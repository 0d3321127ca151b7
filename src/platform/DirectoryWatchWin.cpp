// ReadDirectoryChangesW with an overlapped read, on a thread that waits for the change event
// or the abort event. Windows reports the whole subtree from one handle.

#include "platform/DirectoryWatch.h"
#include "platform/DirectoryWatchThread.h"

#include <QDir>
#include <thread>
#include <vector>
#include <windows.h>

// One read is outstanding at a time: Run starts it, waits for FChange or FAbort, turns the buffer
// into a batch and starts the next. The owner must outlive this object, as each report goes
// through it.
class TDirWatchThread {
public:
  TDirWatchThread(TDirectoryWatch* owner, QString root, bool subTree, quint64 generation)
      : FOwner(owner), FRoot(std::move(root)), FSubTree(subTree), FGeneration(generation) {}

  // The handles are closed after the join because the thread waits on them until it ends.
  ~TDirWatchThread() {
    if (FThread.joinable()) {
      SetEvent(FAbort);
      FThread.join();
    }
    if (FDir != INVALID_HANDLE_VALUE) CloseHandle(FDir);
    if (FAbort) CloseHandle(FAbort);
    if (FChange) CloseHandle(FChange);
  }

  bool Init(QString* why) {
    // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS, and sharing delete access lets other
    // programs rename or delete it while it is watched.
    FDir = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(FRoot).utf16()), FILE_LIST_DIRECTORY,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (FDir == INVALID_HANDLE_VALUE) {
      *why = QStringLiteral("Error trying to create file handle for \"%1\". Error code: %2").arg(FRoot).arg(GetLastError());
      return false;
    }
    // Manual reset: once set it stays set, so the thread sees it at whichever wait comes next.
    // FChange resets itself as each wait takes it.
    FAbort = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    FChange = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    FThread = std::thread([this] { Run(); });
    return true;
  }

private:
  void Post(std::function<void(TDirectoryWatch*)> f) { FOwner->PostFromThread(FGeneration, std::move(f)); }

  void Run() {
    // DWORD elements give the alignment the call demands: 32 * 532 = 17024 bytes, or 4256
    // elements.
    std::vector<DWORD> buffer(32 * 532 / sizeof(DWORD));
    const DWORD filter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
    for (;;) {
      OVERLAPPED ov{};
      ov.hEvent = FChange;
      if (!ReadDirectoryChangesW(FDir, buffer.data(), DWORD(buffer.size() * sizeof(DWORD)), FSubTree, filter, nullptr, &ov,
                                 nullptr)) {
        const DWORD code = GetLastError();
        Post([code](TDirectoryWatch* o) { emit o->Error(int(code), QStringLiteral("Cannot read folder changes")); });
        // The wait doubles as the pause between retries, so a lasting failure reports about once a
        // second and a stop still gets through at once.
        if (WaitForSingleObject(FAbort, 1000) == WAIT_OBJECT_0) return;
        continue;
      }
      // FChange is first, so WAIT_OBJECT_0 means a finished read; every other result ends the
      // thread.
      HANDLE events[2] = {FChange, FAbort};
      if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CancelIo(FDir);
        return;
      }
      DWORD bytes = 0;
      if (!GetOverlappedResult(FDir, &ov, &bytes, FALSE)) {
        const DWORD code = GetLastError();
        // This code is taken as the sign that the watched folder was deleted. The thread ends
        // after either report.
        if (code == ERROR_ACCESS_DENIED) Post([](TDirectoryWatch* o) { emit o->DirectoryGone(); });
        else Post([code](TDirectoryWatch* o) { emit o->Error(int(code), QStringLiteral("Cannot read folder changes")); });
        return;
      }
      // A successful read of zero bytes means the changes did not fit, so there is nothing to
      // parse.
      if (bytes == 0) {
        Post([](TDirectoryWatch* o) { emit o->Overflow(); });
        continue;
      }
      QList<TWatchEvent> batch;
      for (const char* p = reinterpret_cast<const char*>(buffer.data());;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(p);
        // FileNameLength is in bytes and the name has no terminating zero: 10 bytes are 5
        // characters.
        const QString name = QDir::fromNativeSeparators(
            QString::fromWCharArray(info->FileName, int(info->FileNameLength / sizeof(WCHAR))));
        // Codes 1 to 5 become 0 to 4, so 1 is waAdded and 5 is waRenamedNew. IsDir stays false
        // because the record does not tell files from folders.
        if (info->Action >= 1 && info->Action <= 5) batch.append({TWatchAction(info->Action - 1), name, false});
        if (!info->NextEntryOffset) break;
        p += info->NextEntryOffset;
      }
      Post([batch](TDirectoryWatch* o) { emit o->Changes(batch); });
    }
  }

  TDirectoryWatch* FOwner;
  QString FRoot;
  bool FSubTree;
  quint64 FGeneration;
  HANDLE FDir = INVALID_HANDLE_VALUE;
  HANDLE FAbort = nullptr;
  HANDLE FChange = nullptr;
  std::thread FThread;
};

TDirWatchThread* StartDirWatchThread(TDirectoryWatch* owner, const QString& root, bool subTree, quint64 generation, QString* why) {
  auto thread = std::make_unique<TDirWatchThread>(owner, root, subTree, generation);
  return thread->Init(why) ? thread.release() : nullptr;
}

// Has no effect on this platform.
void PauseDirWatchThread(TDirWatchThread* thread, bool paused) {
  Q_UNUSED(thread);
  Q_UNUSED(paused);
}

void TDirWatchThreadEnd::operator()(TDirWatchThread* thread) const { delete thread; }
