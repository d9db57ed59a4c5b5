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
#define IDC_FLARE_RESET 1001
#define IDC_FLARE_STYLE 1002
#define IDC_FLARE_BRIGHTNESS_FRAME 1003
#define IDC_FLARE_SCALE_FRAME 1004
#define IDC_FLARE_COLOR_FRAME 1006
#define IDC_FLARE_PREVIEW_FRAME 1007
#define IDC_FLARE_BRIGHTNESS 400
#define IDC_FLARE_SCALE 401
#define IDC_FLARE_COLOR 2001
#define IDC_FLARE_PREVIEW 1958
/* "Flare Coordinates" (IDD_FLARE_COORDINATES): the two fields */
#define IDC_COORDINATE_X 1000
#define IDC_COORDINATE_Y 1001
/* The About box's hidden OK button, which Enter presses */
#define IDC_ABOUT_OK 1000


/* Lens Editor: dialog, element list, add-element and name dialogs, panel */
/* Lens Editor (IDD_LENS_EDITOR): buttons, labels, icons, group boxes, check
   boxes and the element list; the panel's sliders and colour boxes are
   108..117, 121 and 123 (plugin/model/parameter_panel_table.h) */
#define IDC_ELEMENT_LIST 118
#define IDC_EDITOR_CANCEL 1102
#define IDC_EDITOR_LOAD 1027
#define IDC_EDITOR_SAVE 1028
#define IDC_ELEMENTS_LABEL 1031
#define IDC_NEW_ELEMENT_ICON 1093
#define IDC_DELETE_ELEMENT_ICON 1052
#define IDC_PREVIEW_GROUP 1030
#define IDC_PREVIEW_RESET 1017
#define IDC_FAST_DRAGS 1034
#define IDC_CLIPBOARD_BUTTON 1010
#define IDC_PARAMETERS_GROUP 1033
#define IDC_ANAMORPHIC_CHECK 1007
#define IDC_OPTION_CHECK 1039
/* Add-element dialog (IDD_ADD_ELEMENT) */
#define IDC_ADD_TYPE_LIST 1035
#define IDC_ADD_CLOSE 1036
#define IDC_ADD_ADD 1037
#define IDC_ADD_TAKE_BACK 1038
/* "Edit Element Name" (IDD_ELEMENT_NAME) */
#define IDC_ELEMENT_NAME_EDIT 1040


/* Lens Editor: preview, view controls, Load and Save */


#endif
