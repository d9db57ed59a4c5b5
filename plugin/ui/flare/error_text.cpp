/*
 * Composes the error box's text from a fixed message with the code and, where one is known, an
 * explanation. The source is looked at before the code, because the same number can mean different
 * things for a preset file and for the editor's start.
 */
#include "plugin/ui/flare/error_text.h"

#include <cstdio>

#include "plugin/model/lens_file_messages.h"

std::string errorMessageText(int32_t code) {
    // The longest code, -2147483648, makes 45 characters, well within the buffer.
    char text[kErrorTextMax + 1];
    std::snprintf(text, sizeof text, "The following error has occured:\n%d\n", static_cast<int>(code));
    return text;
}

std::string errorExplanation(int32_t code, ErrorSource source) {
    switch (source) {
    case ErrorSource::presetLoad: return lensFileProblem(code, LensFileAction::read, "This file");
    case ErrorSource::presetSave: return lensFileProblem(code, LensFileAction::write, "This file");
    case ErrorSource::lensEditorStart:
        switch (code) {
        case -1: return "There is not enough memory to open the Lens Editor; close other programs and try again.";
        case -3:
            return "The Lens Editor's pictures cannot be loaded; the plug-in file may be damaged, so install it again.";
        case -7: return "A window of the Lens Editor cannot be made; close other programs and try again.";
        case -8:
            return "There is not enough memory for the Lens Editor's preview; close other programs and try again.";
        default: return "";
        }
    }
    return "";
}

std::string explainedErrorText(int32_t code, ErrorSource source) {
    const std::string explanation = errorExplanation(code, source);
    // The message already ends in a line break, so the added one leaves an empty line before the
    // explanation.
    return explanation.empty() ? errorMessageText(code) : errorMessageText(code) + "\n" + explanation;
}
