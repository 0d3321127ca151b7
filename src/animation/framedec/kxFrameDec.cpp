// The video player: one thread demuxes, decodes, scales into the owner's buffer and paces the
// frames by their time stamps, dropping those that come too late; it loops at the end.
#include "animation/framedec/kxFrameDec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {
using TClock = std::chrono::steady_clock;

// What the thread and the owner share; the thread holds it as long as it runs.
struct TShared {
  std::mutex Lock;
  std::condition_variable Wake;
  bool StopAsked = false;
  bool Paused = false;
  bool StepAsked = false;
  bool Finished = false;
  // Set by a stop that timed out: the target and the events belong to nobody we know any more.
  bool Detached = false;
  std::timed_mutex TargetLock;  // held while the thread writes the target or calls an event
  std::atomic<bool> Interrupt{false};
  std::string File;
  KxFrameTarget Target{};
  KxPlayerEvents Events{};
};

class TPlayer {
public:
  explicit TPlayer(std::shared_ptr<TShared> shared) : S(std::move(shared)) {}
  ~TPlayer() {
    sws_freeContext(Scaler);
    av_frame_free(&Frame);
    av_packet_free(&Packet);
    avcodec_free_context(&Codec);
    avformat_close_input(&Format);
  }
  void Run();

private:
  bool Open(std::string* why);
  bool Rewind();
  // Waits until the frame's time (or a step); false when asked to stop.
  bool WaitFor(TClock::time_point* due, bool* stepped);
  bool Show(const AVFrame* frame);
  void Fail(const std::string& text);
  template <class F> void WithTarget(F f) {
    std::lock_guard<std::timed_mutex> hold(S->TargetLock);
    if (!S->Detached) f();
  }
  bool Stopping() {
    std::lock_guard<std::mutex> hold(S->Lock);
    return S->StopAsked;
  }

  std::shared_ptr<TShared> S;
  AVFormatContext* Format = nullptr;
  AVCodecContext* Codec = nullptr;
  AVPacket* Packet = nullptr;
  AVFrame* Frame = nullptr;
  SwsContext* Scaler = nullptr;
  int Stream = -1;
  double TimeBase = 0;
  double FrameSeconds = 1.0 / 25;
  // The wall clock of the loop's first frame, and that frame's time stamp.
  TClock::time_point Base;
  int64_t FirstPts = AV_NOPTS_VALUE;
  TClock::time_point LastShown;
};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Every decoder thread keeps pictures of its own: one for a small video, one more for each full
// HD picture's worth of area, never more than the cores, and four at most for a wallpaper.
int DecoderThreads(int width, int height) {
  const int64_t area = int64_t(std::max(width, 0)) * std::max(height, 0);
  const int byArea = int(std::min<int64_t>(4, 1 + area / (1920 * 1080)));
  return std::max(1, std::min(byArea, int(std::thread::hardware_concurrency())));
}

int OnInterrupt(void* opaque) { return static_cast<TShared*>(opaque)->Interrupt.load() ? 1 : 0; }

bool TPlayer::Open(std::string* why) {
  Format = avformat_alloc_context();
  if (!Format) return *why = "Not enough memory.", false;
  Format->interrupt_callback.callback = OnInterrupt;
  Format->interrupt_callback.opaque = S.get();
  int rc = avformat_open_input(&Format, S->File.c_str(), nullptr, nullptr);
  if (rc < 0) return *why = "Cannot open the video: " + AvError(rc), false;
  rc = avformat_find_stream_info(Format, nullptr);
  if (rc < 0) return *why = "Cannot read the video: " + AvError(rc), false;
  const AVCodec* decoder = nullptr;
  Stream = av_find_best_stream(Format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (Stream < 0 || !decoder) return *why = "The file holds no video we can play.", false;
  for (unsigned i = 0; i < Format->nb_streams; ++i)
    if (int(i) != Stream) Format->streams[i]->discard = AVDISCARD_ALL;
  AVStream* st = Format->streams[Stream];
  Codec = avcodec_alloc_context3(decoder);
  if (!Codec || avcodec_parameters_to_context(Codec, st->codecpar) < 0) return *why = "Cannot set up the video decoder.", false;
  Codec->thread_count = DecoderThreads(Codec->width, Codec->height);
  rc = avcodec_open2(Codec, decoder, nullptr);
  if (rc < 0) return *why = "Cannot open the video decoder: " + AvError(rc), false;
  if (Codec->width <= 0 || Codec->height <= 0 || int64_t(Codec->width) * Codec->height > int64_t(8192) * 8192)
    return *why = "The video's picture size cannot be played.", false;
  Packet = av_packet_alloc();
  Frame = av_frame_alloc();
  if (!Packet || !Frame) return *why = "Not enough memory.", false;
  TimeBase = av_q2d(st->time_base);
  AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) FrameSeconds = std::clamp(1.0 / av_q2d(rate), 0.001, 10.0);
  // The frame count from the stream, else from its length and rate; unknown or absurd: 2.
  double frames = double(st->nb_frames);
  if (frames <= 0) {
    double seconds = st->duration != AV_NOPTS_VALUE && st->duration > 0 ? double(st->duration) * TimeBase
                     : Format->duration > 0                               ? double(Format->duration) / AV_TIME_BASE
                                                                          : 0;
    frames = seconds / FrameSeconds;
  }
  const long long count = frames >= 2 && frames < 2147483647.0 ? (long long)frames : frames >= 2147483647.0 ? 2147483647LL : 2;
  WithTarget([&] {
    if (S->Events.Opened) S->Events.Opened(S->Events.Context, Codec->width, Codec->height, count);
  });
  return true;
}

