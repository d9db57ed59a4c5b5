/*
 * Turns a result code into a full sentence by putting the subject in front of a fixed ending, so
 * the subject has to read as the start of a sentence.
 */
#include "plugin/model/lens_file_messages.h"

#include "plugin/model/lens_file.h"

std::string lensFileProblem(int32_t code, LensFileAction action, const std::string& subject) {
    switch (code) {
    case kLensFileCannotOpen:
        // Reading and writing share this one code, so the action picks the advice; the other codes
        // ignore it.
        return action == LensFileAction::read
                   ? subject + " cannot be opened or read; check that it exists and that you may read it."
                   : subject + " cannot be written; check that its folder exists, is writable and has free space.";
    case kLensFileWrongVersion:
        return subject + " is a preset of a newer or unknown version; only version 0 can be read.";
    case kLensFileNotPreset:
        return subject + " is not a lens preset, or it is damaged (a wrong signature, an element count outside "
                         "0 to 100, or shorter than its count says); choose another file.";
    default: return "";
    }
}
