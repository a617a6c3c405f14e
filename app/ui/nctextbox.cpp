/*
 * A hand-drawn, read-only, multi-line text view on a scroll area. setText builds Starts, the
 * offset where each line begins plus a closing entry, and every offset-to-position conversion,
 * paint, hit test and key move reads lines through it. The selection is Anchor and Cursor as
 * (line, column) pairs. MoveCursor moves the cursor, scrolls it into view, repaints and tells
 * assistive tools. The accessibility adapter maps the same state to flat character offsets.
 */
#include "app/ui/nctextbox.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kMargin = 4;  // pixels left of the text

// The box as assistive tools see it: a read-only multi-line text whose
// characters, cursor and selection they can read and move.
class NCTextBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  // Reported with the editable-text role, but its state marks it read-only.
  explicit NCTextBoxAccessible(NCTextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Box()->text();
    return QAccessibleWidget::text(t);
  }

  // ---- QAccessibleTextInterface ----
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // Only index 0 exists, and only while a selection is non-empty; otherwise 0..0 is returned.
    if (index != 0 || selectionCount() == 0) return;
    *start = std::min(Box()->anchorOffset(), Box()->cursorOffset());
    *end = std::max(Box()->anchorOffset(), Box()->cursorOffset());
  }
  // There is a selection whenever the anchor and cursor offsets differ.
  int selectionCount() const override { return Box()->anchorOffset() != Box()->cursorOffset() ? 1 : 0; }
  void addSelection(int start, int end) override { Box()->setSelection(start, end); }
  void removeSelection(int index) override {
    if (index == 0) Box()->setSelection(Box()->cursorOffset(), Box()->cursorOffset());
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) Box()->setSelection(start, end);
  }
  int cursorPosition() const override { return Box()->cursorOffset(); }
  void setCursorPosition(int position) override { Box()->setSelection(position, position); }
  QString text(int start, int end) const override { return Box()->text().mid(start, end - start); }
  QRect characterRect(int offset) const override {
    const QRect r = Box()->characterRect(offset);
    return QRect(Box()->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Box()->offsetAt(Box()->viewport()->mapFromGlobal(point));
  }
  // The end is scrolled to first and then the start, so the start stays in view when both do not
  // fit.
  void scrollToSubstring(int start, int end) override {
    Box()->scrollToOffset(end);
    Box()->scrollToOffset(start);
  }
  // No text attributes: an empty run at the offset.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }
  int characterCount() const override { return int(Box()->text().size()); }

 private:
  NCTextBox* Box() const { return static_cast<NCTextBox*>(widget()); }
};

// Qt asks each installed factory with the object's class name; this one answers only for NCTextBox
// widgets and returns null for the rest.
QAccessibleInterface* NCTextBoxAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("NCTextBox") && object && object->isWidgetType())
    return new NCTextBoxAccessible(static_cast<NCTextBox*>(object));
  return nullptr;
}

}  // namespace

NCTextBox::NCTextBox(QWidget* parent) : QAbstractScrollArea(parent) {
  // Installing it again changes nothing.
  QAccessible::installFactory(NCTextBoxAccessibleFactory);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // The index of an empty box, the same single entry clear leaves.
  Starts = {1};
}

void NCTextBox::setText(const std::string& text) {
  // Made aside and swapped in: a text that cannot be had leaves the box as
  // it was.
  QString t = QString::fromUtf8(text.data(), qsizetype(text.size()));
  // CR is dropped, so CRLF text splits on LF alone. One trailing newline is chopped, so "A\n"
  // gives one line, not an empty second one.
  t.remove(QLatin1Char('\r'));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  if (t.isEmpty()) {
    clear();
    return;
  }
  std::vector<int> starts;
  int longest = 0;
  // Room for about one line per 24 characters, plus the first and closing entries.
  starts.reserve(std::size_t(t.size() / 24 + 2));
  starts.push_back(0);
  const QChar* d = t.constData();
  const int n = int(t.size());
  // Example: "G1\nX5" (n = 5) gives Starts {0, 3, 6} and LongestLine 2. The closing entry is n +
  // 1, as if a newline followed the last line, so LineLength is uniform for every line.
  for (int i = 0; i < n; ++i)
    if (d[i] == QLatin1Char('\n')) {
      longest = std::max(longest, i - starts.back());
      starts.push_back(i + 1);
    }
  longest = std::max(longest, n - starts.back());
  starts.push_back(n + 1);
  Text.swap(t);
  Starts.swap(starts);
  // Measured in characters; UpdateScrollBars turns it into the horizontal scroll width.
  LongestLine = longest;
  Shown();
}

