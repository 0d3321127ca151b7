// Writes a full-motion animated GIF for the animation benchmark: every pixel changes from one
// frame to the next (diagonal stripes moving on), each frame a whole screen.
// usage: make_gif OUT.gif FRAMES [WIDTH HEIGHT [DELAY-CS]]   (delay 4 cs unless given)
#include <cstdio>
#include <cstdlib>
#include <gif_lib.h>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_gif OUT.gif FRAMES [WIDTH HEIGHT [DELAY-CS]]\n");
    return 2;
  }
  const int frames = std::atoi(argv[2]);
  const int w = argc > 4 ? std::atoi(argv[3]) : 1920, h = argc > 4 ? std::atoi(argv[4]) : 1080;
  const int delay = argc > 5 ? std::atoi(argv[5]) : 4;
  int error = 0;
  GifFileType* gif = EGifOpenFileName(argv[1], false, &error);
  if (!gif) return 1;
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {GifByteType(i), GifByteType(255 - i), GifByteType((i * 3) & 255)};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, w, h, 8, 0, map) != GIF_OK) return 1;
  // Loop for ever.
  const GifByteType loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType times[] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, sizeof loop, loop);
  EGifPutExtensionBlock(gif, sizeof times, times);
  EGifPutExtensionTrailer(gif);
  std::vector<GifPixelType> row(size_t(w) * 2);
  for (int f = 0; f < frames; ++f) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_OK) return 1;
    // One long run of the stripe pattern; each row starts further along it.
    for (int x = 0; x < w * 2; ++x) row[size_t(x)] = GifPixelType(((x + f * 7) / 16) & 255);
    for (int y = 0; y < h; ++y)
      if (EGifPutLine(gif, row.data() + (y % w), w) != GIF_OK) return 1;
  }
  GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) == GIF_OK ? 0 : 1;
}
