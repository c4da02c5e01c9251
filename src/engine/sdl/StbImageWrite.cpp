// The one definition of stb_image_write's functions, for the screenshot of the desktop entry.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