void NCTextBox::clear() noexcept {
  // The index keeps its room: its one entry needs no memory.
  Text.clear();
  Starts.clear();
  // The single entry 1 makes the box empty; every lineCount() == 0 branch relies on that.
  Starts.push_back(1);
  LongestLine = 0;
  try {
    Shown();
  } catch (...) {
    // Empty already; the paint shows it.
  }
}

void NCTextBox::Shown() {
  // New text puts the selection at the start. Scroll ranges are recomputed before both bars are
  // set to 0, so the value is not clamped against stale ranges.
  Anchor = Cursor = Pos{};
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  NotifyAccessible(true);
}

int NCTextBox::OffsetOf(Pos p) const { return lineCount() == 0 ? 0 : Starts[std::size_t(p.Line)] + p.Col; }

NCTextBox::Pos NCTextBox::PosOf(int offset) const {
  if (lineCount() == 0) return {};
  offset = std::clamp(offset, 0, int(Text.size()));
  // The last line that starts at or before the offset.
  const auto next = std::upper_bound(Starts.begin(), Starts.end() - 1, offset);
  const int line = std::max(0, int(next - Starts.begin()) - 1);
  return {line, std::min(offset - Starts[std::size_t(line)], LineLength(line))};
}

void NCTextBox::scrollToOffset(int offset) { EnsureVisible(PosOf(offset)); }

void NCTextBox::setSelection(int anchor, int cursor) {
  Anchor = PosOf(anchor);
  MoveCursor(PosOf(cursor), true);
}

// Viewport coordinates: x is the margin, minus the horizontal scroll, plus the width of the text
// before the column. At a line end the width of a space stands in for the character.
QRect NCTextBox::characterRect(int offset) const {
  const Pos p = PosOf(offset);
  const QFontMetrics fm = fontMetrics();
  const QString s = lineText(p.Line);
  const int x = kMargin - horizontalScrollBar()->value() + fm.horizontalAdvance(s.left(p.Col));
  const int w = p.Col < int(s.size()) ? fm.horizontalAdvance(s.at(p.Col)) : fm.horizontalAdvance(QLatin1Char(' '));
  return QRect(x, (p.Line - firstVisibleLine()) * LineHeight(), w, LineHeight());
}

void NCTextBox::NotifyAccessible(bool textChanged) {
  if (!QAccessible::isActive()) return;
  if (textChanged) {
    QAccessibleEvent ev(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&ev);
  } else {
    QAccessibleTextCursorEvent ev(this, cursorOffset());
    QAccessible::updateAccessibility(&ev);
  }
}

QString NCTextBox::text() const { return Text; }

QString NCTextBox::lineText(int line) const {
  if (line < 0 || line >= lineCount()) return {};
  return Text.mid(Starts[std::size_t(line)], LineLength(line));
}

// The -1 removes the newline between this line's start and the next line's start.
int NCTextBox::LineLength(int line) const { return Starts[std::size_t(line) + 1] - 1 - Starts[std::size_t(line)]; }

void NCTextBox::setPlaceholderText(const QString& text) {
  if (Placeholder == text) return;
  Placeholder = text;
  viewport()->update();
}

void NCTextBox::selectAll() {
  if (lineCount() == 0) return;
  Anchor = Pos{};
  Cursor = Pos{lineCount() - 1, LineLength(lineCount() - 1)};
  viewport()->update();
  NotifyAccessible(false);
}

QString NCTextBox::selectedText() const {
  if (!HasSelection()) return {};
  // Both ends become offsets through Starts, so a selection across lines includes the newlines
  // between them.
  const Pos a = std::min(Anchor, Cursor), b = std::max(Anchor, Cursor);
  const int from = Starts[std::size_t(a.Line)] + a.Col;
  const int to = Starts[std::size_t(b.Line)] + b.Col;
  return Text.mid(from, to - from);
}

