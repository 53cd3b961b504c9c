// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 Lorvane maintainers
#include "imaging/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "imaging/picture_fit.h"

// libjpeg's headers need FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace lorvane {

namespace {

// Rows must fit the pixel buffer: (height - 1) rows of stride plus one pixel past the last
// row's pixels, compared with the buffer less a little slack.
// libjpeg's own working memory (whole-picture buffers of the two-pass quantiser and of
// progressive files) beyond this fails with an error instead of growing without bound.
constexpr long kLibjpegMemoryCap = 256L << 20;
constexpr size_t kSourceChunk = 4096;

// Everything libjpeg points back into while it decodes. It lives on the heap, owned by the
// caller, so the adapter's frame holds nothing with a destructor; the first member of each
// part is libjpeg's own record, so its pointer to the part is a pointer to the whole.
struct DecoderState {
  struct Errors {
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
    char message[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];  // the first warning; empty when there was none
    bool tooManyScans;
  } errors;
  struct Progress {
    jpeg_progress_mgr pub;
    Errors* errors;
  } progress;
  struct Source {
    jpeg_source_mgr pub;
    const ByteSource* file;
    uint64_t offset;  // of the next byte to read
    bool started;
    JOCTET buffer[kSourceChunk];
  } source;
  JpegDecoding how;
  uint64_t width, height;  // of the picture in the file, once known
};

DecoderState::Errors* ErrorsOf(j_common_ptr cinfo) {
  return reinterpret_cast<DecoderState::Errors*>(cinfo->err);
}

// libjpeg's fatal errors come back here: keep the text, return to the recovery point.
[[noreturn]] void ExitToRecovery(j_common_ptr cinfo) {
  (*cinfo->err->format_message)(cinfo, ErrorsOf(cinfo)->message);
  std::longjmp(ErrorsOf(cinfo)->recovery, 1);
}

// libjpeg's default handling reports the first warning of a file and counts the others;
// this keeps that one for the front end, which shows it: the core prints nothing itself.
void KeepWarning(j_common_ptr cinfo) {
  DecoderState::Errors* errors = ErrorsOf(cinfo);
  if (errors->warning[0] == '\0') (*cinfo->err->format_message)(cinfo, errors->warning);
}

// Called while libjpeg absorbs the scans of a multi-scan file, before each step: the scan
// count is known as each scan starts, long before the scans have been decoded.
void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kJpegScanLimit) return;
  DecoderState::Errors* errors = reinterpret_cast<DecoderState::Progress*>(cinfo->progress)->errors;
  errors->tooManyScans = true;
  std::longjmp(errors->recovery, 1);
}

// The source reads the file in chunks. At its end it does what libjpeg's own file source
// does: an empty file is an error; a file cut short gets a warning and an end-of-image
// marker, so the rows decoded so far are kept.
void StartSource(j_decompress_ptr) {}
void EndSource(j_decompress_ptr) {}