bool TPlayer::Rewind() {
  avcodec_flush_buffers(Codec);
  FirstPts = AV_NOPTS_VALUE;
  if (av_seek_frame(Format, Stream, Format->streams[Stream]->start_time != AV_NOPTS_VALUE ? Format->streams[Stream]->start_time : 0,
                    AVSEEK_FLAG_BACKWARD) >= 0)
    return true;
  // Not seekable (a pipe): from the beginning again.
  avcodec_free_context(&Codec);
  avformat_close_input(&Format);
  sws_freeContext(Scaler);
  Scaler = nullptr;
  av_frame_free(&Frame);
  av_packet_free(&Packet);
  std::string why;
  return Open(&why);
}

bool TPlayer::WaitFor(TClock::time_point* due, bool* stepped) {
  *stepped = false;
  std::unique_lock<std::mutex> hold(S->Lock);
  while (true) {
    if (S->StopAsked) return false;
    if (S->StepAsked) {
      S->StepAsked = false;
      *stepped = true;
      return true;
    }
    const bool visible = !S->Target.Visible || S->Target.Visible(S->Target.Context);
    if (S->Paused || !visible) {
      // Stopped clock: the time spent here moves the whole timeline on.
      const TClock::time_point from = TClock::now();
      S->Wake.wait_for(hold, std::chrono::milliseconds(100));
      const auto gone = TClock::now() - from;
      Base += gone;
      *due += gone;
      continue;
    }
    if (TClock::now() >= *due) return true;
    S->Wake.wait_until(hold, *due);
  }
}

bool TPlayer::Show(const AVFrame* frame) {
  bool shown = false;
  WithTarget([&] {
    const KxFrameTarget& t = S->Target;
    // The picture's shape on screen (its pixels need not be square), fitted inside the target.
    double aspect = double(frame->width) / frame->height;
    if (frame->sample_aspect_ratio.num > 0 && frame->sample_aspect_ratio.den > 0) aspect *= av_q2d(frame->sample_aspect_ratio);
    int w = t.Width, h = int(t.Width / aspect + 0.5);
    if (h > t.Height) {
      h = t.Height;
      w = std::min(t.Width, int(t.Height * aspect + 0.5));
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    Scaler = sws_getCachedContext(Scaler, frame->width, frame->height, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGR0, SWS_BILINEAR,
                                  nullptr, nullptr, nullptr);
    if (!Scaler) return;
    uint8_t* dst[4] = {t.Pixels + ptrdiff_t((t.Height - h) / 2) * t.Stride + ((t.Width - w) / 2) * 4, nullptr, nullptr, nullptr};
    const int dstStride[4] = {t.Stride, 0, 0, 0};
    sws_scale(Scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    if (t.Present) t.Present(t.Context);
    shown = true;
  });
  return shown;
}

void TPlayer::Fail(const std::string& text) {
  WithTarget([&] {
    if (S->Events.Failed) S->Events.Failed(S->Events.Context, text.c_str());
  });
}

void TPlayer::Run() {
  std::string why;
  if (!Open(&why)) {
    if (!Stopping()) Fail(why);
    return;
  }
  // The target starts black: the picture keeps its shape, the rest is border.
  WithTarget([&] {
    for (int y = 0; y < S->Target.Height; ++y) std::memset(S->Target.Pixels + ptrdiff_t(y) * S->Target.Stride, 0, size_t(S->Target.Width) * 4);
  });
  int emptyLoops = 0;
  bool gotFrame = false;
  bool draining = false;
  while (!Stopping()) {
    if (!draining) {
      const int rc = av_read_frame(Format, Packet);
      if (rc == AVERROR_EOF || (rc < 0 && avio_feof(Format->pb))) {
        draining = true;
        avcodec_send_packet(Codec, nullptr);
      } else if (rc < 0) {
        if (!Stopping()) Fail("Reading the video failed: " + AvError(rc));
        return;
      } else {
        const bool ours = Packet->stream_index == Stream;
        const int sent = ours ? avcodec_send_packet(Codec, Packet) : 0;
        av_packet_unref(Packet);
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
          Fail("Decoding the video failed: " + AvError(sent));
          return;
        }
        if (!ours) continue;
      }
    }
    while (true) {
      const int rc = avcodec_receive_frame(Codec, Frame);
      if (rc == AVERROR(EAGAIN)) break;
      if (rc == AVERROR_EOF) {
        // Once round: again from the start, unless the round had no picture at all.
        if (!gotFrame && ++emptyLoops > 1) {
          Fail("The video has no frames we can show.");
          return;
        }
        gotFrame = false;
        draining = false;
        if (!Rewind()) {
          if (!Stopping()) Fail("The video cannot start again from its beginning.");
          return;
        }
        break;
      }
      if (rc < 0) {
        if (!Stopping()) Fail("Decoding the video failed: " + AvError(rc));
        return;
      }
      gotFrame = true;
      emptyLoops = 0;
      const int64_t pts = Frame->best_effort_timestamp;
      const TClock::time_point now = TClock::now();
      if (FirstPts == AV_NOPTS_VALUE || pts == AV_NOPTS_VALUE || pts < FirstPts) {
        FirstPts = pts == AV_NOPTS_VALUE ? 0 : pts;
        Base = now;
      }
      const double at = pts == AV_NOPTS_VALUE ? 0 : double(pts - FirstPts) * TimeBase;
      TClock::time_point due = Base + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(at));
      // Late by more than a frame: dropped, unless nothing has been shown for half a second.
      const bool late = now > due + std::chrono::duration<double>(FrameSeconds);
      if (late && now - LastShown < std::chrono::milliseconds(500)) {
        av_frame_unref(Frame);
        continue;
      }
      bool stepped = false;
      if (!WaitFor(&due, &stepped)) return;
      if (stepped) Base += TClock::now() - due;  // the next frame follows this one at its pace
      Show(Frame);
      LastShown = TClock::now();
      av_frame_unref(Frame);
    }
  }
}
}  // namespace

