// WebP through libwebp: lossy and lossless, with or without alpha, in and
// out; the colour profile, EXIF and XMP travel in the extended format's
// ICCP, EXIF and XMP chunks (libwebpmux and libwebpdemux). Animations are
// refused: they hold more than one picture.
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>

#include "cli/photo_codecs/owned.h"
#include "cli/photo_codecs/photo_codecs.h"

namespace {

// Copies the payload of the first chunk of that name, so the bytes outlive the demuxer. A file
// without the chunk gives an empty vector, and the iterator is released only when the search
// succeeded.
std::vector<uint8_t> chunkOf(WebPDemuxer* demux, const char* fourcc) {
    WebPChunkIterator chunk;
    std::vector<uint8_t> bytes;
    if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) {
        bytes.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    return bytes;
}

const char* encodingError(WebPEncodingError code) {
    switch (code) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION: return "the picture is too large for WebP (16383 pixels a side at most)";
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
    case VP8_ENC_ERROR_PARTITION_OVERFLOW: return "the picture holds too much detail for lossy WebP; try a lower --quality";
    default: return "libwebp failed to encode the picture";
    }
}

}  // namespace

// Checks the header first, so an animation or an oversized picture is turned away before memory
// for its pixels is taken. The metadata is read last, from the same bytes, once the pixels are
// decoded.
bool decodeWebp(const std::string& file, Picture& picture, EmbeddedMetadata& metadata, std::string& reason,
                int threads) {
    const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        reason = "libwebp does not match the one this program was built with";
        return false;
    }
    if (WebPGetFeatures(data, file.size(), &config.input) != VP8_STATUS_OK) {
        reason = "the file is damaged or cut short (its header cannot be read)";
        return false;
    }
    if (config.input.has_animation) {
        reason = "it is an animated WebP; save the frame to flare as a still picture first";
        return false;
    }
    if (!checkPictureSize(config.input.width, config.input.height, reason)) return false;
    picture.width = config.input.width;
    picture.height = config.input.height;
    picture.channels = config.input.has_alpha ? 4 : 3;
    picture.bits = 8;
    // Rows follow each other without padding: 100 by 50 pixels with alpha make a stride of 400
    // bytes and a buffer of 20000.
    const size_t stride = static_cast<size_t>(picture.width) * picture.channels;
    picture.samples8.assign(stride * picture.height, 0);
    config.output.colorspace = picture.channels == 4 ? MODE_RGBA : MODE_RGB;
    // libwebp writes straight into samples8, so the vector must not be resized until WebPDecode
    // returns; the size given below bounds what it may write.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture.samples8.data();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = picture.samples8.size();
    // libwebp offers only a switch here, not a count: 1 turns threading off, while 0 (all cores)
    // and anything above 1 turn it on.
    config.options.use_threads = threads == 1 ? 0 : 1;
    const VP8StatusCode status = WebPDecode(data, file.size(), &config);
    // Leaves samples8 alone, as the buffer is marked as external memory.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        reason = status == VP8_STATUS_NOT_ENOUGH_DATA ? "the image data is cut short" : "the image data is damaged";
        return false;
    }
    WebPData whole = {data, file.size()};
    // The pixels are already decoded here, so a file the demuxer cannot parse still succeeds, just
    // without metadata.
    if (const Owned<WebPDemuxer, WebPDemuxDelete> demux{WebPDemux(&whole)}) {
        metadata.icc = chunkOf(demux.get(), "ICCP");
        const std::vector<uint8_t> exif = chunkOf(demux.get(), "EXIF");
        metadata.exif = tiffStructureOfExif(exif.data(), exif.size());
        const std::vector<uint8_t> xmp = chunkOf(demux.get(), "XMP ");
        metadata.xmp.assign(xmp.begin(), xmp.end());
    }
    return true;
}

