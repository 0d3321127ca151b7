// Scanning a 20 MB web page for its preview picture (found in its last tag), against one
// memchr pass that only counts the page's "<" characters, in the same run.

#include "online/PageImage.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {
// Tags as real heads carry them (quoted attributes, scripts, styles, comments, assets under
// /images/), each card tag once as on a real page, the picture last.
const QByteArray& Page() {
  static const QByteArray page = [] {
    const char* const tags[] = {
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n",
        "<link rel=\"stylesheet\" href=\"/static/css/site.min.css?v=20240101\" media=\"all\">\n",
        "<script type=\"text/javascript\" src=\"https://cdn.example.com/lib/analytics.js\" async></script>\n",
        "<meta property=\"og:title\" content=\"A story about the sea, the sky &amp; the wind\">\n",
        "<style>.a{color:red}.b>.c{margin:0 auto}</style>\n",
        "<link rel='preload' href='/fonts/Sans.woff2' as='font' type='font/woff2' crossorigin>\n",
        "<!-- a comment with <b>markup</b> inside -->\n",
        "<meta name=description content='Wind and waves on the northern coast, in pictures'>\n",
        "<link rel=\"icon\" type=\"image/png\" sizes=\"32x32\" href=\"/images/favicon-32.png\">\n",
        "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n",
    };
    QByteArray p = "<!DOCTYPE html><html lang=\"en\"><head>\n<meta name=twitter:card content=summary_large_image>\n";
    QRandomGenerator random(7);
    while (p.size() < 20 * 1024 * 1024) p += tags[random.bounded(int(std::size(tags)))];
    p += "<meta property=\"og:image\" content=\"https://img.example.com/story/cover.jpg?w=1200\"></head><body></body></html>";
    return p;
  }();
  return page;
}

void BM_CountAngles(benchmark::State& state) {
  const QByteArray& page = Page();
  for (auto _ : state) {
    size_t n = 0;
    const char* p = page.constData();
    const char* const end = p + page.size();
    while ((p = static_cast<const char*>(memchr(p, '<', size_t(end - p))))) {
      ++n;
      ++p;
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}

void BM_FindPreviewPicture(benchmark::State& state) {
  const QByteArray& page = Page();
  const QUrl base(QStringLiteral("https://news.example.com/2024/story.html"));
  for (auto _ : state) {
    const QUrl picture = FindOgImage(page, base);
    if (picture.isEmpty()) state.SkipWithError("no picture found");
    benchmark::DoNotOptimize(picture);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
}  // namespace

BENCHMARK(BM_CountAngles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPreviewPicture)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
