#pragma once

#include <QString>

class QWidget;

namespace ui {

// Writes what a view shows to a PNG file: <MORVALINE_BINARY_DIR>/gallery/<name>.png (or
// ./gallery/<name>.png without that variable). Returns the file's path, empty on failure.
class Snapshot
{
public:
    static QString save(QWidget *view, const QString &name);
    static QString galleryFolder();
};

} // namespace ui
