#include "render/rdImageLoad.h"

#include "animation/anFrameServerFF.h"
#include "animation/anGifReader.h"

#include "common/ccErrors.h"
#include "common/ccFileKinds.h"
#include "common/ccFileNames.h"
#include "common/ccFolders.h"
#include "common/ccHugePages.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "render/rdBitmap.h"
#include "render/rdExif.h"
#include "render/rdFit.h"
#include "render/rdJpegRows.h"
#include "render/rdResample.h"
#include "render/rdWb1.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <openjpeg.h>
#include <turbojpeg.h>

namespace {
constexpr qint64 kMaxJpegFileBytes = 512LL * 1024 * 1024;
// Larger JPEG 2000 pictures are decoded at a reduced resolution: the decoder needs 12 bytes a
// pixel besides ours.
constexpr qint64 kMaxJpeg2000Pixels = 64LL << 20;

// Throws rather than returning null. LoadGraph catches this, but direct callers of the
// single-format loaders have to expect it.
void RequireFile(const QString& fileName) {
  if (!IsExistingFile(fileName)) throw EKorvexError(QStringLiteral("File does not exist: ") + fileName);
}

// Null passes through and an image already in WorkingFormat is returned without conversion, so
// callers can wrap a decoder's result directly.
QImage ToWorking(QImage image) {
  if (image.isNull()) return image;
  if (image.format() == WorkingFormat) return image;
  if (image.hasAlphaChannel()) {
    // Transparent parts show black, as on a bitmap without alpha.
    QImage flat(image.size(), WorkingFormat);
    flat.fill(Qt::black);
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    return flat;
  }
  return image.convertToFormat(WorkingFormat);
}

// Our memory bound is the only one: Qt's own allocation limit (256 MB) is lower and would
// call large valid pictures broken.
void UseOurDecodeLimit() {
  // A static initialiser runs once per process, also with several threads. The limit is given in
  // megabytes: four bytes for each of MaxDecodePixels, plus 64 to spare.
  static const bool once = [] {
    QImageReader::setAllocationLimit(int(MaxDecodePixels * 4 / (1024 * 1024)) + 64);
    return true;
  }();
  Q_UNUSED(once);
}

// One of Qt's readers on a file we open: a name that is not UTF-8 cannot go to Qt by name.
struct TPictureReader {
  // Declared before Reader so that it is destroyed after it; the reader holds a plain pointer to
  // this file.
  QFile File;
  QImageReader Reader;
  TPictureReader(const QString& fileName, const QByteArray& format) {
    UseOurDecodeLimit();
    OpenForReading(File, fileName);
    Reader.setDevice(&File);
    // An empty format lets Qt recognise the file by its content.
    Reader.setFormat(format);
    // Turning is left to RotateExif; with Qt doing it as well, a photo would be turned twice.
    Reader.setAutoTransform(false);
  }
};

// The logical screen a GIF's header claims; invalid for other files.
QSize GifScreen(const QByteArray& head) {
  if (head.size() < 10 || !head.startsWith("GIF")) return QSize();
  const auto* b = reinterpret_cast<const quint8*>(head.constData());
  const QSize screen(b[6] | b[7] << 8, b[8] | b[9] << 8);
  return screen.isEmpty() ? QSize() : screen;  // none: the images' extent
}

// Refusing sizes outside the window before decoding.
QImage ReadWithQt(const QString& fileName, const QByteArray& format, bool sizeWindow, int* frames = nullptr) {
  TPictureReader opened(fileName, format);
  QImageReader& reader = opened.Reader;
  const QSize size = reader.size();
  if (size.isValid() && !PlausiblePictureSize(size, opened.File.size())) return QImage();
  // Qt's GIF reader tells the first image's size but draws on the whole logical screen.
  const QSize screen = GifScreen(opened.File.peek(10));
  if (!PlausiblePictureSize(screen, opened.File.size()) || (sizeWindow && screen.isValid() && !InSizeWindow(screen))) return QImage();
  if (sizeWindow && size.isValid() && !InSizeWindow(size)) return QImage();
  if (frames) *frames = qMax(1, reader.imageCount());
  QImage image = reader.read();
  if (image.isNull() || (sizeWindow && !InSizeWindow(image.size()))) return QImage();
  return ToWorking(image);
}

QString JpegResultText(TJpegResult r) {
  switch (r) {
    case JPEG_EOF: return QStringLiteral("JPEG_EOF!");
    case JPEG_OUTOFMEM: return QStringLiteral("JPEG_OUTOFMEM!");
    case JPEG_CPUNOTSUPPORTED: return QStringLiteral("JPEG_CPUNOTSUPPORTED!");
    case JPEG_BADFILE: return QStringLiteral("JPEG_BADFILE!");
    case JPEG_FORMATNOTSUPPORTED: return QStringLiteral("JPEG_FORMATNOTSUPPORTED!");
    default: return QString();
  }
}

// Releases the decoder on each of DecodeTurbo's many early returns.
struct TTurbo {
  tjhandle Handle = tjInitDecompress();
  ~TTurbo() {
    if (Handle) tjDestroy(Handle);
  }
};

// The smallest reduction the decoder offers that keeps the picture at least that large (the
// size as shown, so `turned` swaps the sides); 1/1 when none does.
tjscalingfactor ScaleForAtLeast(int w, int h, QSize atLeast, bool turned) {
  if (turned) std::swap(w, h);
  tjscalingfactor best{1, 1};
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  for (int i = 0; factors && i < count; ++i) {
    const tjscalingfactor f = factors[i];
    // Enlargements are passed over, and so is whatever is not smaller than the best so far, so the
    // order of the list does not matter. A 4000 × 3000 photo that must stay at least 1921 × 1441
    // gets 1/2 (2000 × 1500), since 3/8 would give only 1500 × 1125.
    if (f.num > f.denom || double(f.num) / f.denom >= double(best.num) / best.denom) continue;
    if (TJSCALED(w, f) >= atLeast.width() && TJSCALED(h, f) >= atLeast.height()) best = f;
  }
  return best;
}

// Decodes JPEG bytes with TurboJPEG, reduced by `scale` (1, 2, 4, 8) in the DCT, or by the
// largest reduction that keeps it as large as `atLeastFor` (given the size as shown) asks.
QImage DecodeTurbo(const QByteArray& bytes, int scale, TJpegResult& result,
                   const std::function<QSize(QSize)>& atLeastFor = nullptr, bool turned = false) {
  TTurbo tj;
  if (!tj.Handle) {
    result = JPEG_OUTOFMEM;
    return QImage();
  }
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  if (tjDecompressHeader3(tj.Handle, data, static_cast<unsigned long>(bytes.size()), &w, &h, &subsamp, &colorspace) != 0) {
    result = JPEG_BADFILE;
    return QImage();
  }
  if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
    result = JPEG_FORMATNOTSUPPORTED;  // the general decoder converts CMYK
    return QImage();
  }
  const QSize atLeast = atLeastFor ? atLeastFor(turned ? QSize(h, w) : QSize(w, h)) : QSize();
  const tjscalingfactor factor = atLeast.isValid() ? ScaleForAtLeast(w, h, atLeast, turned) : tjscalingfactor{1, scale};
  const int sw = TJSCALED(w, factor);
  const int sh = TJSCALED(h, factor);
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) {
    result = JPEG_BADFILE;
    return QImage();
  }
  if (qint64(sw) * sh > MaxDecodePixels || !PlausiblePictureSize(QSize(w, h), bytes.size())) {
    result = JPEG_OUTOFMEM;
    return QImage();
  }
  QImage image = NewLargeImage(sw, sh, WorkingFormat);
  if (image.isNull()) {
    result = JPEG_OUTOFMEM;
    return QImage();
  }
  if (const int decoders = DecodersFor(qint64(sw) * sh);
      decoders > 1 && DecodeJpegOnCores(data, size_t(bytes.size()), factor.num, factor.denom, image, decoders)) {
    result = JPEG_SUCCESS;
    return image;
  }
  // A truncated file would decode as far as it goes and then fill the rest; we want whole
  // pictures only, so the first warning stops the decode. Harmless warnings (stray bytes
  // between segments are common in camera files) get a second, tolerant pass.
  auto decode = [&](int flags) {
    return tjDecompress2(tj.Handle, data, static_cast<unsigned long>(bytes.size()), image.bits(), sw,
                         int(image.bytesPerLine()), sh, TJPF_BGRX, TJFLAG_FASTDCT | flags);
  };
  auto truncated = [](const QByteArray& why) { return why.toLower().contains("premature end"); };
  if (decode(TJFLAG_STOPONWARNING) != 0) {
    QByteArray why = tjGetErrorStr2(tj.Handle);
    if (tjGetErrorCode(tj.Handle) != TJERR_WARNING || truncated(why)) {
      result = truncated(why) ? JPEG_EOF : JPEG_BADFILE;
      return QImage();
    }
    if (decode(0) != 0) {
      why = tjGetErrorStr2(tj.Handle);
      if (tjGetErrorCode(tj.Handle) != TJERR_WARNING || truncated(why)) {
        result = truncated(why) ? JPEG_EOF : JPEG_BADFILE;
        return QImage();
      }
    }
  }
  result = JPEG_SUCCESS;
  return image;
}

