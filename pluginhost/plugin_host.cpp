#include "pluginhost/plugin_host.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "plugin/host/small_stack_thread.h"
#include "pluginhost/host_window.h"

namespace {

// Call-backs carry no user data: the host of the current call answers them.
// There is one thread and one call at a time, as with a real host.
PluginHost* gActiveHost = nullptr;

OSErr PI_CDECL advanceTrampoline() { return gActiveHost ? gActiveHost->advance() : paramErr; }
Boolean PI_CDECL abortTrampoline() { return gActiveHost ? gActiveHost->abortQuery() : 0; }
void PI_CDECL progressTrampoline(int32_t done, int32_t total) {
    if (gActiveHost) gActiveHost->progress(done, total);
}
OSErr PI_CDECL displayTrampoline(const PSPixelMap* map, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                                 void* platformContext) {
    return gActiveHost ? gActiveHost->display(map, srcRect, dstRow, dstCol, platformContext) : paramErr;
}

bool isEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// A part of a copy, for a thread of its own.
struct CopyPart {
    uint8_t* to;
    const uint8_t* from;
    size_t length;
};

void* copyPart(void* part) {
    const CopyPart& p = *static_cast<const CopyPart*>(part);
    std::memcpy(p.to, p.from, p.length);
    return nullptr;
}

// A copy of a whole image, as an editor keeps the source of a run: large
// ones on several threads at once, since one thread's copy of a large
// photo alone costs as much as a whole run of a small lens on all cores.
void copyInParallel(uint8_t* to, const uint8_t* from, size_t size) {
    constexpr size_t kBytesPerThread = size_t(4) << 20;
    constexpr size_t kMostThreads = 16;
    size_t threads = std::thread::hardware_concurrency();
    if (threads > size / kBytesPerThread) threads = size / kBytesPerThread;
    if (threads > kMostThreads) threads = kMostThreads;
    const size_t share = threads > 1 ? (size / threads + 4095) / 4096 * 4096 : size;
    CopyPart parts[kMostThreads];
    pthread_t helpers[kMostThreads];
    size_t started = 0;
    size_t first = share;
    for (; first < size && started + 1 < kMostThreads; first += share) {
        parts[started] = CopyPart{to + first, from + first, size - first < share ? size - first : share};
        if (!startSmallStackThread(helpers[started], &copyPart, &parts[started])) break;
        ++started;
    }
    // What no helper took, this thread copies: its own share, and the rest
    // when threads ran out.
    if (first < size) std::memcpy(to + first, from + first, size - first);
    std::memcpy(to, from, size < share ? size : share);
    for (size_t i = 0; i < started; ++i) pthread_join(helpers[i], nullptr);
}

int32_t rateFactor(Fixed rate) {
    // Hosts round the rate to an integer factor.
    int32_t factor = (rate + kFixedOne / 2) / kFixedOne;
    return factor < 1 ? 1 : factor;
}

}  // namespace

PluginHost::PluginHost(PluginEntryProc entry) : entry_(entry) {}

PluginHost::~PluginHost() {
    if (gActiveHost == this) gActiveHost = nullptr;
    closeHostWindow(ownWindow_);
    releaseParameterHandle(parameters_);
}

void PluginHost::setImage(HostImage image) {
    image_ = std::move(image);
    heldSource_ = nullptr;
    heldPixels_ = nullptr;
    sourceTaken_ = false;
    Rect whole = {0, 0, static_cast<int16_t>(image_.height), static_cast<int16_t>(image_.width)};
    setFilterRect(whole);
}

void PluginHost::setImageMemory(int32_t width, int32_t height, int16_t planes, const uint8_t* source,
                                uint8_t* destination) {
    image_ = HostImage{width, height, planes, {}};
    heldSource_ = source;
    heldPixels_ = destination;
    source_.reset();
    sourceSize_ = 0;
    sourceTaken_ = false;
    Rect whole = {0, 0, static_cast<int16_t>(image_.height), static_cast<int16_t>(image_.width)};
    setFilterRect(whole);
}

void PluginHost::setFilterRect(const Rect& rect) {
    record_.filterRect = rect;
}

