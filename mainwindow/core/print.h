#pragma once
// Printing the drawing and the NC program, without a window: the print
// options come from the dialog and the page is drawn on a Canvas, through a
// small host that the main window implements with the Qt printer (tests
// with a recording canvas).
#include <string>
#include <string_view>
#include <vector>

#include "services/print_options.h"

struct Program;
struct Canvas;

// Why a job printed nothing: the user cancelled it (nothing to report), or
// it failed for the reason given.
struct PrintFailure {
  bool Cancelled = false;
  std::string Why;
};

struct PrintHost {
  virtual ~PrintHost() = default;
  // The print options dialog in `style` (kPrintDrawing, kPrintNC); nullptr
  // when the user did not choose to print.
  virtual const PrintOptions* AskOptions(int style) = 0;
  // Starts a job of one page for the drawing; the page's canvas, or nullptr
  // when the job does not start (`failure` says why).
  virtual Canvas* BeginDrawingPage(PrintFailure& failure) = 0;
  // Ends the job started last; false when it failed (`failure` says why).
  virtual bool EndJob(PrintFailure& failure) = 0;
  // Prints the text in the fixed-width face, in black, page after page;
  // false when the job failed or did not start.
  virtual bool PrintText(const std::string& text, PrintFailure& failure) = 0;
  // The NC code window is shown and drawn.
  virtual void ShowNCCode() = 0;
};

// The drawing on a page canvas (the view fitted to the page already): the
// chosen kinds of objects in DrawColor or black, circles and arcs as the
// surface's arc mode shows them (arcs as arcs only in arc mode 0),
// end-point and intersection snap points in their colour or black, and the
// toolpath in its own colours, every element with the chosen pen width set
// again before it.
void PrintDrawingPage(Program& p, Canvas& c, const PrintOptions& o);

// Fits the view to the page (the printer page of the main window) so that
// what PrintDrawingPage prints with these options fills it with the margin
// of 1.1, centred; nothing to print: scale 1 with the origin in the page
// centre. Repaints the surface at once.
void FitPrintToPage(Program& p, const PrintOptions& o);

// "Skriv ut ritning...": options, the page fit, one page, the view put
// back and the surface repainted in it. A job that fails is reported
// ("Utskriften misslyckades"), one the user cancels is not; neither
// changes anything else.
void mnuPrint_Click(Program& p, PrintHost& host);

// The message of an NC print without a program.
inline constexpr const char* kNoNCProgramToPrint = "Det finns inget NC-program att skriva ut.";

// "Skriv ut NC program...": a new NC program, the NC window shown, the
// options, then the text page after page. Without a program (no machine
// chosen, or the engine made none) it says so, with the reason when there
// is one, and prints nothing.
void mnuSkirvNCkod_Click(Program& p, PrintHost& host);

// The two on the program's printer (Program::Printing); without one they
// do nothing.
void mnuPrint_Click(Program& p);
void mnuSkirvNCkod_Click(Program& p);

// The lines of text split into pages of linesPerPage (at least one line a
// page); a final line end makes no empty page. An empty text gives one
// empty page.
std::vector<std::vector<std::string_view>> PaginateText(std::string_view text, int linesPerPage);