// Empty stands for a file that cannot be opened, is over the limit or holds nothing; callers tell
// failure by the length alone.
QByteArray ReadWhole(const QString& fileName, qint64 limit) {
  QFile file;
  if (!OpenForReading(file, fileName) || file.size() > limit) return QByteArray();
  return file.readAll();
}

// ---- JPEG 2000 through OpenJPEG

QImage DecodeOpenJpeg(const QString& fileName) {
  QFile probe;
  if (!OpenForReading(probe, fileName)) return QImage();
  const QByteArray head = probe.read(12);
  const qint64 fileBytes = probe.size();
  probe.close();
  OPJ_CODEC_FORMAT codec = OPJ_CODEC_J2K;
  // The box signature at bytes 4 to 7 marks a JP2 container, and FF 4F at the start a bare
  // codestream. Anything else is refused before a decoder is created.
  if (head.size() >= 12 && head.mid(4, 4) == "jP  ") codec = OPJ_CODEC_JP2;
  else if (!(head.size() >= 4 && quint8(head[0]) == 0xFF && quint8(head[1]) == 0x4F)) return QImage();

  opj_codec_t* codecHandle = opj_create_decompress(codec);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  opj_stream_t* stream = opj_stream_create_default_file_stream(FileNameToBytes(fileName).constData(), OPJ_TRUE);
  opj_image_t* img = nullptr;
  QImage out;
  // OpenJPEG reports through callbacks; these drop the messages, and failure shows only as a null
  // image.
  auto quiet = [](const char*, void*) {};
  opj_set_error_handler(codecHandle, quiet, nullptr);
  opj_set_warning_handler(codecHandle, quiet, nullptr);
  opj_set_info_handler(codecHandle, quiet, nullptr);
  if (stream && opj_setup_decoder(codecHandle, &params) && opj_read_header(stream, codecHandle, &img) && img) {
    // The corners are unsigned 32-bit numbers, so the subtraction is done in 64 bits to keep a
    // reversed pair negative, which the sanity check then refuses.
    qint64 w = qint64(img->x1) - img->x0, h = qint64(img->y1) - img->y0;
    // The decoder keeps 32 bits per sample of every component besides our picture: only
    // what can be a real picture of this file's size is decoded, and in bounded memory.
    const bool sane = w >= 1 && h >= 1 && w <= MaxSide && h <= MaxSide && w * h <= MaxDecodePixels &&
                      img->numcomps >= 1 && img->numcomps <= 4 && PlausiblePictureSize(QSize(int(w), int(h)), fileBytes);
    // Each step halves both sides, with at most five steps. One step takes 10000 × 9000, which is
    // 90 million pixels against a bound of about 67 million, to 5000 × 4500.
    int reduce = 0;
    while (sane && reduce < 5 && (w >> reduce) * (h >> reduce) > kMaxJpeg2000Pixels) ++reduce;
    // The factor can be set only once the header has been read, and must be set before decoding.
    // If it is rejected the picture is not decoded at all, since the full size would break the
    // memory bound.
    const bool reduced = reduce == 0 || opj_set_decoded_resolution_factor(codecHandle, OPJ_UINT32(reduce));
    // Rounds up, as the codec does for reduced resolutions: 1001 columns at one step become 501.
    w = (w + (1 << reduce) - 1) >> reduce;
    h = (h + (1 << reduce) - 1) >> reduce;
    if (sane && reduced && opj_decode(codecHandle, stream, img) && opj_end_decompress(codecHandle, stream)) {
      // Three or more components are taken as red, green and blue with a fourth ignored; one or
      // two are shown as grey from the first.
      const int n = int(img->numcomps) >= 3 ? 3 : 1;
      bool usable = true;
      // Checked for the components in use, because sample below reads their data and divides its
      // range by their sizes without further tests.
      for (int c = 0; c < n; ++c) usable = usable && img->comps[c].data && img->comps[c].w > 0 && img->comps[c].h > 0;
      if (usable) {
        out = QImage(int(w), int(h), WorkingFormat);
        auto sample = [&](int c, int x, int y) {
          const opj_image_comp_t& comp = img->comps[c];
          // A component may be stored with fewer samples than the picture has pixels, so the
          // position is scaled: with 500 samples for 1000 columns, column 999 reads sample 499.
          const int cx = qMin(int(comp.w) - 1, x * int(comp.w) / int(w));
          const int cy = qMin(int(comp.h) - 1, y * int(comp.h) / int(h));
          int v = comp.data[qint64(cy) * comp.w + cx];
          // Signed samples are moved up to start at 0, so -128 to 127 becomes 0 to 255 at 8 bits.
          // Other depths are then shifted to 8 bits: 4095 at 12 bits becomes 255.
          if (comp.sgnd) v += 1 << (comp.prec - 1);
          if (comp.prec > 8) v >>= (comp.prec - 8);
          else if (comp.prec < 8) v <<= (8 - comp.prec);
          return qBound(0, v, 255);
        };
        for (int y = 0; y < int(h); ++y) {
          auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
          for (int x = 0; x < int(w); ++x) {
            const int r = sample(0, x, y);
            line[x] = n == 3 ? qRgb(r, sample(1, x, y), sample(2, x, y)) : qRgb(r, r, r);
          }
        }
      }
    }
  }
  // Reached on success and on failure alike, so each object is released only if it was created.
  if (img) opj_image_destroy(img);
  if (stream) opj_stream_destroy(stream);
  opj_destroy_codec(codecHandle);
  return out;
}

