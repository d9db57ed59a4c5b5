/* A test-only GIMP 2.10 plug-in: opens a picture, applies beamforge:flare
 * to its layer through the drawable's GEGL buffers (as GIMP's own filters
 * do) and exports the result, so a batch run of gimp-console shows what
 * the operation does inside GIMP.
 *   (beamforge-test-flare RUN-NONINTERACTIVE "in.png" "out.png" 0.3 0.4 "lens.bmf") */

#include <libgimp/gimp.h>

/* GIMP calls this to learn what the plug-in offers; run() does the work later. The order and
   number of the arguments are a contract: run() reads them by index and refuses any count but six,
   so an added or moved argument needs a change there too. */
static void
query (void)
{
  static const GimpParamDef arguments[] = {
    { GIMP_PDB_INT32,  "run-mode",  "The run mode" },
    { GIMP_PDB_STRING, "input",     "The picture to open" },
    { GIMP_PDB_STRING, "output",    "The picture to export" },
    { GIMP_PDB_FLOAT,  "x",         "Flare centre, fraction of the width" },
    { GIMP_PDB_FLOAT,  "y",         "Flare centre, fraction of the height" },
    { GIMP_PDB_STRING, "lens-file", "Lens file, empty for the default lens" },
  };

  /* With no menu label and no image types, the procedure is called by name and needs no open
     picture; the 0 declares no return values beyond the status. */
  gimp_install_procedure ("beamforge-test-flare",
                          "Applies beamforge:flare to a picture's layer (tests only)",
                          "Opens INPUT, renders beamforge:flare into its active layer and exports OUTPUT.",
                          "Beamforge", "Beamforge", "2026", NULL, NULL, GIMP_PLUGIN,
                          G_N_ELEMENTS (arguments), 0, arguments, NULL);
}

static gboolean
flare_picture (const gchar *input, const gchar *output, gdouble x, gdouble y, const gchar *lens)
{
  gint32      image = gimp_file_load (GIMP_RUN_NONINTERACTIVE, input, input);
  gint32      drawable;
  GeglBuffer *source;
  GeglBuffer *shadow;
  gboolean    saved;

  if (image < 0)
    return FALSE;
  drawable = gimp_image_get_active_drawable (image);
  source   = gimp_drawable_get_buffer (drawable);
  shadow   = gimp_drawable_get_shadow_buffer (drawable);
  gegl_render_op (source, shadow, "beamforge:flare", "x", x, "y", y, "lens-file", lens, NULL);
  /* The shadow's tiles must reach GIMP's core before the merge, which cannot see what this process
     still holds. */
  gegl_buffer_flush (shadow);
  g_object_unref (shadow);
  g_object_unref (source);
  /* FALSE records no undo step, which an image about to be deleted has no use for. */
  gimp_drawable_merge_shadow (drawable, FALSE);
  gimp_drawable_update (drawable, 0, 0, gimp_drawable_width (drawable), gimp_drawable_height (drawable));
  saved = gimp_file_save (GIMP_RUN_NONINTERACTIVE, image, drawable, output, output);
  /* Reached whether or not the export worked, so a failed save leaves no image behind. */
  gimp_image_delete (image);
  return saved;
}

static void
run (const gchar      *name,
     gint              count,
     const GimpParam  *parameters,
     gint             *result_count,
     GimpParam       **results)
{
  /* Static because GIMP reads the results after run() has returned. */
  static GimpParam values[1];

  (void) name;
  values[0].type          = GIMP_PDB_STATUS;
  values[0].data.d_status = GIMP_PDB_CALLING_ERROR;
  *result_count = 1;
  *results      = values;
  if (count != 6)
    return;
  /* GEGL must be initialised before flare_picture() asks for the drawable's buffers. */
  gegl_init (NULL, NULL);
  values[0].data.d_status =
    flare_picture (parameters[1].data.d_string, parameters[2].data.d_string,
                   parameters[3].data.d_float, parameters[4].data.d_float,
                   parameters[5].data.d_string)
      ? GIMP_PDB_SUCCESS : GIMP_PDB_EXECUTION_ERROR;
}

const GimpPlugInInfo PLUG_IN_INFO = { NULL, NULL, query, run };

MAIN ()
