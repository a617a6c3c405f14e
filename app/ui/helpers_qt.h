#pragma once
// The common helpers that need the window system: the folder browser and
// the pixel line of the drawing surface.

#include <string>

class QPainter;
class QWidget;

// Lets the user choose a folder (folders only), opening at StartFolder.
// The chosen folder's path, or "" when the user cancels. The Qt folder
// browser owned by hwndOwner; window-free code calls the BrowseForFolder of
// services/helpers.h with a FolderDialog.
std::string BrowseForFolder(const std::string& Title, QWidget* hwndOwner, const std::string& StartFolder);

// A line from (x1, y1) to (x2, y2) in pixels with the painter's current
// pen; each coordinate rounded to the nearest whole pixel, halves to even.
void DrawLineAPI(QPainter& hDC, double x1, double y1, double x2, double y2);