// ---- header probes

struct TProbe {
  QFile File;
  bool Get(quint8& b) {
    char c;
    if (!File.getChar(&c)) return false;
    b = quint8(c);
    return true;
  }
  // Big-endian, as JPEG stores its lengths and sizes. The value is left untouched when the file
  // ends early.
  bool BE16(int& v) {
    quint8 a, b;
    if (!Get(a) || !Get(b)) return false;
    v = (a << 8) | b;
    return true;
  }
  bool Skip(qint64 n) { return File.seek(File.pos() + n); }
};

// Walks the segments up to the first frame header. Both results stay -1 when none is found.
void ProbeJpeg(TProbe& p, int& width, int& height) {
  width = height = -1;
  const qint64 size = p.File.size();
  quint8 b0, b1;
  if (size <= 8 || !p.Get(b0) || !p.Get(b1) || b0 != 0xFF || b1 != 0xD8) return;
  quint8 c;
  if (!p.Get(c)) return;
  // On each round c holds the byte that should be a marker's FF, so every branch has to leave the
  // next such byte in it.
  while (p.File.pos() < size - 8) {
    if (c != 0xFF) {  // stray bytes between segments: on to the next marker
      if (!p.Get(c)) return;
      continue;
    }
    quint8 marker;
    if (!p.Get(marker)) return;
    // Every start of frame: baseline, extended, progressive, lossless, arithmetic-coded
    // (not DHT C4, JPG C8 and DAC CC, which share the range).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      int h = 0, w = 0;
      // Skips the two length bytes and the sample precision; the height is stored before the
      // width.
      if (!p.Skip(3) || !p.BE16(h) || !p.BE16(w)) return;
      height = h;
      width = w;
      return;
    }
    if (marker == 0xFF) continue;  // fill byte: the marker code is next
    // These markers stand alone without a length. Reading one would take picture data for a length
    // and jump to a wrong place.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
      if (!p.Get(c)) return;
      continue;
    }
    int length = 0;
    // The length counts its own two bytes, so a segment of length 16 has 14 more to skip. A value
    // under 2 would move backwards.
    if (!p.BE16(length) || length < 2 || !p.Skip(length - 2) || !p.Get(c)) return;
  }
}

