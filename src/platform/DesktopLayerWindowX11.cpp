/*
 * Owns a private X connection, a desktop-type window and the buffer for its frames. Open creates
 * the window, sets up shared or plain memory, lets Decide choose a neighbour in the stack and,
 * once mapped, has Restack place the window next to it. Present and PresentAreas send the buffer
 * and wait for a reply, so the caller may write the next frame after they return. Visible reads
 * the pending events for covering and mapping, then looks for a full-screen window in front.
 */
#include "platform/DesktopLayerWindow.h"
#include "platform/XcbReply.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>
#include <xcb/shm.h>
#include <xcb/xcb.h>

struct TDesktopLayerWindow::TX {
  xcb_connection_t* C = nullptr;
  xcb_window_t Root = 0;
  xcb_window_t Window = 0;
  xcb_gcontext_t Gc = 0;
  uint8_t Depth = 0;
  QSize Size;
  // The frame buffer: a shared segment, or our own memory put through the socket.
  xcb_shm_seg_t Segment = 0;
  // Null means that Plain holds the frame. After AttachSharedMemory, Segment and Shared are either
  // both set or both zero.
  uchar* Shared = nullptr;
  std::vector<uchar> Plain;
  int Stride = 0;
  // Separate locks, so that a call to Visible does not wait for a frame that is being sent.
  std::mutex PresentLock;
  std::mutex EventLock;
  std::mutex CoverLock;
  // Atomic because DrainEvents may write these two on one thread while another reads them;
  // SetMapped writes Mapped without taking EventLock.
  std::atomic<bool> Covered{false};
  std::atomic<bool> Mapped{false};
  bool BehindIcons = true;
  QString AttachNote;
  bool Managed = false;  // a window manager keeps the clients' list
  int ScreenNumber = 0;
  QRect Area;  // ours, on the root
  // With a compositor nothing is ever covered for X: a full-screen window in front is looked
  // for instead, at most every few hundred milliseconds.
  std::chrono::steady_clock::time_point NextCoverCheck;
  bool CoveredByFullscreen = false;
  // The first window of each kind that Decide met, 0 when there was none.
  xcb_window_t SeeThrough = 0, Opaque = 0;

  // Detaching needs the connection, so that is closed last. It is closed after a failed
  // xcb_connect too, since the object xcb returns then must still be freed.
  ~TX() {
    if (Segment) xcb_shm_detach(C, Segment);
    if (Shared) shmdt(Shared);
    if (C) xcb_disconnect(C);
  }
  xcb_atom_t Atom(const char* name) { return XcbAtom(C, name); }
  uchar* Pixels() { return Shared ? Shared : Plain.data(); }

  void AttachSharedMemory() {
    const size_t bytes = size_t(Stride) * size_t(Size.height());
    // No reply means that the server lacks MIT-SHM; the plain buffer is used then.
    xcb_shm_query_version_reply_t* v = xcb_shm_query_version_reply(C, xcb_shm_query_version(C), nullptr);
    const bool have = v != nullptr;
    free(v);
    if (have) {
      const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      if (id >= 0) {
        void* at = shmat(id, nullptr, 0);
        // shmat reports failure as -1, not as null.
        if (at != reinterpret_cast<void*>(-1)) {
          Segment = xcb_generate_id(C);
          // The checked form waits for the server's answer, so the server has attached, or
          // refused, before the segment is marked for removal below.
          xcb_generic_error_t* e = xcb_request_check(C, xcb_shm_attach_checked(C, Segment, uint32_t(id), 0));
          if (e) {
            // A server on another machine cannot see our memory.
            free(e);
            Segment = 0;
            shmdt(at);
          } else {
            Shared = static_cast<uchar*>(at);
          }
        }
        // Gone once both sides have let go of it, also after a crash.
        shmctl(id, IPC_RMID, nullptr);
      }
    }
    // Each failure above ends here with Shared still null. Either buffer starts zeroed, which is
    // black.
    if (!Shared) Plain.assign(bytes, 0);
    else std::memset(Shared, 0, bytes);
  }

