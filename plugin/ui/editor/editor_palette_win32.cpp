/*
 * Builds the editor's palette from the dither tables and realises it on a dialog's device context.
 * The caller owns the handle that createEditorPalette returns; a null one is accepted by
 * realiseEditorPalette, which then does nothing.
 */
#include "plugin/ui/editor/editor_palette_win32.h"

#include <cstdlib>

#include "plugin/ui/editor/palette_dither.h"

HPALETTE createEditorPalette() {
    DitherTables tables;
    buildDitherTables(tables);
    PaletteEntryBytes entries[kPaletteEntryCount];
    buildEditorPaletteEntries(tables, entries);
    // LOGPALETTE already contains one entry, hence the count minus one.
    const size_t size = sizeof(LOGPALETTE) + (kPaletteEntryCount - 1) * sizeof(PALETTEENTRY);
    auto* logical = static_cast<LOGPALETTE*>(std::calloc(1, size));
    if (!logical) return nullptr;
    logical->palVersion = kPaletteVersion;
    logical->palNumEntries = kPaletteEntryCount;
    for (int i = 0; i < kPaletteEntryCount; ++i) {
        PALETTEENTRY& e = logical->palPalEntry[i];
        e.peRed = entries[i].red;
        e.peGreen = entries[i].green;
        e.peBlue = entries[i].blue;
        e.peFlags = entries[i].flags;
    }
    HPALETTE palette = CreatePalette(logical);
    std::free(logical);
    return palette;
}

BOOL realiseEditorPalette(HWND dialog, HPALETTE palette) {
    if (!palette) return TRUE;
    HDC dc = GetDC(dialog);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    const UINT changed = RealizePalette(dc);
    // A repaint is needed only when realising changed how entries map to the system palette.
    if (changed != 0 && changed != GDI_ERROR) InvalidateRect(dialog, nullptr, TRUE);
    // The previous palette goes back before the device context is released, so ours is not left
    // selected in it.
    SelectPalette(dc, previous, TRUE);
    RealizePalette(dc);
    ReleaseDC(dialog, dc);
    return TRUE;
}