void ProbePng(TProbe& p, int& width, int& height) {
  // The 26 bytes cover the signature, the IHDR chunk's length and name, and the width and height
  // at offsets 16 and 20.
  const QByteArray head = p.File.read(26);
  if (head.size() < 8 || head.left(8) != QByteArray("\x89PNG\r\n\x1A\n", 8)) {
    width = height = -1;
    return;
  }
  // Leaves the numbers as the caller set them, which is -1 from GetImageResolution.
  if (head.size() < 26) return;
  width = (quint8(head[18]) << 8) | quint8(head[19]);
  height = (quint8(head[22]) << 8) | quint8(head[23]);
}

void ProbeGif(TProbe& p, int& width, int& height) {
  width = height = -1;
  const QByteArray head = p.File.read(13);
  if (head.size() < 13 || !head.startsWith("GIF")) return;
  const quint8 flags = quint8(head[10]);
  if (flags & 0x80) {
    // Three bytes a colour and 2^(n+1) colours: n = 7 gives 3 × 256 = 768 bytes.
    const qint64 table = 3LL << ((flags & 7) + 1);
    if (table >= p.File.size() || !p.Skip(table)) return;
  }
  quint8 b;
  while (p.Get(b)) {
    if (b != 0x2C) continue;
    // Left, top, width and height follow the separator, two bytes each with the low byte first, so
    // the width starts at offset 4. This is the frame's size, not that of the logical screen.
    const QByteArray desc = p.File.read(10);
    if (desc.size() < 10) return;
    width = quint8(desc[4]) | (quint8(desc[5]) << 8);
    height = quint8(desc[6]) | (quint8(desc[7]) << 8);
    return;
  }
}

void ProbeBmp(TProbe& p, int& width, int& height) {
  const QByteArray head = p.File.read(26);
  if (head.size() < 26) return;
  auto le32 = [&](int at) {
    return qint32(quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8 | quint32(quint8(head[at + 2])) << 16 |
                  quint32(quint8(head[at + 3])) << 24);
  };
  // Both are signed: a bitmap stored from the top row down has a negative height, which is passed
  // on as it is.
  width = le32(18);
  height = le32(22);
}

// ---- GIF frames, found by walking the blocks without decoding

constexpr qint64 kMaxGifFileBytes = 256LL * 1024 * 1024;

struct TGifFrames {
  int Frames = 0;
  QByteArray Middle;  // header, colour table, the middle frame alone and the trailer
  // The middle frame covers the whole screen and sees nothing through: alone, it is what
  // the animation shows at that point.
  bool MiddleStandsAlone = false;
};

TGifFrames ScanGif(const QByteArray& bytes) {
  TGifFrames result;
  const auto* b = reinterpret_cast<const quint8*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n < 13 || !bytes.startsWith("GIF")) return result;
  qsizetype at = 13;
  if (b[10] & 0x80) at += 3LL << ((b[10] & 7) + 1);
  const qsizetype head = at;
  // Sub-blocks: a length byte and that many bytes, up to a zero length.
  auto skipBlocks = [&](qsizetype p) -> qsizetype {
    while (p < n && b[p] != 0) p += 1 + b[p];
    return p < n ? p + 1 : -1;
  };
  struct TSpan {
    qsizetype Control = -1, Start = 0, End = 0;
  };
  std::vector<TSpan> frames;
  qsizetype control = -1;
  while (at > 0 && at < n) {
    const quint8 kind = b[at];
    if (kind == 0x3B) break;  // trailer
    if (kind == 0x21 && at + 1 < n) {
      if (b[at + 1] == 0xF9) control = at;
      at = skipBlocks(at + 2);
    } else if (kind == 0x2C && at + 10 <= n) {
      TSpan frame{control, at, 0};
      qsizetype p = at + 10;
      if (b[at + 9] & 0x80) p += 3LL << ((b[at + 9] & 7) + 1);
      p = p + 1 < n ? skipBlocks(p + 1) : -1;  // the LZW minimum code size, then the data
      if (p < 0) break;
      frame.End = p;
      frames.push_back(frame);
      control = -1;
      at = p;
    } else {
      break;  // not a GIF block: what was found so far stands
    }
  }
  result.Frames = int(frames.size());
  if (frames.empty()) return result;
  const TSpan& middle = frames[frames.size() / 2];
  result.Middle = bytes.left(head);
  const auto le16 = [&](qsizetype p) { return int(b[p]) | int(b[p + 1]) << 8; };
  const bool transparent = middle.Control >= 0 && middle.Control + 8 <= n && (b[middle.Control + 3] & 1);
  result.MiddleStandsAlone = !transparent && le16(middle.Start + 1) == 0 && le16(middle.Start + 3) == 0 &&
                             le16(middle.Start + 5) == le16(6) && le16(middle.Start + 7) == le16(8);
  if (middle.Control >= 0 && middle.Control + 8 <= n) {
    QByteArray gce = bytes.mid(middle.Control, 8);
    gce[3] = char(quint8(gce[3]) & 0xE3);  // no disposal: it is the only frame
    result.Middle += gce;
  }
  result.Middle += bytes.mid(middle.Start, middle.End - middle.Start);
  result.Middle += char(0x3B);
  return result;
}

