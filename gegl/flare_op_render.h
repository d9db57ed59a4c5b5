/* The render behind the beamforge:flare operation, callable from its C
 * declaration: the image is rendered whole, through the filter's own entry
 * point and driver, as the beamforge command renders it. */
#ifndef BEAMFORGE_FLARE_OP_RENDER_H
#define BEAMFORGE_FLARE_OP_RENDER_H

#include <stddef.h>

#include <gegl.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  double      center_x;   /* fractions of the image; outside 0..1 is off the picture */
  double      center_y;
  double      brightness; /* percent */
  double      scale;
  unsigned char red, green, blue; /* black gives white */
  const char *lens_file;  /* NULL or empty: the default lens */
  int         threads;    /* threads that render; 0 or less: every hardware thread */
} BeamforgeFlareSettings;

typedef void (*BeamforgeFlareProgress) (void *user, double fraction);

/* The format the operation works in for a source of this format: 8-bit
 * samples with a gamma transfer as the filter takes them (R'G'B' or
 * R'G'B'A u8), anything else in R'G'B'(A) u16 or float. */
const char *beamforge_flare_work_format (const Babl *source);

/* The flare over `area` of `input`, both in `format` (one of the work
 * formats), as a new buffer of that format; NULL when it failed, and then
 * `problem` says what failed. */
GeglBuffer *beamforge_flare_render (const BeamforgeFlareSettings *settings,
                                    GeglBuffer                   *input,
                                    const GeglRectangle          *area,
                                    const Babl                   *format,
                                    BeamforgeFlareProgress        progress,
                                    void                         *user,
                                    char                         *problem,
                                    size_t                        problem_size);

#ifdef __cplusplus
}
#endif

#endif