struct KxPlayer {
  std::shared_ptr<TShared> Shared;
  std::thread Thread;
};

extern "C" {
__attribute__((visibility("default"))) int kxAbiVersion(void) { return KX_FRAMEDEC_ABI; }

__attribute__((visibility("default"))) KxPlayer* kxPlay(const char* file, const KxFrameTarget* target, const KxPlayerEvents* events) {
  if (!file || !target || !target->Pixels || target->Width <= 0 || target->Height <= 0 || target->Stride < target->Width * 4) return nullptr;
  // What goes wrong is told through Failed, not printed on the terminal.
  av_log_set_level(AV_LOG_QUIET);
  auto shared = std::make_shared<TShared>();
  shared->File = file;
  shared->Target = *target;
  if (events) shared->Events = *events;
  auto* player = new KxPlayer{shared, {}};
  try {
    player->Thread = std::thread([shared] {
      {
        TPlayer p(shared);
        p.Run();
      }
      std::lock_guard<std::mutex> hold(shared->Lock);
      shared->Finished = true;
      shared->Wake.notify_all();
    });
  } catch (...) {
    delete player;
    return nullptr;
  }
  return player;
}

__attribute__((visibility("default"))) void kxPause(KxPlayer* player, int paused) {
  if (!player) return;
  std::lock_guard<std::mutex> hold(player->Shared->Lock);
  player->Shared->Paused = paused != 0;
  player->Shared->Wake.notify_all();
}

__attribute__((visibility("default"))) void kxStep(KxPlayer* player) {
  if (!player) return;
  std::lock_guard<std::mutex> hold(player->Shared->Lock);
  player->Shared->StepAsked = true;
  player->Shared->Wake.notify_all();
}

__attribute__((visibility("default"))) int kxStop(KxPlayer* player, int timeoutMs) {
  if (!player) return 1;
  TShared& s = *player->Shared;
  const auto deadline = TClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  bool finished;
  {
    std::unique_lock<std::mutex> hold(s.Lock);
    s.StopAsked = true;
    s.Interrupt = true;
    s.Wake.notify_all();
    finished = s.Wake.wait_until(hold, deadline, [&] { return s.Finished; });
  }
  if (finished) {
    player->Thread.join();
  } else {
    // Stuck (a read that does not return): it goes on alone, without our target or events.
    // Taking the target lock waits out a frame being written.
    s.TargetLock.lock();
    s.Detached = true;
    s.TargetLock.unlock();
    player->Thread.detach();
  }
  delete player;
  return finished ? 1 : 0;
}
}
