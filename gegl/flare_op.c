/* beamforge:flare, the flare as a GEGL operation: the same engine, driver
 * and bytes as the beamforge command, for GIMP and every GEGL program.
 * This file declares the operation to GEGL; flare_op_render.cpp renders. */

/* Warnings go to GEGL's own log, which GIMP shows in its error console. */
#define G_LOG_DOMAIN "GEGL"

#include <gegl.h>
#include <gegl-plugin.h>
#include <string.h>

#include "gegl/flare_op_render.h"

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

/* The flared image of the whole input (a new reference), or the input
 * itself where the flare cannot be rendered, after a warning. */
static GeglBuffer *
flare (GeglOperation       *operation,
       GeglBuffer          *input,
       const GeglRectangle *roi)
{
  GeglProperties        *o     = GEGL_PROPERTIES (operation);
  GeglRectangle          whole = whole_input (operation, roi);
  BeamforgeFlareSettings settings;
  GeglBuffer            *result;
  gdouble                rgb[3];
  gint                   threads = 0;
  char                   problem[1024];

  if (input_is_unbounded (operation))
    {
      g_warning ("beamforge:flare: the input has no bounds (an infinite plane); "
                 "crop it to a picture first; the image is left as it is");
      return g_object_ref (input);
    }
  if (whole.width <= 0 || whole.height <= 0)
    return g_object_ref (input);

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
  result = beamforge_flare_render (&settings, input, &whole,
                                   gegl_operation_get_format (operation, "output"),
                                   report_progress, operation, problem, sizeof problem);
  if (! result)
    {
      /* What failed is said, and the picture is passed on as it was. */
      g_warning ("beamforge:flare: %s; the image is left as it is", problem);
      return g_object_ref (input);
    }
  return result;
}

/* The result is kept with the operation until GEGL invalidates its node,
 * as GEGL's own cache of a node is kept: a request for any part of the
 * picture then hands out the same whole result. It is the picture the
 * flare was rendered in, passed on without a copy into GEGL's tiles. No
 * lock is held while the flare renders, so that whatever a progress
 * report sets off may invalidate the node meanwhile: the generation then
 * tells that the result under way is out of date and not to be kept. */
typedef struct
{
  GeglBuffer *result;
  guint       generation;
} KeptResult;

static GMutex kept_lock;

static void
forget_result (GeglOperation *operation)
{
  KeptResult *kept = GEGL_PROPERTIES (operation)->user_data;

  g_mutex_lock (&kept_lock);
  g_clear_object (&kept->result);
  kept->generation++;
  g_mutex_unlock (&kept_lock);
}

/* The whole image is rendered at full size whatever part or level is
 * asked for: the light depends on the picture's full size. */
static gboolean
process (GeglOperation        *operation,
         GeglOperationContext *context,
         const gchar          *output_pad,
         const GeglRectangle  *roi,
         gint                  level)
{
  KeptResult *kept = GEGL_PROPERTIES (operation)->user_data;
  GeglBuffer *input;
  GeglBuffer *result;
  guint       generation;

  (void) level;
  if (strcmp (output_pad, "output") != 0)
    return FALSE;
  g_mutex_lock (&kept_lock);
  result     = kept->result ? g_object_ref (kept->result) : NULL;
  generation = kept->generation;
  g_mutex_unlock (&kept_lock);
  if (! result)
    {
      input = GEGL_BUFFER (gegl_operation_context_dup_object (context, "input"));
      if (! input)
        return FALSE;
      result = flare (operation, input, roi);
      g_object_unref (input);
      /* Handed on to other operations: none may work in it in place. */
      gegl_object_set_has_forked (G_OBJECT (result));
      g_mutex_lock (&kept_lock);
      if (kept->generation == generation && ! kept->result)
        kept->result = g_object_ref (result);
      g_mutex_unlock (&kept_lock);
    }
  gegl_operation_context_take_object (context, "output", G_OBJECT (result));
  return TRUE;
}

static void
attach (GeglOperation *operation)
{
  GEGL_PROPERTIES (operation)->user_data = g_new0 (KeptResult, 1);
  GEGL_OPERATION_CLASS (gegl_op_parent_class)->attach (operation);
  /* Whatever changes the input or a property invalidates the node. */
  g_signal_connect_object (operation->node, "invalidated", G_CALLBACK (forget_result), operation,
                           G_CONNECT_SWAPPED);
}

static void
finalize (GObject *object)
{
  KeptResult *kept = GEGL_PROPERTIES (object)->user_data;

  if (kept)
    {
      g_clear_object (&kept->result);
      g_free (kept);
    }
  G_OBJECT_CLASS (gegl_op_parent_class)->finalize (object);
}

static void
gegl_op_class_init (GeglOpClass *klass)
{
  GObjectClass       *object_class    = G_OBJECT_CLASS (klass);
  GeglOperationClass *operation_class = GEGL_OPERATION_CLASS (klass);

  object_class->finalize                     = finalize;
  operation_class->attach                    = attach;
  operation_class->prepare                   = prepare;
  operation_class->get_required_for_output   = get_required_for_output;
  operation_class->get_cached_region         = get_cached_region;
  operation_class->get_invalidated_by_change = get_invalidated_by_change;
  /* One call over the whole image: the flare's own workers share it out;
   * the operation keeps its result itself, in place of GEGL's cache. */
  operation_class->process                   = process;
  operation_class->threaded                  = FALSE;
  operation_class->want_in_place             = FALSE;
  operation_class->cache_policy              = GEGL_CACHE_POLICY_NEVER;

  gegl_operation_class_set_keys (operation_class,
    "name",        "beamforge:flare",
    "title",       "Beamforge",
    "categories",  "light:render",
    "description", "Paints a lens flare (glows, streaks, rings and polygon reflections) "
                   "into the image, the same flare as the Beamforge filter and command",
    NULL);
}

#endif