void NCTextBox::copy() {
  if (HasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

// The vertical bar counts whole lines, so its value is the top line's index.
int NCTextBox::firstVisibleLine() const { return verticalScrollBar()->value(); }

int NCTextBox::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int NCTextBox::VisibleLines() const { return std::max(1, viewport()->height() / LineHeight()); }

void NCTextBox::UpdateScrollBars() {
  QScrollBar* v = verticalScrollBar();
  // Example: 100 lines with 20 visible gives the range 0..80, so the last page ends at the last
  // line.
  v->setRange(0, std::max(0, lineCount() - VisibleLines()));
  v->setPageStep(VisibleLines());
  v->setSingleStep(1);
  QScrollBar* h = horizontalScrollBar();
  // The content width is estimated from the advance of '0' times the longest line's length plus
  // both margins.
  const int width = kMargin * 2 + LongestLine * fontMetrics().horizontalAdvance(QLatin1Char('0'));
  h->setRange(0, std::max(0, width - viewport()->width()));
  h->setPageStep(viewport()->width());
  h->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
}

void NCTextBox::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QFontMetrics fm = fontMetrics();
  const int lh = LineHeight();
  const int x0 = kMargin - horizontalScrollBar()->value();
  if (lineCount() == 0) {
    if (!Placeholder.isEmpty()) {
      QColor grey = palette().color(QPalette::Text);
      grey.setAlpha(128);
      p.setPen(grey);
      p.drawText(viewport()->rect().adjusted(kMargin, 0, -kMargin, 0),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Placeholder);
    }
    return;
  }
  const Pos a = std::min(Anchor, Cursor), b = std::max(Anchor, Cursor);
  const int first = firstVisibleLine();
  // One line past the fully visible ones is drawn, so a partly shown bottom line appears; the
  // value is clamped to the last line.
  const int last = std::min(lineCount() - 1, first + viewport()->height() / lh + 1);
  for (int line = first; line <= last; ++line) {
    const int top = (line - first) * lh;
    const QString s = lineText(line);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(x0, top + fm.ascent(), s);
    // Each visible line is first drawn in the plain text colour; a selected part is then overdrawn
    // on the highlight.
    if (!HasSelection() || line < a.Line || line > b.Line) continue;
    const int c1 = line == a.Line ? a.Col : 0;
    const int c2 = line == b.Line ? b.Col : int(s.size());
    const int left = x0 + fm.horizontalAdvance(s.left(c1));
    int right = x0 + fm.horizontalAdvance(s.left(c2));
    if (line != b.Line) right += fm.horizontalAdvance(QLatin1Char(' '));  // the line end is selected too
    p.fillRect(QRect(left, top, right - left, lh), palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(left, top + fm.ascent(), s.mid(c1, c2 - c1));
  }
}

void NCTextBox::resizeEvent(QResizeEvent* ev) {
  QAbstractScrollArea::resizeEvent(ev);
  UpdateScrollBars();
}

void NCTextBox::changeEvent(QEvent* ev) {
  QAbstractScrollArea::changeEvent(ev);
  if (ev->type() == QEvent::FontChange) {
    UpdateScrollBars();
    viewport()->update();
  }
}

NCTextBox::Pos NCTextBox::PosAt(const QPoint& pt) const {
  if (lineCount() == 0) return {};
  const int line =
      std::clamp(firstVisibleLine() + (pt.y() < 0 ? -1 - (-pt.y() - 1) / LineHeight() : pt.y() / LineHeight()), 0,
                 lineCount() - 1);
  const QString s = lineText(line);
  const QFontMetrics fm = fontMetrics();
  const int x = pt.x() - (kMargin - horizontalScrollBar()->value());
  int col = 0;
  // The column is the first character whose midpoint lies right of x; past all of them it is the
  // line end.
  while (col < int(s.size())) {
    const int mid = fm.horizontalAdvance(s.left(col)) + fm.horizontalAdvance(s.at(col)) / 2;
    if (x < mid) break;
    ++col;
  }
  return {line, col};
}

void NCTextBox::EnsureVisible(Pos p) {
  QScrollBar* v = verticalScrollBar();
  // Scrolls the least amount needed to bring the line within the visible rows.
  if (p.Line < v->value()) v->setValue(p.Line);
  if (p.Line >= v->value() + VisibleLines()) v->setValue(p.Line - VisibleLines() + 1);
  QScrollBar* h = horizontalScrollBar();
  const int x = kMargin + fontMetrics().horizontalAdvance(lineText(p.Line).left(p.Col));
  // Horizontal scrolling uses the same left margin as painting, so a column near either edge keeps
  // kMargin of room.
  if (x < h->value()) h->setValue(x - kMargin);
  if (x > h->value() + viewport()->width() - kMargin) h->setValue(x - viewport()->width() + kMargin);
}

void NCTextBox::MoveCursor(Pos p, bool extend) {
  Cursor = p;
  if (!extend) Anchor = p;
  EnsureVisible(p);
  viewport()->update();
  NotifyAccessible(false);
}

void NCTextBox::mousePressEvent(QMouseEvent* ev) {
  // Other buttons go to the base class; the context menu comes through contextMenuEvent.
  if (ev->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(ev);
  // With Shift the anchor stays where it was, so the selection stretches to the click.
  MoveCursor(PosAt(ev->position().toPoint()), ev->modifiers() & Qt::ShiftModifier);
  Dragging = true;
}

void NCTextBox::mouseMoveEvent(QMouseEvent* ev) {
  if (Dragging) MoveCursor(PosAt(ev->position().toPoint()), true);
}

void NCTextBox::mouseReleaseEvent(QMouseEvent* ev) {
  Dragging = false;
  QAbstractScrollArea::mouseReleaseEvent(ev);
}

void NCTextBox::mouseDoubleClickEvent(QMouseEvent* ev) {
  if (ev->button() != Qt::LeftButton || lineCount() == 0) return;
  // The word under the pointer: a run of letters, digits, '.' and '-'.
  const Pos at = PosAt(ev->position().toPoint());
  const QString s = lineText(at.Line);
  auto inWord = [&](int c) {
    return c >= 0 && c < int(s.size()) && (s[c].isLetterOrNumber() || s[c] == '.' || s[c] == '-');
  };
  int from = at.Col, to = at.Col;
  // Example: in "X12 Y3", a click on the space (column 3) steps back to column 2 and selects "X12"
  // (columns 0 to 3).
  if (!inWord(from) && inWord(from - 1)) from = to = at.Col - 1;
  while (inWord(from - 1)) --from;
  while (inWord(to)) ++to;
  Anchor = {at.Line, from};
  Cursor = {at.Line, to};
  viewport()->update();
  NotifyAccessible(false);
}

void NCTextBox::keyPressEvent(QKeyEvent* ev) {
  // Copy and select-all are handled before the empty check, and both do nothing on an empty box.
  if (ev == QKeySequence::Copy) return copy();
  if (ev == QKeySequence::SelectAll) return selectAll();
  if (lineCount() == 0) return QAbstractScrollArea::keyPressEvent(ev);
  const bool extend = ev->modifiers() & Qt::ShiftModifier;
  const bool ctrl = ev->modifiers() & Qt::ControlModifier;
  const int last = lineCount() - 1;
  Pos p = Cursor;
  switch (ev->key()) {
    case Qt::Key_Up: p.Line = std::max(0, p.Line - 1); break;
    case Qt::Key_Down: p.Line = std::min(last, p.Line + 1); break;
    case Qt::Key_PageUp: p.Line = std::max(0, p.Line - VisibleLines()); break;
    case Qt::Key_PageDown: p.Line = std::min(last, p.Line + VisibleLines()); break;
    case Qt::Key_Left:
      if (p.Col > 0)
        --p.Col;
      else if (p.Line > 0)
        p = {p.Line - 1, LineLength(p.Line - 1)};
      break;
    case Qt::Key_Right:
      if (p.Col < LineLength(p.Line))
        ++p.Col;
      else if (p.Line < last)
        p = {p.Line + 1, 0};
      break;
    case Qt::Key_Home: p = ctrl ? Pos{} : Pos{p.Line, 0}; break;
    case Qt::Key_End: p = ctrl ? Pos{last, LineLength(last)} : Pos{p.Line, LineLength(p.Line)}; break;
    default: return QAbstractScrollArea::keyPressEvent(ev);
  }
  // The column is clamped to the new line's length and not remembered: moving up from column 10
  // onto a 4-character line lands on column 4.
  p.Col = std::min(p.Col, LineLength(p.Line));
  MoveCursor(p, extend);
}

void NCTextBox::contextMenuEvent(QContextMenuEvent* ev) {
  QMenu menu(this);
  QAction* copyAction = menu.addAction("Kopiera", this, &NCTextBox::copy);
  copyAction->setShortcut(QKeySequence::Copy);
  // Copy is offered only while there is a selection; its shortcut is shown for reference.
  copyAction->setEnabled(HasSelection());
  QAction* all = menu.addAction("Markera allt", this, &NCTextBox::selectAll);
  all->setShortcut(QKeySequence::SelectAll);
  menu.exec(ev->globalPos());
}