// A PNG read row by row into twice the thumbnail's width (Qt averages the rows as they come),
// never whole; null when it is no such PNG or it is interlaced (whose rows come in passes).
QImage LoadPngReduced(const QString& fileName, int thumbWidth, int& width, int& height) {
  if (!IsExistingFile(fileName)) return QImage();
  TPictureReader opened(fileName, "png");
  const QByteArray head = opened.File.peek(29);
  if (head.size() < 29 || !head.startsWith("\x89PNG\r\n\x1A\n") || head[28] != 0) return QImage();
  QImageReader& reader = opened.Reader;
  const QSize full = reader.size();
  if (!InSizeWindow(full) || !PlausiblePictureSize(full, opened.File.size())) return QImage();
  const int w = qMin(full.width(), 2 * thumbWidth);
  if (w < full.width()) reader.setScaledSize(QSize(w, qMax(1, int(qint64(full.height()) * w / full.width()))));
  QImage image = ToWorking(reader.read());
  if (image.isNull()) return image;
  width = full.width();
  height = full.height();
  return image;
}

// The height follows the aspect and is at least 1, so a very wide picture still gives an image.
// The source must not be empty, as its width is the divisor.
QImage ScaleToWidth(const QImage& image, int thumbWidth) {
  const int h = qMax(1, int(std::lround(double(thumbWidth) * image.height() / image.width())));
  return StretchBitmap(image, thumbWidth, h);
}
}  // namespace

QString GraphFormatName(int code) {
  switch (code) {
    case gfUnreadable: return QStringLiteral("unreadable");
    case gfBmp: return QStringLiteral("BMP");
    case gfPng: return QStringLiteral("PNG");
    case gfGif: return QStringLiteral("GIF");
    case gfJpeg: return QStringLiteral("JPEG");
    case gfJpeg2000: return QStringLiteral("JPEG 2000");
    case gfWb1: return QStringLiteral("WB1");
    default: return QStringLiteral("unknown");
  }
}

// Apart from the two kinds asked for first, the leading bytes decide and not the extension. A file
// that cannot be opened throws, while one under 8 bytes is reported as unreadable.
int DetectGraphFormat(const QString& fileName) {
  if (IsJpeg2000(fileName)) return gfJpeg2000;
  if (IsWB1(fileName)) return gfWb1;
  QFile file;
  if (!OpenForReading(file, fileName))
    throw EStreamError(QStringLiteral("Cannot open %1.").arg(fileName) + QLatin1Char('\n') + file.errorString());
  const QByteArray head = file.read(8);
  if (head.size() < 8) return gfUnreadable;
  if (head.startsWith("BM")) return gfBmp;
  if (head == QByteArray("\x89PNG\r\n\x1A\n", 8)) return gfPng;
  if (head.startsWith("GIF")) return gfGif;
  if (quint8(head[0]) == 0xFF && quint8(head[1]) == 0xD8) return gfJpeg;
  return gfUnknown;
}

// Applies no size window, unlike LoadPngFile and LoadGifFile, so the useWic choice in LoadGraph
// also decides whether very small or large pictures are accepted.
QImage LoadGraphWic(const QString& fileName) { return ReadWithQt(fileName, QByteArray(), false); }

QImage LoadBmpFile(const QString& fileName) {
  RequireFile(fileName);
  QImage image = ReadWithQt(fileName, "bmp", false);
  return image.width() > 0 && image.height() > 0 ? image : QImage();
}

QImage LoadPngFile(const QString& fileName) {
  RequireFile(fileName);
  return ReadWithQt(fileName, "png", true);
}

// The count is 0 when the size was refused before decoding, but can be set although the returned
// image is null.
QImage LoadGifFile(const QString& fileName, int& frameCount) {
  RequireFile(fileName);
  frameCount = 0;
  return ReadWithQt(fileName, "gif", true, &frameCount);
}

QImage LoadGifMiddleFrame(const QString& fileName) {
  RequireFile(fileName);
  // Frames are deltas over the ones before: the middle one as the animation composes it.
  QImage image = ExtractMiddleFrame(fileName);
  if (image.isNull() || !InSizeWindow(image.size())) return QImage();
  if (image.format() != QImage::Format_ARGB32) return ToWorking(image);
  // A GIF's pixels are opaque or clear: made black in place, no second canvas.
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = qAlpha(line[x]) == 0 ? 0xFF000000u : line[x] | 0xFF000000u;
  }
  image.reinterpretAsFormat(WorkingFormat);
  return image;
}

