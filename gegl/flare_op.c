/* beamforge:flare, the flare as a GEGL operation: the same engine, driver
 * and bytes as the beamforge command, for GIMP and every GEGL program.
 * This file declares the operation to GEGL; flare_op_render.cpp renders. */

/* Warnings go to GEGL's own log, which GIMP shows in its error console. */
#define G_LOG_DOMAIN "GEGL"

#include <gegl.h>
#include <gegl-plugin.h>

#include "flare_op_render.h"

#ifdef GEGL_PROPERTIES

property_double (x, "X", 0.25)
    description ("Horizontal position of the flare centre, as a fraction of the image width "
                 "(below 0 or above 1: a light outside the picture)")
    value_range (-10.0, 10.0)
    ui_range (0.0, 1.0)
    ui_meta ("unit", "relative-coordinate")
    ui_meta ("axis", "x")

property_double (y, "Y", 0.25)
    description ("Vertical position of the flare centre, as a fraction of the image height "
                 "(below 0 or above 1: a light outside the picture)")
    value_range (-10.0, 10.0)
    ui_range (0.0, 1.0)
    ui_meta ("unit", "relative-coordinate")
    ui_meta ("axis", "y")

property_double (brightness, "Brightness", 100.0)
    description ("Global brightness of the flare in percent")
    value_range (0.1, 500.0)
    ui_range (0.1, 300.0)
    ui_gamma (2.0)
    ui_digits (1)

property_double (scale, "Scale", 1.0)
    description ("Global size of the flare")
    value_range (0.1, 5.0)
    ui_gamma (2.0)
    ui_digits (2)

property_color (color, "Color", "white")
    description ("Global colour of the flare (black gives a white flare)")

property_file_path (lens_file, "Lens file", "")
    description ("A lens preset file (.bmf) or its JSON form (.json); empty: the default lens")

#else

#define GEGL_OP_FILTER
#define GEGL_OP_NAME     beamforge_flare
#define GEGL_OP_C_SOURCE flare_op.c

#include "gegl-op.h"

/* The engine works on 8-bit samples with a gamma transfer; other images
 * are worked on in a format of their own precision. */
static void
prepare (GeglOperation *operation)
{
  const Babl *source = gegl_operation_get_source_format (operation, "input");
  const Babl *format = babl_format (beamforge_flare_work_format (source));

  if (source)
    format = babl_format_with_space (beamforge_flare_work_format (source), babl_format_get_space (source));
  gegl_operation_set_format (operation, "input", format);
  gegl_operation_set_format (operation, "output", format);
}

static gboolean
input_is_unbounded (GeglOperation *operation)
{
  GeglRectangle *box = gegl_operation_source_get_bounding_box (operation, "input");

  return box && gegl_rectangle_is_infinite_plane (box);
}

/* The input's whole area; for an input without bounds (an infinite plane,
 * which cannot be flared) only the part asked for. */
static GeglRectangle
whole_input (GeglOperation *operation, const GeglRectangle *roi)
{
  GeglRectangle  empty = { 0, 0, 0, 0 };
  GeglRectangle *box   = gegl_operation_source_get_bounding_box (operation, "input");

  if (box && gegl_rectangle_is_infinite_plane (box))
    return roi ? *roi : empty;
  return box ? *box : empty;
}

/* Every pixel's light depends on the whole picture's size and on the
 * engine's own 640-pixel pieces, so the image is always rendered whole. */
static GeglRectangle
get_required_for_output (GeglOperation       *operation,
                         const gchar         *input_pad,
                         const GeglRectangle *roi)
{
  (void) input_pad;
  return whole_input (operation, roi);
}

static GeglRectangle
get_cached_region (GeglOperation       *operation,
                   const GeglRectangle *roi)
{
  return whole_input (operation, roi);
}

static GeglRectangle
get_invalidated_by_change (GeglOperation       *operation,
                           const gchar         *input_pad,
                           const GeglRectangle *input_roi)
{
  (void) input_pad;
  return whole_input (operation, input_roi);
}

static void
report_progress (void *operation, double fraction)
{
  gegl_operation_progress (operation, fraction, "");
}

static unsigned char
channel_byte (gdouble value)
{
  return value <= 0.0 ? 0 : value >= 1.0 ? 255 : (unsigned char) (value * 255.0 + 0.5);
}

static gboolean
process (GeglOperation       *operation,
         GeglBuffer          *input,
         GeglBuffer          *output,
         const GeglRectangle *result,
         gint                 level)
{
  GeglProperties        *o     = GEGL_PROPERTIES (operation);
  GeglRectangle          whole = whole_input (operation, result);
  BeamforgeFlareSettings settings;
  gdouble                rgb[3];
  gint                   threads = 0;
  char                   problem[1024];

  /* The whole image is rendered at full size whatever part or level is
   * asked for: the light depends on the picture's full size. */
  (void) level;
  if (input_is_unbounded (operation))
    {
      g_warning ("beamforge:flare: the input has no bounds (an infinite plane); "
                 "crop it to a picture first; the image is left as it is");
      gegl_buffer_copy (input, result, GEGL_ABYSS_NONE, output, result);
      return TRUE;
    }

  /* The colour's sRGB values, rounded, are its bytes, as the command's
   * --color takes them: #ffc896 is 255, 200, 150 in any image. */
  gegl_color_get_pixel (o->color, babl_format ("R'G'B' double"), rgb);
  g_object_get (gegl_config (), "threads", &threads, NULL);

  settings.center_x   = o->x;
  settings.center_y   = o->y;
  settings.brightness = o->brightness;
  settings.scale      = o->scale;
  settings.red        = channel_byte (rgb[0]);
  settings.green      = channel_byte (rgb[1]);
  settings.blue       = channel_byte (rgb[2]);
  settings.lens_file  = o->lens_file;
  settings.threads    = threads;

  problem[0] = '\0';
  if (! beamforge_flare_render (&settings, input, output, &whole,
                                gegl_operation_get_format (operation, "output"),
                                report_progress, operation,
                                problem, sizeof problem))
    {
      /* What failed is said, and the picture is passed on as it was. */
      g_warning ("beamforge:flare: %s; the image is left as it is", problem);
      gegl_buffer_copy (input, &whole, GEGL_ABYSS_NONE, output, &whole);
    }
  return TRUE;
}

static void
gegl_op_class_init (GeglOpClass *klass)
{
  GeglOperationClass       *operation_class = GEGL_OPERATION_CLASS (klass);
  GeglOperationFilterClass *filter_class    = GEGL_OPERATION_FILTER_CLASS (klass);

  operation_class->prepare                   = prepare;
  operation_class->get_required_for_output   = get_required_for_output;
  operation_class->get_cached_region         = get_cached_region;
  operation_class->get_invalidated_by_change = get_invalidated_by_change;
  /* One call over the whole image: the flare's own workers share it out. */
  operation_class->threaded                  = FALSE;
  operation_class->want_in_place             = FALSE;
  filter_class->process                      = process;

  gegl_operation_class_set_keys (operation_class,
    "name",        "beamforge:flare",
    "title",       "Beamforge",
    "categories",  "light:render",
    "description", "Paints a lens flare (glows, streaks, rings and polygon reflections) "
                   "into the image, the same flare as the Beamforge filter and command",
    NULL);
}

#endif
