#include "imaging/jpeg_decoder.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <utility>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace lorvane {

namespace {

// libjpeg's own working memory (whole-picture buffers of the two-pass quantiser and of
// progressive files) beyond this fails with an error instead of growing without bound.
constexpr long kLibjpegMemoryCap = 256L << 20;

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf recovery;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg's fatal errors come back here: keep the text, return to the recovery point.
[[noreturn]] void ExitToRecovery(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->recovery, 1);
}

// Warnings are formatted and kept, never printed: the core shows nothing by itself.
void KeepWarning(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
}

// Where the decoder puts the picture; lives in the caller's frame, outside setjmp's reach.
struct PixelSink {
  DecodedPicture* picture;
  uint8_t* Allocate(uint64_t bytes) noexcept { return AllocateZeroed(picture->pixels, bytes); }
};

uint64_t DibStride24(uint64_t width) {
  return (3 * width + 3) / 4 * 4;
}

// Stores scanline j (0 = top) as bottom-up row height - 1 - j, blue-green-red.
void StoreScanline(const jpeg_decompress_struct& cinfo, const JSAMPLE* line, uint8_t* dst) {
  const JDIMENSION width = cinfo.output_width;
  if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
    for (JDIMENSION x = 0; x < width; ++x) dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = line[x];
    return;
  }
  const JSAMPLE* red = cinfo.colormap[0];
  const JSAMPLE* green = cinfo.colormap[1];
  const JSAMPLE* blue = cinfo.colormap[2];
  for (JDIMENSION x = 0; x < width; ++x) {
    const int i = line[x];
    dst[3 * x] = blue[i];
    dst[3 * x + 1] = green[i];
    dst[3 * x + 2] = red[i];
  }
}

// The only function that holds libjpeg's recovery point. Its frame holds no object with
// a destructor, so the jump back skips nothing; every error becomes a status right here.
DecodeStatus RunDecoder(std::FILE* file, ErrorManager* err, PixelSink* sink) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&err->pub);
  err->pub.error_exit = ExitToRecovery;
  err->pub.output_message = KeepWarning;
  err->message[0] = '\0';
  if (setjmp(err->recovery)) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeStatus::Failed;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kLibjpegMemoryCap;
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.jpeg_color_space != JCS_GRAYSCALE) {
    // Every other parameter keeps libjpeg's default: two passes, Floyd–Steinberg, RGB.
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 128;
  }
  // The size test comes before jpeg_start_decompress, whose first quantiser pass would
  // already decode the whole picture.
  jpeg_calc_output_dimensions(&cinfo);
  const uint64_t width = cinfo.output_width;
  const uint64_t height = cinfo.output_height;
  const uint64_t stride = DibStride24(width);
  if (!DecodedPictureFits(width, height)) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeStatus::TooLarge;
  }
  uint8_t* rows = sink->Allocate(stride * height);
  if (rows == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeStatus::NoMemory;
  }
  jpeg_start_decompress(&cinfo);
  JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               cinfo.output_width * cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const uint64_t j = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, line, 1);
    StoreScanline(cinfo, line[0], rows + (height - 1 - j) * stride);
  }
  sink->picture->header.width = static_cast<int32_t>(width);
  sink->picture->header.height = static_cast<int32_t>(height);
  sink->picture->header.bitCount = 24;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return DecodeStatus::Decoded;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

Result<DecodedPicture> DecodeJpegStream(std::FILE* file) {
  DecodedPicture picture;
  PixelSink sink{&picture};
  auto err = std::make_unique<ErrorManager>();
  const DecodeStatus status = RunDecoder(file, err.get(), &sink);
  return DecodeOutcome(status, std::move(picture), "JPEG", err->message);
}

Result<DecodedPicture> DecodeJpegFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return ImageError::Reason(FormatText("cannot open it (%s)", std::strerror(errno)));
  return DecodeJpegStream(file.get());
}

}  // namespace lorvane
