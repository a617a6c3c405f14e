#pragma once
// A read-only text box for long NC programs: the text is taken in one call
// and only an index of its lines is built, and only the lines in view are
// painted, so a program of 100,000 lines shows at once. The user scrolls,
// selects with the mouse or the keyboard and copies as in a read-only text
// box; the font is fixed-width, lines do not wrap. Assistive tools read it
// as a read-only multi-line text, with its cursor and selection.

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

class NCTextBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit NCTextBox(QWidget* parent = nullptr);

  // Replaces the text (UTF-8; lines end at CR LF or LF) and goes to the top.
  // A text it cannot take for want of memory leaves the box as it was.
  void setText(const std::string& text);
  // Empties the box; needs no memory.
  void clear() noexcept;
  // The text with LF line ends, without a line end after the last line.
  QString text() const;

  int lineCount() const { return int(Starts.size()) - 1; }
  QString lineText(int line) const;

  // Shown, greyed, while the box is empty.
  void setPlaceholderText(const QString& text);
  QString placeholderText() const { return Placeholder; }

  void selectAll();
  // The selected text, lines joined with LF; empty without a selection.
  QString selectedText() const;
  // Puts the selected text on the clipboard (nothing without a selection).
  void copy();

  // The first line in view (0-based).
  int firstVisibleLine() const;

  // Offsets into text(), as assistive tools count: the cursor, the other
  // end of the selection (the cursor itself without one), and a new
  // selection from `anchor` to `cursor` (brought into view).
  int cursorOffset() const { return OffsetOf(Cursor); }
  int anchorOffset() const { return OffsetOf(Anchor); }
  void setSelection(int anchor, int cursor);
  // The place of the character at `offset` on the viewport, and the offset
  // of the character at a viewport point.
  QRect characterRect(int offset) const;
  int offsetAt(const QPoint& viewportPoint) const { return OffsetOf(PosAt(viewportPoint)); }
  // Scrolls the character at `offset` into view.
  void scrollToOffset(int offset);

 protected:
  void paintEvent(QPaintEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  void changeEvent(QEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void mouseMoveEvent(QMouseEvent* ev) override;
  void mouseReleaseEvent(QMouseEvent* ev) override;
  void mouseDoubleClickEvent(QMouseEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;
  void contextMenuEvent(QContextMenuEvent* ev) override;

 private:
  struct Pos {
    int Line = 0;
    int Col = 0;
    bool operator==(const Pos&) const = default;
    auto operator<=>(const Pos&) const = default;
  };
  // After a new text: the cursor at the top, the view and assistive tools
  // told.
  void Shown();
  void UpdateScrollBars();
  int LineHeight() const;
  int VisibleLines() const;
  int LineLength(int line) const;
  Pos PosAt(const QPoint& viewportPoint) const;
  void MoveCursor(Pos p, bool extend);
  void EnsureVisible(Pos p);
  bool HasSelection() const { return Anchor != Cursor; }
  int OffsetOf(Pos p) const;
  Pos PosOf(int offset) const;
  // Tells assistive tools that the text or the cursor changed.
  void NotifyAccessible(bool textChanged);

  QString Text;             // LF line ends
  std::vector<int> Starts;  // start of each line in Text, and one past the end (+1)
  int LongestLine = 0;      // in characters
  QString Placeholder;
  Pos Anchor, Cursor;  // the selection runs between them
  bool Dragging = false;
};