// Encodes the pixels into a memory writer first. Without metadata that stream is the finished
// file; otherwise a mux built on it adds the chunks and assembles a new one.
bool encodeWebp(const Picture& input, const EmbeddedMetadata& metadata, const PhotoEncodeOptions& options,
                std::string& out, LeftOut& leftOut, std::string& reason) {
    const Picture* source = &input;
    Picture narrowed;
    // The input is const, so 16-bit samples are narrowed in a copy; an 8-bit picture is used in
    // place through `source`.
    if (input.bits == 16) {
        leftOut.cannotHold.push_back("16-bit samples (narrowed to 8 bits)");
        narrowed = input;
        narrowTo8Bits(narrowed);
        source = &narrowed;
    }
    const Picture& picture = *source;
    WebPConfig config;
    // The order matters: WebPConfigPreset fills the whole config, so the lossless preset and the
    // single fields set below must come after it or they would be overwritten.
    if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO, static_cast<float>(options.quality)) ||
        (options.lossless && !WebPConfigLosslessPreset(&config, 6))) {
        reason = "libwebp does not match the one this program was built with";
        return false;
    }
    // Lossless at level 6 is a fair trade of time for size; `exact` keeps
    // the colour under fully transparent pixels, as the input had it.
    if (options.lossless) config.exact = 1;
    config.thread_level = options.threads == 1 ? 0 : 1;
    WebPPicture frame;
    WebPPictureInit(&frame);
    frame.width = picture.width;
    frame.height = picture.height;
    // Must be set before the import, which picks the storage by it: ARGB keeps the exact colours
    // lossless coding needs, while 0 converts to YUV with reduced colour resolution.
    frame.use_argb = options.lossless ? 1 : 0;
    const int stride = picture.width * picture.channels;
    const int imported = picture.channels == 4 ? WebPPictureImportRGBA(&frame, picture.samples8.data(), stride)
                                               : WebPPictureImportRGB(&frame, picture.samples8.data(), stride);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    frame.writer = WebPMemoryWrite;
    frame.custom_ptr = &writer;
    // A failed import skips the encoder and is reported as lack of memory; error_code is consulted
    // only for a failure of WebPEncode itself.
    const bool encoded = imported && WebPEncode(&config, &frame);
    if (!encoded) reason = imported ? encodingError(frame.error_code) : "out of memory";
    WebPPictureFree(&frame);
    if (!encoded) {
        WebPMemoryWriterClear(&writer);
        return false;
    }
    if (metadata.icc.empty() && metadata.exif.empty() && metadata.xmp.empty()) {
        out.assign(reinterpret_cast<const char*>(writer.mem), writer.size);
        WebPMemoryWriterClear(&writer);
        return true;
    }
    // The extended format: the mux adds the VP8X header with its flags.
    WebPData plain = {writer.mem, writer.size};
    // The 0 makes the mux refer to writer.mem instead of copying it, so the writer may be cleared
    // only after WebPMuxAssemble.
    const Owned<WebPMux, WebPMuxDelete> mux(WebPMuxCreate(&plain, 0));
    bool ok = mux != nullptr;
    // Skips empty parts, and does nothing more once a chunk has failed, so `ok` carries the first
    // failure through to the assembly.
    const auto setChunk = [&](const char* fourcc, const uint8_t* bytes, size_t size) {
        if (!ok || size == 0) return;
        WebPData chunk = {bytes, size};
        ok = WebPMuxSetChunk(mux.get(), fourcc, &chunk, 1) == WEBP_MUX_OK;
    };
    setChunk("ICCP", metadata.icc.data(), metadata.icc.size());
    setChunk("EXIF", metadata.exif.data(), metadata.exif.size());
    setChunk("XMP ", reinterpret_cast<const uint8_t*>(metadata.xmp.data()), metadata.xmp.size());
    // Starts out null so that WebPDataClear can run on every path, even when nothing was
    // assembled.
    WebPData assembled = {nullptr, 0};
    ok = ok && WebPMuxAssemble(mux.get(), &assembled) == WEBP_MUX_OK;
    if (ok) out.assign(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
    else reason = "libwebp cannot add the metadata chunks";
    WebPDataClear(&assembled);
    WebPMemoryWriterClear(&writer);
    return ok;
}
