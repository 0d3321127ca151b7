#include "render/rdPhotoPile.h"

namespace {
TPileBuilder& Installed() {
  static TPileBuilder builder;
  return builder;
}
}  // namespace

void SetPileBuilder(TPileBuilder builder) { Installed() = std::move(builder); }
const TPileBuilder& PileBuilder() { return Installed(); }
