// A small host of our own for filter modules: it owns an image in memory
// and a FilterRecord over it, answers the call-backs the way an image
// editor does, and records what it was asked, for the command line and the
// tests. It knows the published plug-in interface and nothing of Beamforge.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "pluginapi/filter_record.h"
#include "pluginhost/pixel_map_view.h"

// Interleaved 8-bit pixels, `planes` bytes each, rows width * planes apart.
struct HostImage {
    int32_t width = 0;
    int32_t height = 0;
    int16_t planes = 3;
    std::vector<uint8_t> pixels;
};

struct HostEvent {
    enum Kind { advanceState, progress, abortQuery, displayPixels } kind;
    int32_t done = 0;  // progress
    int32_t total = 0;
    Rect inRect = {};  // advanceState: what was requested
    Rect outRect = {};
};

// Which call-backs the host offers; a switched-off one is a null pointer.
struct HostServices {
    bool advanceState = true;
    bool abortProc = true;
    bool progressProc = true;
    bool displayPixels = true;
};

class PluginHost {
public:
    explicit PluginHost(PluginEntryProc entry);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // The image to filter; the filtered area becomes the whole image.
    void setImage(HostImage image);
    // The image to filter as memory the caller holds, for a run that copies
    // no image: the run reads `source` (the image as it is) and writes the
    // filtered image into `destination`, which, as the output some hosts
    // hand out (outputFill), need not hold the image when the run starts.
    // Both hold height rows of width * planes bytes and outlive the run;
    // they may be one memory, for a filter that reads each pixel only to
    // copy it before it draws over it (and then a stopped run keeps what it
    // drew). image() then has no pixels. The filtered area becomes the
    // whole image.
    void setImageMemory(int32_t width, int32_t height, int16_t planes, const uint8_t* source, uint8_t* destination);
    void setFilterRect(const Rect& rect);
    const HostImage& image() const { return image_; }
    HostImage takeImage() { return std::move(image_); }  // the filtered image, handed over
    FilterRecord& record() { return record_; }
    Handle parameters() const { return parameters_; }
    void setParameters(Handle parameters) { parameters_ = parameters; }

    HostServices services;
    int abortOnQuery = -1;            // abortProc answers true from this query on (0-based)
    int abortFromRequest = -1;        // ... or once this many advanceState calls were made
    int failAdvanceOnCall = -1;       // advanceState fails on this call (0-based) ...
    OSErr advanceFailure = paramErr;  // ... with this code
    int outputFill = -1;              // -1: outData starts as the image; else this byte
    int32_t maxSpace = 256 * 1024 * 1024;  // the room the host says it has for a request's buffers
    std::function<void(int32_t done, int32_t total)> onProgress;
    // Every abortProc query (the driver asks while a long piece renders).
    std::function<void()> onAbortQuery;
    // Every advanceState request: the size of the delivered input and the
    // down-sampling factor it was delivered at.
    std::function<void(int32_t width, int32_t height, int32_t factor)> onRequest;

    // Everything the plug-in asked of the host since the last call().
    const std::vector<HostEvent>& events() const { return events_; }

    // One call of the entry point with the given selector; returns its result.
    int16_t call(int16_t selector);
    // The About selector, with an AboutRecord that names the host window.
    int16_t callAbout();

    // Opens the host's top-level window over the image (Windows only; see
    // host_window.h); its handle becomes platformData's first member.
    bool openWindow(const char* title);
    intptr_t window() const { return ownWindow_; }
    // Names another window (any value) as the host window in platformData.
    void setPlatformWindow(intptr_t window) { platform_.hwnd = window; }
    // What the last displayPixels call showed.
    const ShownPixels& lastShown() const { return lastShown_; }
    // A whole run as a host makes it: Parameters (if asked), Prepare, Start,
    // Continue while a rectangle is set, Finish. Stops at the first error.
    int16_t runFilter(bool withParameters);

    // Call-back bodies (reached through static trampolines).
    OSErr advance();
    Boolean abortQuery();
    void progress(int32_t done, int32_t total);
    OSErr display(const PSPixelMap* map, const VRect* srcRect, int32_t dstRow, int32_t dstCol, void* platformContext);

private:
    void prepareRecord();
    void writeBackOutput();
    // True when a request of whole pixels, every plane, inside the image at
    // full size can be handed out in place (rows the image's row bytes apart).
    bool inPlace(const Rect& r, int16_t lo, int16_t hi) const;
    // The image as the run found it, which in-place input points into;
    // false when there is no memory for it.
    bool takeSource();
    OSErr deliver(const Rect& rect, int16_t lo, int16_t hi, bool forOutput, std::vector<uint8_t>& buffer,
                  int32_t& rowBytes);

    PluginEntryProc entry_;
    HostImage image_;
    FilterRecord record_ = {};
    PlatformData platform_ = {};
    intptr_t ownWindow_ = 0;  // the window openWindow made
    Handle parameters_ = nullptr;
    intptr_t data_ = 0;
    std::vector<HostEvent> events_;
    ShownPixels lastShown_;
    std::vector<uint8_t> inBuffer_, outBuffer_;
    // The image before the run's first in-place piece, kept from run to run
    // for an image of the same size.
    std::unique_ptr<uint8_t[]> source_;
    size_t sourceSize_ = 0;
    // The caller's memory (setImageMemory), else null: the image as it is
    // and the image being filtered.
    const uint8_t* heldSource_ = nullptr;
    uint8_t* heldPixels_ = nullptr;
    uint8_t* pixels() { return heldPixels_ ? heldPixels_ : image_.pixels.data(); }
    // What input is read from: the caller's source, else the image.
    const uint8_t* inputPixels() const { return heldSource_ ? heldSource_ : image_.pixels.data(); }
    bool sourceTaken_ = false;
    // The output delivered last, to be written back at the next request.
    bool outputPending_ = false;
    Rect pendingRect_ = {};
    int16_t pendingLo_ = 0, pendingHi_ = 0;
    int32_t pendingRowBytes_ = 0;
    int advanceCalls_ = 0;
    int abortQueries_ = 0;
};

// Frees a parameter block the way the platform's hosts do.
void releaseParameterHandle(Handle handle);