void PluginHost::prepareRecord() {
    FilterRecord& r = record_;
    r.serialNumber = 0;
    r.abortProc = services.abortProc ? &abortTrampoline : nullptr;
    r.progressProc = services.progressProc ? &progressTrampoline : nullptr;
    r.advanceState = services.advanceState ? &advanceTrampoline : nullptr;
    r.displayPixels = services.displayPixels ? &displayTrampoline : nullptr;
    r.parameters = parameters_;
    r.imageSize.v = static_cast<int16_t>(image_.height);
    r.imageSize.h = static_cast<int16_t>(image_.width);
    r.wholeSize = r.imageSize;
    r.planes = image_.planes;
    r.imageMode = image_.planes >= 3 ? plugInModeRGBColor : plugInModeGrayScale;
    r.hostSig = makeOSType('B', 'F', 'H', 'S');
    r.platformData = &platform_;
    r.maxSpace = maxSpace;
    r.imageHRes = r.imageVRes = 72 * kFixedOne;
    r.supportsPadding = 1;
    r.inputPadding = r.outputPadding = r.maskPadding = plugInWantsErrorOnBoundsException;
    if (r.inputRate == 0) r.inputRate = kFixedOne;
    if (r.maskRate == 0) r.maskRate = kFixedOne;
    r.filterCase = 1;
    r.depth = 8;
}

int16_t PluginHost::call(int16_t selector) {
    // A run reads the image as it was when its first piece was asked for.
    if (selector != filterSelectorContinue) sourceTaken_ = false;
    prepareRecord();
    events_.clear();
    PluginHost* previous = gActiveHost;
    gActiveHost = this;
    int16_t result = 0x7ABC;  // hosts may not clear it: the plug-in must write it
    entry_(selector, &record_, &data_, &result);
    gActiveHost = previous;
    parameters_ = record_.parameters;
    return result;
}

int16_t PluginHost::callAbout() {
    events_.clear();
    AboutRecord about = {};
    about.platformData = &platform_;
    PluginHost* previous = gActiveHost;
    gActiveHost = this;
    int16_t result = 0x7ABC;
    entry_(filterSelectorAbout, &about, &data_, &result);
    gActiveHost = previous;
    return result;
}

bool PluginHost::openWindow(const char* title) {
    if (!ownWindow_) ownWindow_ = platform_.hwnd = openHostWindow(&image_, title);
    return ownWindow_ != 0;
}

int16_t PluginHost::runFilter(bool withParameters) {
    std::vector<HostEvent> all;
    auto keep = [&] { all.insert(all.end(), events_.begin(), events_.end()); };
    int16_t result = 0;
    if (withParameters) {
        result = call(filterSelectorParameters);
        keep();
        if (result != 0) return result;
    }
    result = call(filterSelectorPrepare);
    keep();
    if (result != 0) return result;
    record_.inputRate = kFixedOne;
    outputPending_ = false;
    advanceCalls_ = 0;
    abortQueries_ = 0;
    result = call(filterSelectorStart);
    keep();
    while (result == 0 && (!isEmpty(record_.inRect) || !isEmpty(record_.outRect) || !isEmpty(record_.maskRect))) {
        result = call(filterSelectorContinue);
        keep();
    }
    gActiveHost = this;
    writeBackOutput();
    gActiveHost = nullptr;
    refreshHostWindow(ownWindow_);
    if (result == 0) {
        result = call(filterSelectorFinish);
        keep();
    }
    events_ = std::move(all);
    return result;
}

void PluginHost::writeBackOutput() {
    if (!outputPending_) return;
    outputPending_ = false;
    const int planes = pendingHi_ - pendingLo_ + 1;
    if (planes == image_.planes) {
        const int columns = pendingRect_.right - pendingRect_.left;
        for (int y = pendingRect_.top; y < pendingRect_.bottom; ++y) {
            std::memcpy(pixels() + (static_cast<size_t>(y) * image_.width + pendingRect_.left) * planes,
                        outBuffer_.data() + static_cast<size_t>(y - pendingRect_.top) * pendingRowBytes_,
                        static_cast<size_t>(columns) * planes);
        }
        return;
    }
    for (int y = pendingRect_.top; y < pendingRect_.bottom; ++y) {
        for (int x = pendingRect_.left; x < pendingRect_.right; ++x) {
            const uint8_t* s = outBuffer_.data() + static_cast<size_t>(y - pendingRect_.top) * pendingRowBytes_ +
                               static_cast<size_t>(x - pendingRect_.left) * planes;
            uint8_t* d = pixels() + (static_cast<size_t>(y) * image_.width + x) * image_.planes;
            std::memcpy(d + pendingLo_, s, static_cast<size_t>(planes));
        }
    }
}

