// The one definition of stb_image's functions, for reading screenshots back.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
