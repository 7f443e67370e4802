// Draws every icon of the program from its one drawing:
// `make_icons DRAWING OUT_DIR` writes OUT_DIR/icons/{32x32,128x128,128x128@2x,icon}.png,
// OUT_DIR/icons/icon.ico (the program file's seven images) and
// OUT_DIR/window_icon.rgba (the window's 16 × 16 RGBA pixels).
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

GdkPixbuf* draw(const char* drawing, int size) {
  GError* error = nullptr;
  GdkPixbuf* image = gdk_pixbuf_new_from_file_at_scale(drawing, size, size, FALSE, &error);
  if (!image) {
    std::fprintf(stderr, "make_icons: %s\n", error->message);
    g_error_free(error);
  }
  return image;
}

Bytes png(GdkPixbuf* image) {
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(image, &buffer, &size, "png", nullptr, nullptr);
  Bytes out(buffer, size);
  g_free(buffer);
  return out;
}

// Pixel at (x, y) as R, G, B, A.
const guchar* pixel(GdkPixbuf* image, int x, int y) {
  return gdk_pixbuf_read_pixels(image) + y * gdk_pixbuf_get_rowstride(image) + x * 4;
}

void put_le(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

// The classic icon image: a bottom-up 32-bit DIB of twice the height, whose second
// half is the 1-bit mask that old readers still expect.
Bytes icon_bitmap(GdkPixbuf* image) {
  int size = gdk_pixbuf_get_width(image);
  int mask_row = ((size + 31) / 32) * 4;
  Bytes out;
  put_le(out, 40, 4);
  put_le(out, size, 4);
  put_le(out, size * 2, 4);
  put_le(out, 1, 2);
  put_le(out, 32, 2);
  put_le(out, 0, 4);
  put_le(out, size * size * 4 + mask_row * size, 4);
  for (int i = 0; i < 4; ++i) put_le(out, 0, 4);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      const guchar* p = pixel(image, x, y);
      out += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]), static_cast<char>(p[3])};
    }
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(mask_row, '\0');
    for (int x = 0; x < size; ++x)
      if (pixel(image, x, y)[3] == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

// An .ico file: the 256-pixel image as PNG, as Windows expects it, the rest as bitmaps.
Bytes icon_file(const std::vector<GdkPixbuf*>& images) {
  Bytes head, data;
  put_le(head, 0, 2);
  put_le(head, 1, 2);
  put_le(head, static_cast<std::uint32_t>(images.size()), 2);
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (GdkPixbuf* image : images) {
    int size = gdk_pixbuf_get_width(image);
    Bytes body = size >= 256 ? png(image) : icon_bitmap(image);
    head += static_cast<char>(size >= 256 ? 0 : size);
    head += static_cast<char>(size >= 256 ? 0 : size);
    put_le(head, 0, 2);  // no palette, reserved
    put_le(head, 1, 2);  // planes
    put_le(head, 32, 2);  // bits per pixel
    put_le(head, static_cast<std::uint32_t>(body.size()), 4);
    put_le(head, offset, 4);
    offset += static_cast<std::uint32_t>(body.size());
    data += body;
  }
  return head + data;
}

bool write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const char* drawing = argv[1];
  const std::string out = argv[2];
  const int icon_sizes[] = {16, 24, 32, 48, 64, 128, 256};
  std::vector<GdkPixbuf*> images;
  for (int size : icon_sizes) {
    GdkPixbuf* image = draw(drawing, size);
    if (!image || !gdk_pixbuf_get_has_alpha(image)) return 1;
    images.push_back(image);
  }
  GdkPixbuf* large = draw(drawing, 512);
  if (!large) return 1;
  GdkPixbuf* window = images[0];
  Bytes rgba;
  for (int y = 0; y < 16; ++y) rgba.append(reinterpret_cast<const char*>(pixel(window, 0, y)), 16 * 4);
  bool ok = write(out + "/icons/32x32.png", png(images[2])) && write(out + "/icons/128x128.png", png(images[5])) &&
            write(out + "/icons/128x128@2x.png", png(images[6])) && write(out + "/icons/icon.png", png(large)) &&
            write(out + "/icons/icon.ico", icon_file(images)) && write(out + "/window_icon.rgba", rgba);
  for (GdkPixbuf* image : images) g_object_unref(image);
  g_object_unref(large);
  return ok ? 0 : 1;
}
