// The one definition of stb_image_write's functions, for the render test's pictures.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
