// ReadDirectoryChangesW with an overlapped read, on a thread that waits for the change event
// or the abort event. Windows reports the whole subtree from one handle.

#include "platform/DirectoryWatch.h"

#include <QDir>
#include <thread>
#include <vector>
#include <windows.h>

class TDirWatchThread {
public:
  TDirWatchThread(TDirectoryWatch* owner, QString root, bool subTree)
      : FOwner(owner), FRoot(std::move(root)), FSubTree(subTree), FGeneration(owner->FGeneration) {}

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
    FDir = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(FRoot).utf16()), FILE_LIST_DIRECTORY,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (FDir == INVALID_HANDLE_VALUE) {
      *why = QStringLiteral("Error trying to create file handle for \"%1\". Error code: %2").arg(FRoot).arg(GetLastError());
      return false;
    }
    FAbort = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    FChange = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    FThread = std::thread([this] { Run(); });
    return true;
  }

  void Wake() {}
  std::atomic<bool> Paused{false};

private:
  template <typename F>
  void Post(F&& f) {
    QMetaObject::invokeMethod(
        FOwner, [o = FOwner, gen = FGeneration, f = std::forward<F>(f)] {
          if (o->FGeneration == gen) f(o);
        },
        Qt::QueuedConnection);
  }

  void Run() {
    std::vector<DWORD> buffer(32 * 532 / sizeof(DWORD));
    const DWORD filter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
    for (;;) {
      OVERLAPPED ov{};
      ov.hEvent = FChange;
      if (!ReadDirectoryChangesW(FDir, buffer.data(), DWORD(buffer.size() * sizeof(DWORD)), FSubTree, filter, nullptr, &ov,
                                 nullptr)) {
        const DWORD code = GetLastError();
        Post([code](TDirectoryWatch* o) { emit o->Error(int(code), QStringLiteral("Cannot read folder changes")); });
        if (WaitForSingleObject(FAbort, 1000) == WAIT_OBJECT_0) return;
        continue;
      }
      HANDLE events[2] = {FChange, FAbort};
      if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CancelIo(FDir);
        return;
      }
      DWORD bytes = 0;
      if (!GetOverlappedResult(FDir, &ov, &bytes, FALSE)) {
        const DWORD code = GetLastError();
        if (code == ERROR_ACCESS_DENIED) Post([](TDirectoryWatch* o) { emit o->DirectoryGone(); });
        else Post([code](TDirectoryWatch* o) { emit o->Error(int(code), QStringLiteral("Cannot read folder changes")); });
        return;
      }
      if (bytes == 0) {
        Post([](TDirectoryWatch* o) { emit o->Overflow(); });
        continue;
      }
      QList<TWatchEvent> batch;
      for (const char* p = reinterpret_cast<const char*>(buffer.data());;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(p);
        const QString name = QDir::fromNativeSeparators(
            QString::fromWCharArray(info->FileName, int(info->FileNameLength / sizeof(WCHAR))));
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

TDirectoryWatch::TDirectoryWatch(QObject* parent) : QObject(parent) {}

TDirectoryWatch::~TDirectoryWatch() { FThread.reset(); }

bool TDirectoryWatch::Start(QString* why) {
  if (FThread) return true;
  QString reason;
  if (FDirectory.isEmpty()) reason = QStringLiteral("Please specify a directory to watch");
  if (reason.isEmpty()) {
    auto thread = std::make_unique<TDirWatchThread>(this, QDir::cleanPath(FDirectory), FWatchSubTree);
    if (thread->Init(&reason)) FThread = std::move(thread);
  }
  if (!reason.isEmpty()) {
    if (why) *why = reason;
    emit Error(0, reason);
    return false;
  }
  emit Changed();
  return true;
}

void TDirectoryWatch::Stop() {
  if (!FThread) return;
  FThread.reset();
  ++FGeneration;
  emit Changed();
}

void TDirectoryWatch::PauseReaderForTest(bool) {}
