#pragma once
// What every X11 service here needs of xcb: replies freed on every path, and atoms.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

struct TXcbFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using TXcbReply = std::unique_ptr<T, TXcbFree>;

// XCB_ATOM_NONE when the server refuses it, or (onlyIfExists) when no client has made it yet.
inline xcb_atom_t XcbAtom(xcb_connection_t* c, const char* name, bool onlyIfExists = false) {
  TXcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, xcb_intern_atom(c, onlyIfExists, uint16_t(std::strlen(name)), name), nullptr));
  return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}