  // Another client's desktop windows: a see-through one has ours just below it; an opaque
  // one hides everything behind it, so ours goes just above it. Decided once, at opening.
  void Decide() {
    // Runs after our window is created, because the loop has to recognise and skip it, and before
    // Restack, which uses the choice made here.
    const xcb_atom_t type = Atom("_NET_WM_WINDOW_TYPE"), desktop = Atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    // The window manager's list of clients, else (no manager) the root's children.
    std::vector<xcb_window_t> clients;
    xcb_get_property_reply_t* list =
        xcb_get_property_reply(C, xcb_get_property(C, 0, Root, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (list && list->format == 32 && xcb_get_property_value_length(list) > 0) {
      const auto* w = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
      // The length is in bytes and a window id takes four: 40 bytes are 10 windows.
      clients.assign(w, w + xcb_get_property_value_length(list) / 4);
      // Restack relies on this to choose between asking the manager and moving the window itself.
      Managed = true;
    }
    free(list);
    if (!Managed) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(C, xcb_query_tree(C, Root), nullptr);
      if (tree) {
        const xcb_window_t* w = xcb_query_tree_children(tree);
        clients.assign(w, w + xcb_query_tree_children_length(tree));
      }
      free(tree);
    }
    QString opaqueName;
    for (const xcb_window_t w : clients) {
      if (w == Window || !HasType(w, type, desktop)) continue;
      xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, w), nullptr);
      const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
      free(a);
      // A desktop window that is not shown hides nothing, so it has no say in the placing.
      if (!viewable) continue;
      xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, w), nullptr);
      const int depth = g ? g->depth : 0;
      free(g);
      // Depth 32 leaves room for an alpha channel, so such a window is taken as see-through; any
      // other depth counts as opaque.
      if (depth == 32) {
        if (!SeeThrough) SeeThrough = w;
      } else if (!Opaque) {
        Opaque = w;
        opaqueName = ClassName(w);
      }
    }
    // With both kinds present the see-through one decides, and BehindIcons stays true.
    if (Opaque && !SeeThrough) {
      BehindIcons = false;
      AttachNote = QStringLiteral("The desktop's own window (%1) is opaque: nothing shows behind its icons, so the animation covers them.")
                       .arg(opaqueName.isEmpty() ? QStringLiteral("unnamed") : opaqueName);
    }
  }

  // Where Decide said, once mapped: through the window manager when there is one.
  void Restack() {
    // The see-through window has priority, with ours below it; otherwise ours goes above the
    // opaque one. With neither, the last lines put it at the bottom.
    const xcb_window_t sibling = SeeThrough ? SeeThrough : Opaque;
    const uint32_t mode = SeeThrough ? XCB_STACK_MODE_BELOW : XCB_STACK_MODE_ABOVE;
    // A window manager may have put its clients into frames of its own. They are then no siblings
    // of our window, and the direct request further down would fail, so the manager is asked.
    if (sibling && Managed) {
      xcb_client_message_event_t m{};
      m.response_type = XCB_CLIENT_MESSAGE;
      m.format = 32;
      m.window = Window;
      m.type = Atom("_NET_RESTACK_WINDOW");
      m.data.data32[0] = 2;  // from a pager or the like: honoured as asked
      m.data.data32[1] = sibling;
      m.data.data32[2] = mode;
      // Sent to the root with both substructure masks, which is how such requests reach the window
      // manager.
      xcb_send_event(C, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char*>(&m));
      return;
    }
    if (sibling) {
      const uint32_t values[] = {sibling, mode};
      // Checked, because the neighbour may have closed since Decide ran; on an error the window
      // goes to the bottom instead.
      xcb_generic_error_t* e =
          xcb_request_check(C, xcb_configure_window_checked(C, Window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values));
      if (!e) return;
      free(e);
    }
    // "Below" without a sibling means below all the others.
    const uint32_t bottom[] = {XCB_STACK_MODE_BELOW};
    xcb_configure_window(C, Window, XCB_CONFIG_WINDOW_STACK_MODE, bottom);
  }

  // A window may list several types, so each of the up to 16 atoms read is compared. A missing
  // property counts as no match.
  bool HasType(xcb_window_t w, xcb_atom_t type, xcb_atom_t wanted) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(C, xcb_get_property(C, 0, w, type, XCB_ATOM_ATOM, 0, 16), nullptr);
    bool found = false;
    if (r && r->format == 32) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
      for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) found = found || atoms[i] == wanted;
    }
    free(r);
    return found;
  }

  QString ClassName(xcb_window_t w) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(C, xcb_get_property(C, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
    QString name;
    if (r) {
      const QByteArray value(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
      // WM_CLASS holds two strings, each ended by a zero byte: "panel\0Panel\0" splits into
      // "panel", "Panel" and an empty part, and gives "Panel". The first string serves when the
      // second is missing or empty.
      const QList<QByteArray> parts = value.split('\0');
      name = QString::fromLocal8Bit(parts.size() > 1 && !parts[1].isEmpty() ? parts[1] : parts.value(0));
    }
    free(r);
    return name;
  }

  bool FullscreenInFront() {
    std::lock_guard<std::mutex> hold(CoverLock);
    const auto now = std::chrono::steady_clock::now();
    // The check below takes several round trips to the server, so its result is reused for 300 ms.
    // The first call gets through because NextCoverCheck starts at the clock's epoch.
    if (now < NextCoverCheck) return CoveredByFullscreen;
    NextCoverCheck = now + std::chrono::milliseconds(300);
    // Reset first, so that each early return below also leaves "not covered" for the calls that
    // follow.
    CoveredByFullscreen = false;
    // A compositing manager owns the selection named after its screen, "_NET_WM_CM_S0" for screen
    // 0. When nobody owns it, the visibility events are enough and the search ends here.
    const QByteArray cm = "_NET_WM_CM_S" + QByteArray::number(ScreenNumber);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, Atom(cm.constData())), nullptr);
    const bool composited = owner && owner->owner != XCB_NONE;
    free(owner);
    if (!composited) return false;
    xcb_get_property_reply_t* active =
        xcb_get_property_reply(C, xcb_get_property(C, 0, Root, Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    // Exactly four bytes are one window id; anything else counts as no active window.
    const xcb_window_t front =
        active && xcb_get_property_value_length(active) == 4 ? *static_cast<const xcb_window_t*>(xcb_get_property_value(active)) : 0;
    free(active);
    if (!front || front == Window) return false;
    const xcb_atom_t fullscreen = Atom("_NET_WM_STATE_FULLSCREEN");
    xcb_get_property_reply_t* state = xcb_get_property_reply(C, xcb_get_property(C, 0, front, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32), nullptr);
    bool isFull = false;
    if (state && state->format == 32) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state));
      for (int i = 0; i < xcb_get_property_value_length(state) / 4; ++i) isFull = isFull || atoms[i] == fullscreen;
    }
    free(state);
    if (!isFull) return false;
    // Over ours: where it is on the root, and as large.
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, front), nullptr);
    // The geometry reply gives a position relative to the parent, which may be a manager's frame,
    // so the window's corner is translated to the root.
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(C, xcb_translate_coordinates(C, front, Root, 0, 0), nullptr);
    // A window of 1920x1080 at 0,0 covers an Area of that size at 0,0, but not one on a second
    // monitor at x = 1920.
    if (g && t) CoveredByFullscreen = QRect(t->dst_x, t->dst_y, g->width, g->height).contains(Area);
    free(g);
    free(t);
    return CoveredByFullscreen;
  }

  // Takes what has arrived without waiting for more. Visible calls it first, so that Covered and
  // Mapped are up to date.
  void DrainEvents() {
    std::lock_guard<std::mutex> hold(EventLock);
    while (xcb_generic_event_t* e = xcb_poll_for_event(C)) {
      // The mask drops the top bit, which marks events sent by another client.
      switch (e->response_type & 0x7F) {
        case XCB_VISIBILITY_NOTIFY:
          // Partly covered still counts as visible; only full covering sets the flag.
          Covered = reinterpret_cast<xcb_visibility_notify_event_t*>(e)->state == XCB_VISIBILITY_FULLY_OBSCURED;
          break;
        case XCB_UNMAP_NOTIFY: Mapped = false; break;
        case XCB_MAP_NOTIFY: Mapped = true; break;
        default: break;
      }
      free(e);
    }
  }
};

