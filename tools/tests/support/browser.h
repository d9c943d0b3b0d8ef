#ifndef JUNCTRA_TOOLS_TESTS_SUPPORT_BROWSER_H
#define JUNCTRA_TOOLS_TESTS_SUPPORT_BROWSER_H

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/compare/run_pool.h"
#include "tools/tests/support/scratch.h"

// Drawings as a browser shows them: headless Chromium takes a picture of an SVG file, and
// the test reads its pixels.

// The value of the attribute `name` in the first element after `from` that has one.
inline double Attribute(const std::string& svg, const std::string& name, std::size_t from = 0) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = svg.find(key, from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no attribute " << name;
    return 0;
  }
  return std::atof(svg.c_str() + at + key.size());
}

// Chromium on PATH, or empty.
inline std::string FindChromium() { return junctra::tools::FindBesideOrOnPath("chromium"); }

struct Picture {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<png_byte> pixels;  // RGB, row by row

  const png_byte* At(double x, double y) const {
    const png_uint_32 column = static_cast<png_uint_32>(std::lround(x));
    const png_uint_32 row = static_cast<png_uint_32>(std::lround(y));
    if (column >= width || row >= height) return nullptr;
    return &pixels[(static_cast<std::size_t>(row) * width + column) * 3];
  }
};

inline bool ReadPng(const std::string& file, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture->width = image.width;
  picture->height = image.height;
  picture->pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr) != 0;
}

// Has `chromium` draw the file `svg` of `directory` in a window of `width` x `height`
// pixels, at one pixel per unit, and reads the picture. False when either step fails.
inline bool TakeScreenshot(const std::string& chromium, const ScratchDirectory& directory,
                           const std::string& svg, long width, long height, Picture* picture) {
  const std::string profile = directory.File(svg + ".profile");
  const std::string png = directory.File(svg + ".png");
  std::filesystem::create_directory(profile);
  std::string command = ShellWord(chromium);
  if (::geteuid() == 0) command += " --no-sandbox";
  command +=
      " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --hide-scrollbars"
      " --force-device-scale-factor=1 --user-data-dir=" +
      ShellWord(profile) + " --window-size=" + std::to_string(width) + "," +
      std::to_string(height) + " --screenshot=" + ShellWord(png) + " " +
      ShellWord("file://" + directory.File(svg));
  return RunShell("timeout 120 " + command + " </dev/null >/dev/null 2>&1") == 0 &&
         ReadPng(png, picture);
}

// Writes the drawing `svg` as the file `name` of `directory` and has `chromium` draw it in
// a window of the size its root element gives. False when either step fails.
inline bool DrawInBrowser(const std::string& chromium, const ScratchDirectory& directory,
                          const std::string& name, const std::string& svg, Picture* picture) {
  directory.Write(name, svg);
  return TakeScreenshot(chromium, directory, name, std::lround(std::ceil(Attribute(svg, "width"))),
                        std::lround(std::ceil(Attribute(svg, "height"))), picture);
}

#endif  // JUNCTRA_TOOLS_TESTS_SUPPORT_BROWSER_H