QImage LoadJpegFile(const QString& fileName, int scale) {
  RequireFile(fileName);
  TPictureReader opened(fileName, "jpeg");
  QImageReader& reader = opened.Reader;
  const QSize full = reader.size();
  if (!full.isValid() || !PlausiblePictureSize(full, opened.File.size())) return QImage();
  // Rounds up like TJSCALED, so both decoders return the same size: 1001 columns at scale 4 give
  // 251.
  if (scale > 1) reader.setScaledSize(QSize((full.width() + scale - 1) / scale, (full.height() + scale - 1) / scale));
  QImage image = reader.read();
  if (image.isNull() || !InSizeWindow(image.size())) return QImage();
  return ToWorking(image);
}

QImage LoadJpeg2000File(const QString& fileName) {
  RequireFile(fileName);
  QImage image = DecodeOpenJpeg(fileName);
  return InSizeWindow(image.size()) ? image : QImage();
}

QImage LoadWb1File(const QString& fileName) {
  RequireFile(fileName);
  TWb1Obj wb1;
  if (!wb1.LoadFromFile(fileName) || !InSizeWindow(wb1.InternalJPG.size())) return QImage();
  return ToWorking(wb1.InternalJPG);
}

// Both pointers may be null. The failure text is empty on success, and a file that was never
// decoded keeps JPEG_BADFILE, which makes LoadGraph try the general decoder.
QImage LoadJpegFast(const QString& fileName, TJpegResult* result, QString* failure) {
  TJpegResult r = JPEG_BADFILE;
  QString why;
  QImage image;
#ifdef _WIN32
  constexpr int kMaxPath = 260;
#else
  constexpr int kMaxPath = 4096;
#endif
  if (fileName.length() > kMaxPath) {
    why = QStringLiteral("File name too long!");
  } else {
    const QByteArray bytes = ReadWhole(fileName, kMaxJpegFileBytes);
    if (bytes.size() < 10) {
      why = bytes.isEmpty() ? QStringLiteral("Cannot read the file!") : QStringLiteral("File is too small!");
    } else {
      image = DecodeTurbo(bytes, 1, r);
      why = JpegResultText(r);
    }
  }
  if (result) *result = r;
  if (failure) *failure = why;
  return r == JPEG_SUCCESS ? image : QImage();
}

namespace {
// A file that exists but cannot be read is one picture that fails, not a failed change: the
// error goes to the log and the file counts as unreadable.
int DetectGraphFormatLogged(const QString& fileName) {
  try {
    return DetectGraphFormat(fileName);
  } catch (const EKorvexError& e) {
    LogIfReady(lvErrors, QStringLiteral("EStreamError: ") + e.Message());
    return gfUnreadable;
  }
}
}  // namespace

// Uses the same choice of factor as DecodeTurbo, so the decoded size is known beforehand. The
// sides are given as shown already, so no swap is needed.
QSize JpegDecodedSize(QSize shown, QSize atLeast) {
  if (!atLeast.isValid()) return shown;
  const tjscalingfactor f = ScaleForAtLeast(shown.width(), shown.height(), atLeast, false);
  return {TJSCALED(shown.width(), f), TJSCALED(shown.height(), f)};
}

QImage LoadGraphAtLeast(const QString& fileName, bool exifRotate, const std::function<QSize(QSize)>& atLeastFor) {
  const int code = DetectGraphFormatLogged(fileName);
  if (code == gfUnreadable) return QImage();
  // Only JPEG can be reduced while decoding; other formats come back at full size, and the caller
  // has to scale them.
  if (!atLeastFor || code != gfJpeg) return LoadGraph(fileName, exifRotate, true);
  const QByteArray bytes = ReadWhole(fileName, kMaxJpegFileBytes);
  // Read before decoding, because a quarter turn decides which stored side the wished width
  // applies to.
  const TExifData exif = exifRotate ? ExifFromBytes(bytes) : TExifData();
  const int angle = ExifAngle(exif.Orientation);
  TJpegResult r = JPEG_BADFILE;
  QImage image = bytes.size() >= 10 ? DecodeTurbo(bytes, 1, r, atLeastFor, angle == 90 || angle == 270) : QImage();
  // LoadGraph turns the picture itself, so its result is returned directly and does not pass
  // RotateExif below.
  if (image.isNull()) return r == JPEG_FORMATNOTSUPPORTED || r == JPEG_BADFILE ? LoadGraph(fileName, exifRotate, true) : QImage();
  RotateExif(image, exif);
  return image;
}

QImage LoadPhotoAtWidth(const QString& fileName, int width) {
  if (width < 1) return QImage();
  QImage image;
  // This detection is the one that throws, so a file that cannot be opened raises an error here
  // instead of giving a null image.
  if (DetectGraphFormat(fileName) == gfGif) {
    image = LoadGifMiddleFrame(fileName);
  } else {
    image = LoadGraphAtLeast(fileName, true, [width](QSize shown) {
      if (shown.width() < 1) return QSize();
      // The height is rounded up so that the reduced decode does not fall short: 4001 × 3000 at
      // width 300 needs 224.94 rows and asks for 225.
      return QSize(width, int((qint64(width) * shown.height() + shown.width() - 1) / shown.width()));
    });
  }
  if (image.isNull()) return image;
  // The decode is usually larger than asked; the exact width comes from this one resample.
  if (image.width() != width) ResizeToWidth(image, width);
  return image;
}

