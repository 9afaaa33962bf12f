/* Writes a small JPEG test picture to standard output with libjpeg, in one of the forms cameras and
 * editors write: jpeg_seed baseline|progressive|grey|cmyk|restart|h2v1 WIDTH HEIGHT. Used by
 * make-picture-seeds. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    const char* form = argv[1];
    const int width = atoi(argv[2]), height = atoi(argv[3]);
    struct jpeg_compress_struct c;
    struct jpeg_error_mgr errors;
    /* Set before jpeg_create_compress, which may already report an error through it; libjpeg's
       standard handler ends the process. */
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, stdout);
    c.image_width = width;
    c.image_height = height;
    /* A form not named here, such as baseline, gets three RGB components. */
    c.input_components = !strcmp(form, "grey") ? 1 : !strcmp(form, "cmyk") ? 4 : 3;
    c.in_color_space = c.input_components == 1 ? JCS_GRAYSCALE : c.input_components == 4 ? JCS_CMYK : JCS_RGB;
    /* Reads in_color_space, so that must be set already, and resets the coding parameters, so the
       form's own settings follow. */
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    if (!strcmp(form, "progressive")) jpeg_simple_progression(&c);
    if (!strcmp(form, "restart")) c.restart_in_rows = 1;
    /* Luma starts at 2x2 sampling; with the vertical factor at 1, chroma is halved in width only. */
    if (!strcmp(form, "h2v1")) c.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    JSAMPLE* row = malloc((size_t)width * c.input_components);
    for (int y = 0; y < height; ++y) {
        /* The top left pixel of an RGB picture becomes 0, 85, 170, so the components differ. */
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < c.input_components; ++k)
                row[x * c.input_components + k] = (JSAMPLE)((x * 255 / width) ^ (y * 255 / height) ^ (k * 85));
        jpeg_write_scanlines(&c, &row, 1);
    }
    /* Needs all image_height rows written first. */
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    free(row);
    return 0;
}
