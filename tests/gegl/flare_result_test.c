/* The result beamforge:flare keeps between requests: it answers every
 * part of a picture processed in pieces with one render, and whatever GEGL
 * invalidates (a property, the input's pixels) renders anew; an operation
 * after it that works in place leaves it as it was.
 * Usage: flare_result_test MODULE_FOLDER */

#include <stdio.h>
#include <string.h>

#include <gegl.h>

#define WIDTH  300
#define HEIGHT 200
#define BYTES  (WIDTH * HEIGHT * 3)

static int failures = 0;

static void
check (gboolean ok, const char *what)
{
  if (! ok)
    {
      printf ("FAIL: %s\n", what);
      failures++;
    }
}

static const GeglRectangle area = { 0, 0, WIDTH, HEIGHT };

/* A fresh graph's picture of the flare over `picture`, centre x. */
static void
fresh (GeglBuffer *picture, double x, guchar *pixels)
{
  GeglNode *graph  = gegl_node_new ();
  GeglNode *source = gegl_node_new_child (graph, "operation", "gegl:buffer-source", "buffer", picture, NULL);
  GeglNode *flare  = gegl_node_new_child (graph, "operation", "beamforge:flare", "x", x, NULL);

  gegl_node_link (source, flare);
  gegl_node_blit (flare, 1.0, &area, babl_format ("R'G'B' u8"), pixels, GEGL_AUTO_ROWSTRIDE, GEGL_BLIT_DEFAULT);
  g_object_unref (graph);
}

static void
count_render (GeglNode *node, gdouble fraction, gpointer renders)
{
  (void) node;
  if (fraction >= 1.0)
    ++*(int *) renders;
}

int
main (int argc, char **argv)
{
  const Babl *format;
  static guchar first[BYTES], got[BYTES], expected[BYTES];
  GeglBuffer *picture, *pieces;
  GeglNode   *graph, *source, *flare, *invert, *sink;
  int         renders = 0, i;

  if (argc < 2)
    {
      fprintf (stderr, "usage: flare_result_test MODULE_FOLDER\n");
      return 2;
    }
  gegl_init (NULL, NULL);
  format = babl_format ("R'G'B' u8");
  gegl_load_module_directory (argv[1]);
  if (! gegl_has_operation ("beamforge:flare"))
    {
      fprintf (stderr, "flare_result_test: no beamforge:flare in %s\n", argv[1]);
      return 2;
    }
  for (i = 0; i < BYTES; ++i)
    first[i] = (guchar) (i * 7 % 251);
  picture = gegl_buffer_new (&area, format);
  gegl_buffer_set (picture, &area, 0, format, first, GEGL_AUTO_ROWSTRIDE);

  graph  = gegl_node_new ();
  source = gegl_node_new_child (graph, "operation", "gegl:buffer-source", "buffer", picture, NULL);
  flare  = gegl_node_new_child (graph, "operation", "beamforge:flare", "x", 0.3, NULL);
  gegl_node_link (source, flare);
  g_signal_connect (flare, "progress", G_CALLBACK (count_render), &renders);

  /* Processed in small pieces into a buffer: one render answers them all. */
  pieces = gegl_buffer_new (&area, format);
  sink   = gegl_node_new_child (graph, "operation", "gegl:write-buffer", "buffer", pieces, NULL);
  gegl_node_link (flare, sink);
  {
    GeglProcessor *processor = g_object_new (GEGL_TYPE_PROCESSOR, "node", sink, "rectangle", &area,
                                             "chunksize", 2000, NULL);

    while (gegl_processor_work (processor, NULL))
      ;
    g_object_unref (processor);
  }
  gegl_buffer_get (pieces, &area, 1.0, format, got, GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
  fresh (picture, 0.3, expected);
  check (memcmp (got, expected, BYTES) == 0, "the picture processed in pieces differs from a fresh render");
  check (memcmp (got, first, BYTES) != 0, "no flare was rendered");
  check (renders == 1, "the picture processed in pieces was rendered more than once");

  /* An operation after it that works in place leaves its result alone. */
  invert = gegl_node_new_child (graph, "operation", "gegl:invert-gamma", NULL);
  gegl_node_link (flare, invert);
  gegl_node_blit (invert, 1.0, &area, format, got, GEGL_AUTO_ROWSTRIDE, GEGL_BLIT_DEFAULT);
  gegl_node_blit (flare, 1.0, &area, format, got, GEGL_AUTO_ROWSTRIDE, GEGL_BLIT_DEFAULT);
  check (memcmp (got, expected, BYTES) == 0, "an operation after the flare changed its result");

  /* A property changed: rendered anew. */
  gegl_node_set (flare, "x", 0.7, NULL);
  gegl_node_blit (flare, 1.0, &area, format, got, GEGL_AUTO_ROWSTRIDE, GEGL_BLIT_DEFAULT);
  fresh (picture, 0.7, expected);
  check (memcmp (got, expected, BYTES) == 0, "after a change of x the result is not the new flare");

  /* The input's pixels changed: rendered anew. */
  for (i = 0; i < BYTES; ++i)
    first[i] = (guchar) (255 - first[i]);
  gegl_buffer_set (picture, &area, 0, format, first, GEGL_AUTO_ROWSTRIDE);
  gegl_node_blit (flare, 1.0, &area, format, got, GEGL_AUTO_ROWSTRIDE, GEGL_BLIT_DEFAULT);
  fresh (picture, 0.7, expected);
  check (memcmp (got, expected, BYTES) == 0, "after a change of the input the result is not the new picture's flare");

  g_object_unref (graph);
  g_object_unref (pieces);
  g_object_unref (picture);
  gegl_exit ();
  if (failures)
    return 1;
  printf ("flare result: all cases passed\n");
  return 0;
}