QImage LoadGraph(const QString& fileName, bool exifRotate, bool useWic) {
  // A missing file is a mistake of the caller and is raised as an internal error, whereas an
  // unreadable one returns null.
  if (!FileExistsMsg(fileName)) KX_INTERNAL_ERROR(QStringLiteral("LoadGraph: the file does not exist: ") + fileName);
  const int code = DetectGraphFormatLogged(fileName);
  if (code == gfUnreadable) return QImage();
  if (IsJpeg(fileName) && code == gfPng) {
    LogIfReady(lvWarnings, fileName + QStringLiteral("\r\n") +
            QStringLiteral(" is a PNG file with invalid file extension (jpg). You can fix this by changing the "
                           "extension from JPG to PNG."));
    return QImage();
  }
  try {
    switch (code) {
      case gfBmp: return LoadBmpFile(fileName);
      case gfPng: return useWic ? LoadGraphWic(fileName) : LoadPngFile(fileName);
      case gfGif: {
        int frames = 0;
        return useWic ? LoadGraphWic(fileName) : LoadGifFile(fileName, frames);
      }
      case gfJpeg: {
        TJpegResult r = JPEG_BADFILE;
        QImage image = LoadJpegFast(fileName, &r);
        // The general decoder is for what TurboJPEG does not do (CMYK); a truncated or
        // implausible file stays refused.
        if (image.isNull() && (r == JPEG_FORMATNOTSUPPORTED || r == JPEG_BADFILE))
          image = useWic ? LoadGraphWic(fileName) : LoadJpegFile(fileName, 1);
        // Applies to the result of either JPEG decoder, as neither has turned the picture.
        if (!image.isNull() && exifRotate) RotateExif(image, LoadExifData(fileName));
        return image;
      }
      case gfJpeg2000: return LoadJpeg2000File(fileName);
      case gfWb1: return LoadWb1File(fileName);
      default: return LoadGraphWic(fileName);
    }
  } catch (const EKorvexError&) {
    return QImage();  // decoders never report; the caller shows its stand-in
  }
}

// Reads just the header, and gives the stored sides without the EXIF turn. -1 in both means the
// size is unknown.
void GetImageResolution(const QString& fileName, int& width, int& height) {
  width = height = -1;
  TProbe p;
  const bool jpeg = IsJpeg(fileName), png = IsPng(fileName), gif = IsGif(fileName), bmp = IsBmp(fileName);
  if (!(jpeg || png || gif || bmp) || !OpenForReading(p.File, fileName)) return;
  if (jpeg) ProbeJpeg(p, width, height);
  else if (png) ProbePng(p, width, height);
  else if (gif) ProbeGif(p, width, height);
  else ProbeBmp(p, width, height);
}

// The smaller ratio rounded down to 1, 2, 4 or 8 keeps the decode no smaller than the box: 1600 ×
// 1200 for width 300 gives 5.33, so scale 4 and 400 columns, which are then resampled to 300.
int JpegThumbScale(int width, int height, int thumbWidth, int thumbHeight) {
  const double byWidth = double(width) / thumbWidth;
  const int factor = int(thumbHeight <= 0 ? byWidth : qMin(double(height) / thumbHeight, byWidth));
  return factor < 2 ? 1 : factor < 4 ? 2 : factor < 8 ? 4 : 8;
}

QImage ExtractThumbnailJpg(const QString& fileName, int thumbWidth, int thumbHeight, int& width, int& height) {
  KX_ASSERT(AppLog() != nullptr, QStringLiteral("The log window is not ready yet!"));
  RequireFile(fileName);
  GetImageResolution(fileName, width, height);
  // Called with no thumbnail width, the function serves to read the size alone.
  if (thumbWidth <= 0) return QImage();
  // A header the probe cannot read decodes at full scale; only a failed decode gives none.
  const bool probed = width > 0 && height > 0;
  const int scale = probed ? JpegThumbScale(width, height, thumbWidth, thumbHeight) : 1;
  const QByteArray bytes = ReadWhole(fileName, kMaxJpegFileBytes);
  TJpegResult r = JPEG_BADFILE;
  QImage image = bytes.size() >= 10 ? DecodeTurbo(bytes, scale, r) : QImage();
  if (image.isNull() && (r == JPEG_FORMATNOTSUPPORTED || r == JPEG_BADFILE))
    image = LoadJpegFile(fileName, scale);  // CMYK and other rarities
  if (image.isNull()) {
    LogIfReady(lvErrors, QStringLiteral("ExtractThumbnailJpg. Invalid file: ") + fileName);
    return QImage();
  }
  if (!InSizeWindow(image.size())) return QImage();
  if (!probed) {
    // Taken before the EXIF turn, so they are stored sides just as the probe reports them. After
    // an unprobed decode the scale was 1, so this is the full size.
    width = image.width();
    height = image.height();
  }
  // The photo's start is already in memory, so the file is not read again.
  RotateExif(image, ExifFromBytes(bytes.left(256 * 1024)));
  // The box follows the upright picture: a photo stored on its side is as tall as its
  // neighbours, not squeezed into a landscape box.
  if (thumbHeight == -1) thumbHeight = int(std::lround(double(thumbWidth) * image.height() / image.width()));
  int boxW = thumbWidth, boxH = qMax(1, thumbHeight);
  // Shrinks the box to the picture's aspect, so nothing is distorted: an upright 1000 × 2000 photo
  // in a 300 × 200 box becomes 100 × 200.
  const double boxAspect = double(boxW) / boxH, picAspect = double(image.width()) / image.height();
  if (boxAspect > picAspect) boxW = int(std::lround(double(boxH) * image.width() / image.height()));
  else if (boxAspect < picAspect) boxH = int(std::lround(double(boxW) * image.height() / image.width()));
  return StretchBitmap(image, qMax(1, boxW), qMax(1, boxH));
}

