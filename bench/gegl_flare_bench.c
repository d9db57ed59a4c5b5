/* The flare through GEGL as a GEGL program renders it: a W x H picture in
 * a GEGL buffer, beamforge:flare with the default lens over it, and
 * gegl_node_blit of the whole result into memory, timed over several runs
 * (each with a node of its own, so no cache answers).
 * Usage: gegl_flare_bench MODULE_FOLDER [W H RUNS] */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gegl.h>

static int
by_value (const void *a, const void *b)
{
  const gint64 x = *(const gint64 *) a, y = *(const gint64 *) b;
  return x < y ? -1 : x > y;
}

int
main (int argc, char **argv)
{
  const int     width  = argc > 3 ? atoi (argv[2]) : 4000;
  const int     height = argc > 3 ? atoi (argv[3]) : 3000;
  const int     runs   = argc > 4 ? atoi (argv[4]) : 5;
  const Babl   *format;
  GeglRectangle area   = { 0, 0, width, height };
  GeglBuffer   *picture;
  guchar       *pixels;
  gint64       *times;
  int           i;

  if (argc < 2 || width <= 0 || height <= 0 || runs <= 0)
    {
      fprintf (stderr, "usage: gegl_flare_bench MODULE_FOLDER [W H RUNS]\n");
      return 2;
    }
  gegl_init (NULL, NULL);
  gegl_load_module_directory (argv[1]);
  if (! gegl_has_operation ("beamforge:flare"))
    {
      fprintf (stderr, "gegl_flare_bench: no beamforge:flare in %s; build the beamforge_gegl target\n", argv[1]);
      return 1;
    }

  /* The same flat picture as the whole-run benchmark of our own host. */
  format  = babl_format ("R'G'B' u8");
  pixels  = g_malloc ((gsize) width * height * 3);
  times   = g_new (gint64, runs);
  memset (pixels, 40, (size_t) width * height * 3);
  picture = gegl_buffer_new (&area, format);
  gegl_buffer_set (picture, &area, 0, format, pixels, GEGL_AUTO_ROWSTRIDE);

  for (i = 0; i < runs; ++i)
    {
      GeglNode *graph  = gegl_node_new ();
      GeglNode *source = gegl_node_new_child (graph, "operation", "gegl:buffer-source", "buffer", picture, NULL);
      GeglNode *flare  = gegl_node_new_child (graph, "operation", "beamforge:flare", NULL);
      gint64    start;

      gegl_node_link (source, flare);
      start = g_get_monotonic_time ();
      gegl_node_blit (flare, 1.0, &area, format, pixels, GEGL_AUTO_ROWSTRIDE, GEGL_BLIT_DEFAULT);
      times[i] = g_get_monotonic_time () - start;
      g_object_unref (graph);
    }
  qsort (times, runs, sizeof *times, by_value);
  printf ("gegl_node_blit of beamforge:flare, %d x %d, default lens: best %.3f s  median %.3f s  (%d runs)\n",
          width, height, times[0] / 1e6, times[(runs - 1) / 2] / 1e6, runs);

  g_object_unref (picture);
  g_free (pixels);
  g_free (times);
  gegl_exit ();
  return 0;
}
