// Draws the program's artwork.
//   tapir-artwork FOLDER                 the window's picture (satellite.jpg) and
//                                        icon (satellite_icon.png), committed in ui/resources
//   tapir-artwork --icons FOLDER SIZE... the installed icons, as PNG at each size and as SVG

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artwork/icons.h"
#include "tools/artwork/satellite_picture.h"
#include "tools/artwork/satellite_symbol.h"

namespace {

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s FOLDER\n       %s --icons FOLDER SIZE...\n", program, program);
  return 2;
}

bool write_window_artwork(const QString& folder) {
  return artwork::satellite_picture().save(folder + "/satellite.jpg", "JPEG", 90) &&
         artwork::window_icon().save(folder + "/satellite_icon.png", "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  bool ok = false;
  std::string folder;
  if (arguments.size() == 1 && arguments[0] != "--icons") {
    folder = arguments[0];
    ok = write_window_artwork(QString::fromStdString(folder));
  } else if (arguments.size() >= 3 && arguments[0] == "--icons") {
    folder = arguments[1];
    std::vector<int> sizes;
    for (std::size_t k = 2; k < arguments.size(); ++k) {
      const int size = QString::fromStdString(arguments[k]).toInt();
      if (size < 8 || size > 1024) return usage(argv[0]);
      sizes.push_back(size);
    }
    ok = artwork::write_icons(QString::fromStdString(folder), sizes);
  } else {
    return usage(argv[0]);
  }
  if (!ok) std::fprintf(stderr, "cannot write the artwork into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
