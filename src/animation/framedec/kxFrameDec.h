#pragma once
/* The video player module's interface: plain C, so the module (which alone links FFmpeg) and
   the programs that open it at run time need nothing else in common. */

#ifdef __cplusplus
extern "C" {
#endif

#define KX_FRAMEDEC_ABI 1

/* Where frames go: one buffer of 32-bit pixels (bytes B, G, R, unused), filled by the player's
   thread, and told to the owner after each frame. */
typedef struct KxFrameTarget {
  unsigned char* Pixels;
  int Width, Height, Stride;
  void* Context;
  /* A frame is in Pixels. */
  void (*Present)(void* context);
  /* 0 while nothing of the target can be seen: the player waits instead of decoding. */
  int (*Visible)(void* context);
} KxFrameTarget;

/* Called on the player's thread, never after kxStop has returned. */
typedef struct KxPlayerEvents {
  void* Context;
  /* The file is open: its picture size and (from the stream, at least 2) its frame count. */
  void (*Opened)(void* context, int width, int height, long long frames);
  /* Playing ended on an error. */
  void (*Failed)(void* context, const char* message);
} KxPlayerEvents;

typedef struct KxPlayer KxPlayer;

typedef int (*KxAbiVersionFn)(void);
/* Opens and plays the file on a thread of its own, looping, scaled into the target keeping its
   shape; audio is ignored. Null only when no thread could be started. */
typedef KxPlayer* (*KxPlayFn)(const char* file, const KxFrameTarget* target, const KxPlayerEvents* events);
typedef void (*KxPauseFn)(KxPlayer* player, int paused);
/* While paused: the next frame, now. */
typedef void (*KxStepFn)(KxPlayer* player);
/* Ends playing and frees the player. Returns 1 when the thread ended within timeoutMs, 0 when
   it was left to end on its own (it then keeps what it still uses and touches nothing else). */
typedef int (*KxStopFn)(KxPlayer* player, int timeoutMs);

#ifdef __cplusplus
}
#endif
