#pragma once
// The common helpers that need the window system: the folder browser, the
// items of a combo box and the pixel line of the drawing surface.

#include <string>
#include <vector>

class QComboBox;
class QPainter;
class QWidget;

// Lets the user choose a folder (folders only), opening at StartFolder.
// The chosen folder's path, or "" when the user cancels. The Qt folder
// browser owned by hwndOwner; window-free code calls the BrowseForFolder of
// services/helpers.h with a FolderDialog.
std::string BrowseForFolder(const std::string& Title, QWidget* hwndOwner, const std::string& StartFolder);

// Gives `box` the items `items`, in order, unless it holds them already:
// then it is left as it is, so a window shown again fills nothing (a fill
// of Qt's combo box cannot survive an allocation that fails). Its signals
// are blocked meanwhile.
void ShowItems(QComboBox& box, const std::vector<std::string>& items);

// A line from (x1, y1) to (x2, y2) in pixels with the painter's current
// pen; each coordinate rounded to the nearest whole pixel, halves to even.
void DrawLineAPI(QPainter& hDC, double x1, double y1, double x2, double y2);