// Fills `buffer` with planes lo..hi of `rect`, honouring the record's
// padding rule. With inputRate above 1 (a preview) both rectangles are in
// the down-sampled image's coordinates, and so are both buffers: pixel
// (x, y) is the image's pixel (x * factor, y * factor).
OSErr PluginHost::deliver(const Rect& rect, int16_t lo, int16_t hi, bool forOutput, std::vector<uint8_t>& buffer,
                          int32_t& rowBytes) {
    const int32_t factor = rateFactor(record_.inputRate);
    const int32_t width = (image_.width + factor - 1) / factor;
    const int32_t height = (image_.height + factor - 1) / factor;
    if (lo < 0 || hi < lo || hi >= image_.planes) return paramErr;
    const bool outside = rect.left < 0 || rect.top < 0 || rect.right > width || rect.bottom > height;
    const int16_t padding = forOutput ? record_.outputPadding : record_.inputPadding;
    if (outside && padding == plugInWantsErrorOnBoundsException) return paramErr;
    const int planes = hi - lo + 1;
    const int columns = std::max(0, rect.right - rect.left);
    const int rows = std::max(0, rect.bottom - rect.top);
    // Rows a little longer than the pixels need, as hosts often align them:
    // a plug-in must use the row bytes it is given.
    rowBytes = (columns * planes + 3) / 4 * 4 + 8;
    const size_t size = static_cast<size_t>(rowBytes) * rows + 1;
    const uint8_t* image = forOutput ? pixels() : inputPixels();
    if (!outside && factor == 1 && planes == image_.planes && !(forOutput && outputFill >= 0)) {
        // The common case: whole rows straight from the image. A buffer of
        // the same size is reused as it is (tiles of a run mostly are):
        // every pixel byte is written, only the row ends keep old bytes.
        if (buffer.size() != size) buffer.assign(size, 0);
        for (int y = 0; y < rows; ++y) {
            std::memcpy(buffer.data() + static_cast<size_t>(y) * rowBytes,
                        image + (static_cast<size_t>(rect.top + y) * image_.width + rect.left) * image_.planes,
                        static_cast<size_t>(columns) * planes);
        }
        return noErr;
    }
    buffer.assign(size, 0);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            int32_t sy = rect.top + y, sx = rect.left + x;
            uint8_t* d = buffer.data() + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * planes;
            if (forOutput && outputFill >= 0) {
                std::memset(d, outputFill, static_cast<size_t>(planes));
                continue;
            }
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) {
                if (padding >= 0) {
                    std::memset(d, padding, static_cast<size_t>(planes));
                    continue;
                }
                if (padding == plugInDoesNotWantPadding) continue;
                sx = std::clamp(sx, 0, width - 1);
                sy = std::clamp(sy, 0, height - 1);
            }
            const uint8_t* s =
                image + (static_cast<size_t>(sy) * factor * image_.width + static_cast<size_t>(sx) * factor) * image_.planes;
            std::memcpy(d, s + lo, static_cast<size_t>(planes));
        }
    }
    return noErr;
}

bool PluginHost::inPlace(const Rect& r, int16_t lo, int16_t hi) const {
    return rateFactor(record_.inputRate) == 1 && lo == 0 && hi == image_.planes - 1 && r.left >= 0 && r.top >= 0 &&
           r.right <= image_.width && r.bottom <= image_.height;
}

