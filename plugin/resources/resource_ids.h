/* Resource, dialog, control and window-class ids shared by the .rc files and
   the code (windres reads this, so it holds only #defines). */
#ifndef BEAMFORGE_RESOURCE_IDS_H
#define BEAMFORGE_RESOURCE_IDS_H

#define IDR_PIPL 16000

/* Dialog templates */
#define IDD_LENS_EDITOR 101
#define IDD_ABOUT 117
#define IDD_FLARE_COORDINATES 120
#define IDD_SLIDER_VALUE 131
#define IDD_ADD_ELEMENT 134
#define IDD_ELEMENT_NAME 136
#define IDD_FLARE 137

/* Bitmaps and cursor */
#define IDB_EDITOR_BUTTON_16 109
#define IDB_EDITOR_BUTTON_256 110
#define IDB_EDITOR_PICTURE_1052 111
#define IDB_EDITOR_PICTURE_1093 112
#define IDB_ABOUT 122

#define IDC_DRAG_CURSOR 115

/* Controls: slider and colour box */
/* "Slider Control" (IDD_SLIDER_VALUE): the slider's caption, its range and
   the value field */
#define IDC_SLIDER_MINIMUM 1020
#define IDC_SLIDER_MAXIMUM 1021
#define IDC_SLIDER_VALUE 1022
#define IDC_SLIDER_TITLE 1034


/* Flare dialog, preview, coordinates dialog and About box */


/* Lens Editor: dialog, element list, add-element and name dialogs, panel */


/* Lens Editor: preview, view controls, Load and Save */


#endif