boolean FillSource(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<DecoderState::Source*>(cinfo->src);
  size_t n = source->file->ReadAt(source->offset, source->buffer);
  if (n == 0) {
    if (!source->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    n = 2;
  }
  source->offset += n;
  source->started = true;
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = n;
  return TRUE;
}

void SkipSource(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* pub = cinfo->src;
  if (count <= 0) return;
  while (count > static_cast<long>(pub->bytes_in_buffer)) {
    count -= static_cast<long>(pub->bytes_in_buffer);
    FillSource(cinfo);
  }
  pub->next_input_byte += count;
  pub->bytes_in_buffer -= static_cast<size_t>(count);
}

void PrepareState(DecoderState& state, const ByteSource& file, const JpegDecoding& how) {
  state.errors.message[0] = state.errors.warning[0] = '\0';
  state.errors.tooManyScans = false;
  state.progress.pub.progress_monitor = LimitScans;
  state.progress.errors = &state.errors;
  state.source.pub.init_source = StartSource;
  state.source.pub.fill_input_buffer = FillSource;
  state.source.pub.skip_input_data = SkipSource;
  state.source.pub.resync_to_restart = jpeg_resync_to_restart;
  state.source.pub.term_source = EndSource;
  state.source.pub.bytes_in_buffer = 0;
  state.source.pub.next_input_byte = nullptr;
  state.source.file = &file;
  state.source.offset = 0;
  state.source.started = false;
  state.how = how;
  state.width = state.height = 0;
}

// Where the decoder puts the picture; lives in the caller's frame, outside setjmp's reach.
struct PixelSink {
  DecodedPicture* picture;
  uint8_t* Allocate(uint64_t bytes) noexcept { return AllocateZeroed(picture->pixels, bytes); }
};

// Stores scanline j (0 = top) as bottom-up row height - 1 - j, blue-green-red.
void StoreScanlineBgr(const jpeg_decompress_struct& cinfo, const JSAMPLE* line, uint8_t* dst) {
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

// The colour table of an indexed picture: libjpeg's colour map, or a grey ramp.
void PutColourTable(const jpeg_decompress_struct& cinfo, DibHeader& header) {
  for (int i = 0; i < 256; ++i) {
    RgbQuad& q = header.colorTable[size_t(i)];
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
      q.blue = q.green = q.red = uint8_t(i);
    else if (i < cinfo.actual_number_of_colors)
      q = {cinfo.colormap[2][i], cinfo.colormap[1][i], cinfo.colormap[0][i], 0};
  }
}

// The only function that holds libjpeg's recovery point. Its frame holds no object with
// a destructor, so the jump back skips nothing; every error becomes a status right here.
DecodeStatus RunDecoder(DecoderState* state, PixelSink* sink) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&state->errors.pub);
  state->errors.pub.error_exit = ExitToRecovery;
  state->errors.pub.output_message = KeepWarning;
  if (setjmp(state->errors.recovery)) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeStatus::Failed;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kLibjpegMemoryCap;
  cinfo.src = &state->source.pub;
  cinfo.progress = &state->progress.pub;
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.jpeg_color_space != JCS_GRAYSCALE) {
    // Every other parameter keeps libjpeg's default: two passes, Floyd–Steinberg, RGB.
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 128;
  }
  // The size test comes before jpeg_start_decompress, whose first quantiser pass would
  // already decode the whole picture. It holds the full size, reduced decoding or not.
  jpeg_calc_output_dimensions(&cinfo);
  state->width = cinfo.output_width;
  state->height = cinfo.output_height;
  if (!DecodedPictureFits(state->width, state->height)) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeStatus::TooLarge;
  }
  if (const int eighths = JpegScaleEighths(state->width, state->how.fitDots); eighths < 8) {
    cinfo.scale_num = unsigned(eighths);
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);
  }
  const uint64_t width = cinfo.output_width;
  const uint64_t height = cinfo.output_height;
  const bool indexed = state->how.indexed;
  const uint64_t stride = DibRowStride(int64_t(width), indexed ? 8 : 24);
  uint8_t* rows = sink->Allocate(stride * height);
  if (rows == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeStatus::NoMemory;
  }
  jpeg_start_decompress(&cinfo);
  if (indexed) {
    // One sample a pixel (an index, or a grey level): libjpeg writes each scanline
    // straight into its row, output_width bytes, within the row's stride.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = rows + (height - 1 - cinfo.output_scanline) * stride;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    PutColourTable(cinfo, sink->picture->header);
  } else {
    JSAMPARRAY line =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                   cinfo.output_width * cinfo.output_components, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
      const uint64_t j = cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, line, 1);
      StoreScanlineBgr(cinfo, line[0], rows + (height - 1 - j) * stride);
    }
  }
  sink->picture->header.width = static_cast<int32_t>(width);
  sink->picture->header.height = static_cast<int32_t>(height);
  sink->picture->header.bitCount = indexed ? 8 : 24;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return DecodeStatus::Decoded;
}

// The picture as DecodeJpeg gives it, and the size of the picture in the file.
struct Decoded {
  Result<DecodedPicture> picture;
  uint64_t width, height;
};

Decoded Decode(const ByteSource& file, const JpegDecoding& how) {
  DecodedPicture picture;
  PixelSink sink{&picture};
  auto state = std::make_unique<DecoderState>();
  PrepareState(*state, file, how);
  const DecodeStatus status = RunDecoder(state.get(), &sink);
  if (state->errors.tooManyScans) {
    return {ImageError::Reason(FormatText("it has more than %d scans, more than any picture needs",
                                          kJpegScanLimit)),
            0, 0};
  }
  if (status == DecodeStatus::Decoded && state->errors.warning[0] != '\0')
    picture.warnings.emplace_back(state->errors.warning);
  return {DecodeOutcome({status, state->errors.message, state->width, state->height},
                        std::move(picture), "JPEG"),
          state->width, state->height};
}

}  // namespace

int JpegScaleEighths(uint64_t width, uint32_t dots) {
  if (!NeedsFitting(int64_t(width), dots)) return 8;
  for (int eighths = 1; eighths < 8; ++eighths)
    if ((width * uint64_t(eighths) + 7) / 8 >= dots) return eighths;
  return 8;
}

Result<DecodedPicture> DecodeJpeg(const ByteSource& file, const JpegDecoding& how) {
  return Decode(file, how).picture;
}

Result<DecodedPicture> DecodeJpegForLogo(const ByteSource& file, uint32_t fitDots) {
  Decoded decoded = Decode(file, {fitDots, true});
  if (!decoded.picture.ok() || !NeedsFitting(int64_t(decoded.width), fitDots))
    return std::move(decoded.picture);
  DecodedPicture& reduced = decoded.picture.value();
  // The height in proportion to the full picture: a reduced one may be a row off it.
  Result<DecodedPicture> fitted =
      FitPicture(reduced.header, reduced.pixels, fitDots,
                 FittedHeight(int32_t(decoded.width), int32_t(decoded.height), fitDots));
  if (fitted.ok()) fitted.value().warnings = std::move(reduced.warnings);
  return fitted;
}

Result<DecodedPicture> DecodeJpegFile(const std::string& path) {
  const InputFile file(path);
  if (!file.isOpen())
    return ImageError::Reason(file.failure() == InputFailure::kNotRegular
                                  ? file.reason()
                                  : FormatText("cannot open it (%s)", file.reason().c_str()));
  return DecodeJpeg(file);
}

}  // namespace lorvane