TDesktopLayerWindow::TDesktopLayerWindow() = default;
TDesktopLayerWindow::~TDesktopLayerWindow() { Close(); }

bool TDesktopLayerWindow::IsOpen() const { return X && X->Window; }
quint32 TDesktopLayerWindow::WindowId() const { return X ? X->Window : 0; }
bool TDesktopLayerWindow::BehindIcons() const { return !X || X->BehindIcons; }
QString TDesktopLayerWindow::AttachNote() const { return X ? X->AttachNote : QString(); }
bool TDesktopLayerWindow::SharedMemory() const { return X && X->Shared; }
uchar* TDesktopLayerWindow::Pixels() { return X ? X->Pixels() : nullptr; }
int TDesktopLayerWindow::Stride() const { return X ? X->Stride : 0; }

// The destroy request is flushed while the connection is open; the reset then closes it and frees
// the buffer.
void TDesktopLayerWindow::Close() {
  if (X && X->Window) {
    xcb_destroy_window(X->C, X->Window);
    xcb_flush(X->C);
  }
  X.reset();
}

bool TDesktopLayerWindow::Open(const QRect& rect, QString* why, bool mapped) {
  Close();
  auto fail = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  // Tested before connecting, so a session without X gets its own message.
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    return fail(QStringLiteral("Animated wallpapers are not available on this desktop (no X server)."));
  // The product is taken in 64 bits so that it cannot overflow before it is compared.
  if (rect.isEmpty() || qint64(rect.width()) * rect.height() > qint64(16384) * 16384)
    return fail(QStringLiteral("The animation window has no usable size."));
  auto x = std::make_unique<TX>();
  int screenNumber = 0;
  x->C = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even when it fails, so the error has to be asked for. On this
  // and the later failures x goes out of scope and its destructor cleans up.
  if (xcb_connection_has_error(x->C)) return fail(QStringLiteral("Animated wallpapers are not available on this desktop (cannot reach the X server)."));
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x->C));
  // DISPLAY may name a screen: ":0.1" gives 1, which is one step from the first.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;
  // The buffer holds 32-bit RGB pixels and is sent as it is, without conversion to another depth.
  if (!screen || screen->root_depth != 24) return fail(QStringLiteral("Animated wallpapers need a 24-bit X screen."));
  x->Root = screen->root;
  x->ScreenNumber = screenNumber;
  x->Area = rect;
  x->Depth = screen->root_depth;
  x->Size = rect.size();
  x->Stride = rect.width() * 4;
  x->Window = xcb_generate_id(x->C);
  // The values must follow the order of the mask bits: background pixel first, then events.
  const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(x->C, x->Depth, x->Window, screen->root, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                    uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                    values);
  const char name[] = "frmKxDraw";
  xcb_change_property(x->C, XCB_PROP_MODE_REPLACE, x->Window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1, name);
  const char wmClass[] = "frmKxDraw\0Korvex";
  // The full sizeof is meant here: WM_CLASS needs the final zero byte, while WM_NAME above leaves
  // it out.
  xcb_change_property(x->C, XCB_PROP_MODE_REPLACE, x->Window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
  const xcb_atom_t type = x->Atom("_NET_WM_WINDOW_TYPE"), desktop = x->Atom("_NET_WM_WINDOW_TYPE_DESKTOP");
  // Set before mapping, because a window manager reads the type when the window is mapped.
  xcb_change_property(x->C, XCB_PROP_MODE_REPLACE, x->Window, type, XCB_ATOM_ATOM, 32, 1, &desktop);
  x->Gc = xcb_generate_id(x->C);
  xcb_create_gc(x->C, x->Gc, x->Window, 0, nullptr);
  // Needs Stride and Size, which are set above.
  x->AttachSharedMemory();
  x->Decide();
  if (mapped) {
    xcb_map_window(x->C, x->Window);
    // Set at once rather than on the map event, so that Visible does not report false until that
    // event arrives.
    x->Mapped = true;
    x->Restack();
  }
  xcb_flush(x->C);
  X = std::move(x);
  FRect = rect;
  return true;
}

