/*
 * Keeps one process-wide pile builder and lays plans with it on new bitmaps; the builder must be
 * installed before the first laying.
 */
#include "render/rdPhotoPile.h"

#include "common/ccErrors.h"
#include "render/rdBitmap.h"

namespace {
TPileBuilder& Installed() {
  static TPileBuilder builder;
  return builder;
}
}  // namespace

void SetPileBuilder(TPileBuilder builder) { Installed() = std::move(builder); }
const TPileBuilder& PileBuilder() { return Installed(); }

TPileResult LayPhotoPile(const TPilePlan& plan) {
  KX_ASSERT(bool(PileBuilder()), QStringLiteral("No photo pile builder installed"));
  TPileResult r;
  r.Bitmap = CreateBitmap(plan.Size.width(), plan.Size.height());
  r.Placed = PileBuilder().Lay(plan, r.Bitmap);
  // A negative count means the pile cannot be built, so the bitmap turns black and Placed becomes
  // 0.
  if (r.Placed < 0) r.Bitmap.fill(Qt::black);
  r.Placed = qMax(0, r.Placed);
  return r;
}
