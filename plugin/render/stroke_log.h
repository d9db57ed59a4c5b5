// Where the light ray hands its strokes while an element's strokes are
// recorded, and all it knows of the recording: the memo that keeps them
// (stroke_memo.h) sets a log up and takes it down around one element.
#pragma once

struct RaySegment;

struct StrokeLog {
    void* owner;
    void (*add)(void* owner, const RaySegment& segment);
};
