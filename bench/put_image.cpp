// The floor's second half: one picture of the given size put into a pixmap on the X server,
// as a root-setter must at least do. Plain xcb, no toolkit.
// usage: put_image WIDTH HEIGHT
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: put_image WIDTH HEIGHT\n", stderr);
    return 2;
  }
  const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c) || w <= 0 || h <= 0) return 1;
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  const xcb_screen_t* screen = it.data;
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, uint16_t(w), uint16_t(h));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  // In huge pages, as korvexctl keeps its pictures: the floor is the upload, not page faults.
  const size_t bytes = size_t(w) * h * 4;
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 1;
  madvise(memory, bytes, MADV_HUGEPAGE);
  auto* picture = static_cast<uint8_t*>(memory);
  std::memset(picture, 0x80, bytes);
  const size_t rowBytes = size_t(w) * 4;
  const int band = std::max<int>(1, int(std::min<size_t>(size_t(xcb_get_maximum_request_length(c)) * 4 - 64, 8u << 20) / rowBytes));
  for (int y = 0; y < h; y += band) {
    const int rows = std::min(band, h - y);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(w), uint16_t(rows), 0, int16_t(y), 0, screen->root_depth,
                  uint32_t(rowBytes * rows), picture + rowBytes * y);
  }
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // the server has it all
  xcb_disconnect(c);
  return 0;
}