// 0 means Qt cannot read the file, and a still picture counts as 1.
int FrameCountOf(const QString& fileName) {
  TPictureReader opened(fileName, QByteArray());
  return opened.Reader.canRead() ? qMax(1, opened.Reader.imageCount()) : 0;
}

QImage LoadThumbnail(const QString& fileName, int thumbWidth, int& width, int& height, int& frameCount) {
  frameCount = 1;
  if (IsVideo(fileName)) {
    // The video frame server's stand-in, with its two frames.
    const QImage stand = TFrameServerFF::ExtractMiddleFrame(fileName, &frameCount);
    width = stand.width();
    height = stand.height();
    return ScaleToWidth(stand, thumbWidth);
  }
  if (IsGif(fileName)) {
    const TGifFrames gif = ScanGif(ReadWhole(fileName, kMaxGifFileBytes));
    if (gif.Frames > 1 && !gif.MiddleStandsAlone) {
      // A frame drawn over the ones before: the middle one composed as the animation shows it.
      frameCount = gif.Frames;
      const QImage frame = LoadGifMiddleFrame(fileName);
      if (!frame.isNull()) {
        width = frame.width();
        height = frame.height();
        return ScaleToWidth(frame, thumbWidth);
      }
    } else if (gif.Frames > 1) {
      frameCount = gif.Frames;
      // The middle frame shows the animation best. Whole on its own, it is cut out as a GIF
      // of its own, so no frame before it is decoded or composited.
      QBuffer buffer;
      buffer.setData(gif.Middle);
      buffer.open(QIODevice::ReadOnly);
      UseOurDecodeLimit();
      QImageReader reader(&buffer, "gif");
      QImage frame;
      if (InSizeWindow(reader.size()) && PlausiblePictureSize(reader.size(), gif.Middle.size())) frame = ToWorking(reader.read());
      if (!frame.isNull()) {
        width = frame.width();
        height = frame.height();
        return ScaleToWidth(frame, thumbWidth);
      }
    }
  }
  // A file named as a JPEG is decoded as one, whatever it holds.
  if (IsJpeg(fileName)) return ExtractThumbnailJpg(fileName, thumbWidth, -1, width, height);
  if (QImage reduced = LoadPngReduced(fileName, thumbWidth, width, height); !reduced.isNull()) return ScaleToWidth(reduced, thumbWidth);
  QImage image = IsExistingFile(fileName) ? LoadGraph(fileName, true, true) : QImage();
  if (image.width() > 0 && image.height() > 0) {
    width = image.width();
    height = image.height();
    return ScaleToWidth(image, thumbWidth);
  }
  width = height = -1;
  frameCount = 0;
  return QImage();
}

qint64 ThumbnailBytes(const QString& fileName, int thumbWidth) {
  const qint64 thumb = qint64(thumbWidth) * thumbWidth * 4 * 4;
  QFile file;
  if (IsVideo(fileName) || !OpenForReading(file, fileName)) return thumb;
  const qint64 fileBytes = file.size();
  const QByteArray head = file.peek(29);
  QSize size = GifScreen(head);
  const bool gif = head.startsWith("GIF");
  if (!size.isValid()) {
    UseOurDecodeLimit();
    QImageReader reader(&file);
    size = reader.size();
  }
  // What is refused before decoding costs nothing.
  if (!size.isValid() || !PlausiblePictureSize(size, fileBytes)) return thumb;
  const qint64 pixels = qint64(size.width()) * size.height();
  if (IsJpeg(fileName)) {
    const int scale = JpegThumbScale(size.width(), size.height(), thumbWidth, -1);
    return fileBytes + pixels / (scale * scale) * 4 * 2 + thumb;
  }
  if (head.startsWith("\x89PNG\r\n\x1A\n") && head.size() >= 29 && head[28] == 0) return thumb + qint64(size.width()) * 16;
  // An animation's one canvas (its file read to find the middle); a still picture decoded
  // and converted.
  if (gif && CountGifImages(fileName, 2) > 1) return 2 * fileBytes + pixels * 4 + thumb;
  return pixels * 4 * 2 + thumb;
}

// Decodes the whole picture and throws it away, so it costs as much as loading.
bool IsValidGraph(const QString& fileName) {
  return FileExistsMsg(fileName) && !LoadGraph(fileName, true, true).isNull();
}