bool PluginHost::takeSource() {
    if (sourceTaken_ || heldSource_) return true;
    const size_t size = image_.pixels.size();
    if (!source_ || sourceSize_ != size) {
        source_.reset(new (std::nothrow) uint8_t[size ? size : 1]);
        sourceSize_ = source_ ? size : 0;
        if (!source_) return false;  // the input is then copied tile by tile
    }
    copyInParallel(source_.get(), image_.pixels.data(), size);
    sourceTaken_ = true;
    return true;
}

OSErr PluginHost::advance() {
    HostEvent event{HostEvent::advanceState};
    event.inRect = record_.inRect;
    event.outRect = record_.outRect;
    events_.push_back(event);
    const int call = advanceCalls_++;
    writeBackOutput();
    if (onRequest)
        onRequest(record_.inRect.right - record_.inRect.left, record_.inRect.bottom - record_.inRect.top,
                  rateFactor(record_.inputRate));
    if (call == failAdvanceOnCall) return advanceFailure;
    int32_t inRowBytes = 0, outRowBytes = 0;
    const size_t imageRowBytes = static_cast<size_t>(image_.width) * image_.planes;
    if (!isEmpty(record_.inRect) && inPlace(record_.inRect, record_.inLoPlane, record_.inHiPlane) && takeSource()) {
        const Rect& r = record_.inRect;
        const uint8_t* source = heldSource_ ? heldSource_ : source_.get();
        record_.inData = const_cast<uint8_t*>(source) + r.top * imageRowBytes + static_cast<size_t>(r.left) * image_.planes;
        record_.inRowBytes = static_cast<int32_t>(imageRowBytes);
    } else {
        OSErr err = deliver(record_.inRect, record_.inLoPlane, record_.inHiPlane, false, inBuffer_, inRowBytes);
        if (err != noErr) return err;
        record_.inData = isEmpty(record_.inRect) ? nullptr : inBuffer_.data();
        record_.inRowBytes = inRowBytes;
    }
    if (!isEmpty(record_.outRect) && outputFill < 0 && inPlace(record_.outRect, record_.outLoPlane, record_.outHiPlane)) {
        // The plug-in writes straight into the image, as an editor hands out
        // its own tiles, and nothing is copied back.
        const Rect& r = record_.outRect;
        record_.outData = pixels() + r.top * imageRowBytes + static_cast<size_t>(r.left) * image_.planes;
        record_.outRowBytes = static_cast<int32_t>(imageRowBytes);
        return noErr;
    }
    OSErr err = deliver(record_.outRect, record_.outLoPlane, record_.outHiPlane, true, outBuffer_, outRowBytes);
    if (err != noErr) return err;
    record_.outData = isEmpty(record_.outRect) ? nullptr : outBuffer_.data();
    record_.outRowBytes = outRowBytes;
    // A preview (down-sampled input) is shown, not written into the image.
    if (!isEmpty(record_.outRect) && rateFactor(record_.inputRate) == 1) {
        outputPending_ = true;
        pendingRect_ = record_.outRect;
        pendingLo_ = record_.outLoPlane;
        pendingHi_ = record_.outHiPlane;
        pendingRowBytes_ = outRowBytes;
    }
    return noErr;
}

Boolean PluginHost::abortQuery() {
    events_.push_back(HostEvent{HostEvent::abortQuery});
    if (onAbortQuery) onAbortQuery();
    const int query = abortQueries_++;
    if (abortFromRequest >= 0 && advanceCalls_ >= abortFromRequest) return 1;
    return abortOnQuery >= 0 && query >= abortOnQuery ? 1 : 0;
}

void PluginHost::progress(int32_t done, int32_t total) {
    HostEvent event{HostEvent::progress};
    event.done = done;
    event.total = total;
    events_.push_back(event);
    if (onProgress) onProgress(done, total);
}

OSErr PluginHost::display(const PSPixelMap* map, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                          void* platformContext) {
    events_.push_back(HostEvent{HostEvent::displayPixels});
    lastShown_ = ShownPixels{};
    if (!map || !srcRect || map->rowBytes == 0) return paramErr;
    if (!readPixelMap(*map, *srcRect, lastShown_)) return paramErr;
    if (!drawShownPixels(platformContext, lastShown_, dstRow, dstCol)) return paramErr;
    return noErr;
}
