// The PNG encoder of Debian's libstb-dev, compiled once for png_file.cpp.
// It is that library's code, so scripts/lint.sh leaves this file out.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