void TDesktopLayerWindow::SetMapped(bool mapped) {
  if (!IsOpen()) return;
  if (mapped) {
    xcb_map_window(X->C, X->Window);
    // Mapping can change the stacking order, so the place is asked for again each time.
    X->Restack();
  } else {
    xcb_unmap_window(X->C, X->Window);
  }
  X->Mapped = mapped;
  xcb_flush(X->C);
}

bool TDesktopLayerWindow::Visible() const {
  if (!IsOpen()) return false;
  X->DrainEvents();
  // The full-screen check comes last because it may need round trips; it is skipped when the
  // window is already known to be hidden.
  return X->Mapped && !X->Covered && !X->FullscreenInFront();
}

bool TDesktopLayerWindow::Present(QString* why) {
  if (!IsOpen()) {
    if (why) *why = QStringLiteral("The animation window is not open.");
    return false;
  }
  std::lock_guard<std::mutex> hold(X->PresentLock);
  xcb_connection_t* c = X->C;
  const int w = X->Size.width(), h = X->Size.height();
  if (X->Shared) {
    xcb_shm_put_image(c, X->Window, X->Gc, uint16_t(w), uint16_t(h), 0, 0, uint16_t(w), uint16_t(h), 0, 0, X->Depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, X->Segment, 0);
  } else {
    // In strips the server takes in one request.
    const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    // Request lengths count in units of four bytes, and 64 bytes are kept free for the header. A
    // limit of 65535 units leaves 262076 bytes; with a stride of 7680 that makes 34 rows a strip,
    // so 1080 rows take 32 strips.
    const int rowsPerStrip = qMax(1, int(maxBytes / uint32_t(X->Stride)));
    for (int y = 0; y < h; y += rowsPerStrip) {
      const int rows = qMin(rowsPerStrip, h - y);
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, X->Window, X->Gc, uint16_t(w), uint16_t(rows), 0, int16_t(y), 0, X->Depth,
                    uint32_t(X->Stride * rows), X->Plain.data() + size_t(y) * size_t(X->Stride));
    }
  }
  // Until the server has read the buffer, the next frame may not be written into it.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  // Tested after the wait, so a connection that breaks meanwhile is noticed too.
  if (xcb_connection_has_error(c)) {
    if (why) *why = QStringLiteral("The connection to the X server broke.");
    return false;
  }
  return true;
}

