// The Ogg Vorbis decoder used to measure .ogg clips without a sound device.
#include <stb_vorbis.h>
