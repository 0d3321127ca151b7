#pragma once
// The busy cursor around long operations. Prefer TBusyCursor: it restores on every path.

void CursorBusy();
void CursorNotBusy();

class TBusyCursor {
public:
  TBusyCursor() { CursorBusy(); }
  ~TBusyCursor() { CursorNotBusy(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};