bool TDesktopLayerWindow::PresentAreas(const std::vector<QRect>& areas, QString* why) {
  if (!IsOpen()) {
    if (why) *why = QStringLiteral("The animation window is not open.");
    return false;
  }
  std::lock_guard<std::mutex> hold(X->PresentLock);
  xcb_connection_t* c = X->C;
  const QRect bounds(QPoint(0, 0), X->Size);
  std::vector<uchar> rows;
  for (const QRect& area : areas) {
    // Clipped to the buffer; without this the copies below could read outside it.
    const QRect r = area.intersected(bounds);
    if (r.isEmpty()) continue;
    if (X->Shared) {
      // The request names the whole image and the part to take from it; source and target use the
      // same corner.
      xcb_shm_put_image(c, X->Window, X->Gc, uint16_t(X->Size.width()), uint16_t(X->Size.height()), uint16_t(r.x()), uint16_t(r.y()),
                        uint16_t(r.width()), uint16_t(r.height()), int16_t(r.x()), int16_t(r.y()), X->Depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                        X->Segment, 0);
      continue;
    }
    // Plain requests carry whole rows: the area's pixels copied together, in strips the
    // server takes in one request.
    const size_t rowBytes = size_t(r.width()) * 4;
    const int rowsPerStrip = qMax(1, int((xcb_get_maximum_request_length(c) * 4 - 64) / rowBytes));
    // QRect's bottom is the last row inside: top 10 and height 5 give bottom 14. Hence "<=" here
    // and the "+ 1" in the count.
    for (int top = r.top(); top <= r.bottom(); top += rowsPerStrip) {
      const int count = qMin(rowsPerStrip, r.bottom() + 1 - top);
      rows.resize(rowBytes * size_t(count));
      for (int y = 0; y < count; ++y)
        std::memcpy(rows.data() + size_t(y) * rowBytes, X->Plain.data() + size_t(top + y) * size_t(X->Stride) + size_t(r.x()) * 4, rowBytes);
      // xcb has taken the data when the call returns, so the next strip can reuse rows.
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, X->Window, X->Gc, uint16_t(r.width()), uint16_t(count), int16_t(r.x()), int16_t(top), 0,
                    X->Depth, uint32_t(rows.size()), rows.data());
    }
  }
  // One wait covers all the areas: the server handles requests in order, so by this reply it has
  // read the buffer for each of them.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  if (xcb_connection_has_error(c)) {
    if (why) *why = QStringLiteral("The connection to the X server broke.");
    return false;
  }
  return true;
}
