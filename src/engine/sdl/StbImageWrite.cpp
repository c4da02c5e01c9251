// The one definition of stb_image_write's functions in a program that links engine_sdl: the
// desktop entry's screenshots, and the pictures of the tests that draw in a window.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
