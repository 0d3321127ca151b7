/*
 * Plays a video by lending the drawing window's pixel buffer to a player module loaded at run
 * time. Open only makes sure the module loads; Start creates a TPlay, gives it to the module as
 * the context of its callbacks, and waits a limited time to hear that the file opened or failed.
 * The callbacks store the opening result under the play's lock, count presented frames in an
 * atomic, and queue failures to the UI thread. Stop ends the play and destroys the TPlay; pausing,
 * resuming and stepping do nothing without one.
 */
#include "animation/anFrameServerFF.h"

#include "animation/framedec/kxFrameDec.h"
#include "common/ccAppData.h"
#include "common/ccErrors.h"
#include "common/ccMessages.h"
#include "common/ccLog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {
struct TModule {
  QLibrary Library;
  KxPlayFn Play = nullptr;
  KxPauseFn PauseFn = nullptr;
  KxStepFn Step = nullptr;
  KxStopFn StopFn = nullptr;
};

// Loaded once per folder, kept for the program's life (unloading a library whose thread may
// still be ending would pull the code from under it).
TModule* LoadModule(const QString& folder, QString* why) {
  static auto* modules = new QHash<QString, TModule*>;
  if (TModule* loaded = modules->value(folder)) return loaded;
  auto* m = new TModule;
  m->Library.setFileName(QDir(folder).filePath(FrameDecoderModuleName()));
  if (!m->Library.load()) {
    *why = QStringLiteral("The video player cannot be loaded from %1: %2").arg(QDir::toNativeSeparators(folder), m->Library.errorString());
    delete m;
    return nullptr;
  }
  auto version = reinterpret_cast<KxAbiVersionFn>(m->Library.resolve("kxAbiVersion"));
  m->Play = reinterpret_cast<KxPlayFn>(m->Library.resolve("kxPlay"));
  m->PauseFn = reinterpret_cast<KxPauseFn>(m->Library.resolve("kxPause"));
  m->Step = reinterpret_cast<KxStepFn>(m->Library.resolve("kxStep"));
  m->StopFn = reinterpret_cast<KxStopFn>(m->Library.resolve("kxStop"));
  // The symbols are cast without any type check, so the ABI number is what shows that their
  // signatures match ours. A module that lacks even one function is refused here, and the calls
  // elsewhere need no null checks.
  if (!version || version() != KX_FRAMEDEC_ABI || !m->Play || !m->PauseFn || !m->Step || !m->StopFn) {
    *why = QStringLiteral("The video player in %1 is of another version.").arg(QDir::toNativeSeparators(folder));
    m->Library.unload();
    delete m;
    return nullptr;
  }
  // Only a module that passed is stored, so a folder that failed is tried afresh on the next call.
  modules->insert(folder, m);
  return m;
}
}  // namespace

QString FrameDecoderModuleName() {
#ifdef _WIN32
  return QStringLiteral("korvex-framedec.dll");
#else
  return QStringLiteral("libkorvex-framedec.so");
#endif
}

QString FrameDecoderFolder() {
  // The system folder wins when it holds the module. When neither folder does, the system folder
  // is still returned, and the load error then names it.
  const QString system = SystemFolder() + QStringLiteral("FrameDec/");
  if (QFileInfo::exists(system + FrameDecoderModuleName())) return system;
  const QString installed = QDir::cleanPath(ProgramFolder() + QStringLiteral("../lib/korvex/FrameDec")) + QLatin1Char('/');
  return QFileInfo::exists(installed + FrameDecoderModuleName()) ? installed : system;
}

// One play: what the player's thread reports back.
struct TFrameServerFF::TPlay {
  TModule* Module = nullptr;
  KxPlayer* Player = nullptr;
  TDrawingForm* Form = nullptr;
  QObject* Context = nullptr;
  TFrameServerFF* Server = nullptr;
  // The callbacks write the opening result below while holding Lock, then signal Heard to wake
  // Start.
  std::mutex Lock;
  std::condition_variable Heard;
  bool Opened = false;
  QString Failure;
  int Width = -1, Height = -1;
  long long Frames = 2;
  std::atomic<int> Presented{0};
  std::atomic<bool> Paused{false};

  static void Present(void* context) {
    auto* p = static_cast<TPlay*>(context);
    p->Form->Window().Present();
    // Atomic because FramesPresented reads it without taking the lock.
    ++p->Presented;
  }
  static int Visible(void* context) { return static_cast<TPlay*>(context)->Form->Window().Visible() ? 1 : 0; }
  static void OnOpened(void* context, int width, int height, long long frames) {
    auto* p = static_cast<TPlay*>(context);
    std::lock_guard<std::mutex> hold(p->Lock);
    p->Opened = true;
    p->Width = width;
    p->Height = height;
    p->Frames = frames;
    p->Heard.notify_all();
  }
  static void OnFailed(void* context, const char* message) {
    auto* p = static_cast<TPlay*>(context);
    // The queued call runs later, so it captures this copy and not the module's own pointer.
    const QString text = QString::fromUtf8(message);
    {
      std::lock_guard<std::mutex> hold(p->Lock);
      p->Failure = text;
      p->Heard.notify_all();
    }
    // After a good start the animator hears of it on the UI thread.
    TFrameServerFF* server = p->Server;
    // Only for the play that failed: a later one may have started before this arrives.
    if (p->Context)
      QMetaObject::invokeMethod(p->Context, [server, p, text] {
        // The pointers are compared before p is read, because Stop may have destroyed that play by
        // the time this runs.
        if (server->FPlay.get() == p && p->Opened && server->OnFailed) server->OnFailed(text);
      }, Qt::QueuedConnection);
  }
};

TFrameServerFF::TFrameServerFF(TDrawingForm* drawingForm) : TFrameServer(drawingForm) { AspectRatio = 255; }

TFrameServerFF::~TFrameServerFF() { Close(); }

bool TFrameServerFF::Open(const QString& file, QString* why) {
  // The real count is unknown until the module reports it; 2 stands in because 0 would mean
  // nothing usable.
  FrameCount = 2;
  FileName = file;
  KX_ASSERT(!LibraryPath.isEmpty(), QStringLiteral("TFrameServerFF: no LibraryPath"));
  QString error;
  if (!LoadModule(LibraryPath, &error)) {
    LogIfReady(lvErrors, error);
    // Without the player no video plays at all: the user is told, not only the log.
    ShowErrorBox(error);
    if (why) *why = error;
    return false;
  }
  return true;
}

void TFrameServerFF::Close() { Stop(); }

bool TFrameServerFF::Start(bool blankDesktop, QString* why) {
  Stop();
  QString error;
  // Finds the module Open loaded, or loads one if LibraryPath has changed since.
  TModule* module = LoadModule(LibraryPath, &error);
  if (!module || !FDrawingForm || !FDrawingForm->Exists()) {
    if (why) *why = module ? QStringLiteral("The animation window is not open.") : error;
    return false;
  }
  TFrameServer::Start(blankDesktop, why);
  auto play = std::make_unique<TPlay>();
  play->Module = module;
  play->Form = FDrawingForm;
  play->Context = &FContext;
  play->Server = this;
  TDesktopLayerWindow& window = FDrawingForm->Window();
  const KxFrameTarget target{window.Pixels(), window.Rect().width(), window.Rect().height(), window.Stride(), play.get(), &TPlay::Present,
                             &TPlay::Visible};
  const KxPlayerEvents events{play.get(), &TPlay::OnOpened, &TPlay::OnFailed};
  play->Player = module->Play(QFile::encodeName(FileName).constData(), &target, &events);
  if (!play->Player) {
    if (why) *why = QStringLiteral("The video player could not start.");
    return false;
  }
  TPlay* p = play.get();
  // FPlay takes ownership before the wait, so that Stop can end the play if opening fails. Moving
  // the pointer leaves the TPlay at the same address, which the module already holds.
  FPlay = std::move(play);
  std::unique_lock<std::mutex> hold(p->Lock);
  // The condition is tested before sleeping too, so an answer that came before this line is not
  // missed.
  p->Heard.wait_for(hold, std::chrono::milliseconds(OpenWaitMs), [p] { return p->Opened || !p->Failure.isEmpty(); });
  if (!p->Failure.isEmpty() && !p->Opened) {
    // The text is copied and the lock released before Stop, which waits for the player's thread
    // and then destroys the play, its mutex and this string with it.
    const QString failure = p->Failure;
    hold.unlock();
    LogIfReady(lvErrors, QStringLiteral("Cannot play video: ") + FileName + QStringLiteral("\r\n") + failure);
    if (why) *why = failure;
    Stop();
    return false;
  }
  if (p->Opened) {
    FrameWidth = p->Width;
    FrameHeight = p->Height;
    // A reported count of 0 or -1 becomes 2, and one above 0x7FFFFFFF is cut to that, so the
    // conversion to 32 bits loses nothing.
    FrameCount = quint32(std::clamp(p->Frames, 2LL, 0x7FFFFFFFLL));
  }
  // Not heard of yet (a slow source): it plays when it can, or reports its failure later.
  return true;
}

void TFrameServerFF::Stop() {
  // Without a play this returns at once and FStoppedInTime keeps the result of the last real stop.
  // Start, Close and the destructor all rely on that.
  if (!FPlay) return;
  // Nothing draws after this returns, so nothing more needs waiting for.
  FStoppedInTime = FPlay->Module->StopFn(FPlay->Player, StopTimeoutMs) != 0;
  if (!FStoppedInTime)
    LogIfReady(lvWarnings, QStringLiteral("The video player did not stop in time; it ends on its own: ") + FileName);
  FPlay.reset();
}

void TFrameServerFF::Pause() {
  if (FPlay) FPlay->Module->PauseFn(FPlay->Player, 1);
}

void TFrameServerFF::Resume() {
  if (FPlay) FPlay->Module->PauseFn(FPlay->Player, 0);
}

void TFrameServerFF::DrawNextFrame() {
  if (FPlay) FPlay->Module->Step(FPlay->Player);
}

bool TFrameServerFF::Playing() const { return FPlay != nullptr; }

int TFrameServerFF::FramesPresented() const { return FPlay ? FPlay->Presented.load() : 0; }

// The file is never opened: each video gets the same picture, and the same count of 2 that Open
// sets before playing.
QImage TFrameServerFF::ExtractMiddleFrame(const QString&, int* frameCount) {
  if (frameCount) *frameCount = 2;
  QImage image(234, 174, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setPen(Qt::white);
  p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Video"));
  return image;
}
