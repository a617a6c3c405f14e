// The catalogue of NC words: one row per word a template line can name or
// the machine file sets, telling everything the engine does with it. The
// machine reader takes its letters and formats from the rows, the template
// compiler its tokens, the expander what a token writes, the evaluator its
// variables and assignments, and the element loader which record field
// becomes its value. A new word is a new row (and, when its letter, format
// or value is new, a field in the records of records.h).
//
// The rows point into the records (TPst, TWordFormats, TCurr, TLastWritten,
// TPathElem) by member; the words M1..M9 are entries of tables there and
// name their entry instead (Misc).
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/records.h"

namespace engine {

// What a token does; fixed by its text when the line is compiled.
enum class TokKind : unsigned char {
  None,         // matches nothing (still sets the force flag when a word token)
  Include,      // @NAME: expand block NAME before this line
  Assign,       // NAME=expression
  Literal,      // <text>
  CharCode,     // #65
  SeqNo,        // n
  ProgNo,       // PROGNO
  GCode,        // G letter + fixed code (INCH, MM, FPM, ... STEPDRILL)
  AuxCode,      // AUX letter + fixed code (SPDLFWD, COOLON, ...)
  MaxSpeed,     // SPEED letter + MAXSPEED
  RefMove,      // RefMove text
  ValueWord,    // letter + value with a word format (TOOL, DDEPTH, M1, ...)
  Comment,      // CSTART COMMENT CSLUT
  Txt,          // the element's text
  LetterOnly,   // CA, CB, ...: the letter alone
  Inc,          // separator only
  Abs,          // separator only when forced
  Motion,       // LP, LR, LF, CFCW, CFCCW and their I forms
  SignOf,       // ±X: POSITIVECHAR or NEGATIVECHAR
  Modal,        // F, S: written when changed
  Incremental,  // iX, iY, iZ
  Axis,         // X, Y, Z, I, J, K, aI, aJ, aK: modal, with the depth rule
  Rad,          // RAD
};

// How a text of section MACHINE becomes its letter.
enum class LetterRead : unsigned char {
  Cut,        // at most kLetterLen characters
  Whole,      // any length
  Bracketed,  // any length, StripBrackets applied
};

// The evaluator variable of a word's name, and what it holds.
enum class WordVar : unsigned char {
  None,
  Value,   // the word's current value
  Letter,  // the word's text of section MACHINE
};

// What the element loader puts into a word's value.
enum class WordLoad : unsigned char {
  None,
  EndPoint,  // the end point's coordinate that word Axis of X, Y, Z carries in the plane
  Centre,    // arcs: the same of the centre (the end point's depth as the third)
  Offset,    // arcs: the same of the centre less the previous end point (third: 0)
  Int,       // IntField
  Float,     // FloatField
  Real,      // RealField
  Radius,    // RealField with three decimals, once an arc's radius is measured
  Copy,      // the value of another word (CopyOf), once the numbers are loaded
  Text,      // TextField
};

struct NcWordDef {
  std::string_view Name;         // its token; after '±' its sign; its variable
  TokKind Kind = TokKind::None;  // what its token writes; None: no token of that name
  // The letter (for G, aux and motion words the code after the G or AUX
  // letter) and the key of section MACHINE it is read from; a row without
  // a key has the letter another row reads.
  std::string_view LetterKey = {};
  std::string TPst::*Letter = nullptr;
  std::string_view LetterDefault = {};  // when the key is missing
  LetterRead Read = LetterRead::Cut;
  // The number format and its key of section FORMATS; a row without a key
  // has another row's format, or the all-zero one when no row reads it.
  std::string_view FormatKey = {};
  TNumFmt TWordFormats::*Format = nullptr;
  std::string TCurr::*Value = nullptr;        // its current value
  std::string TLastWritten::*Last = nullptr;  // Modal, Axis, Incremental: its last written text
  int Depth = -1;                             // Axis: left out as depth word 0 X, 1 Y or 2 Z is
  std::string_view Motion = {};               // Motion: the type text (G) of the elements it moves
  bool Sign = false;                          // '±NAME' writes the sign of the value (of the move: Incremental)
  WordVar Var = WordVar::None;
  std::string_view AssignAs = {};  // an assignment to this name stores the value
  WordLoad Load = WordLoad::None;
  int Axis = 0;  // EndPoint, Centre, Offset
  std::int32_t TPathElem::*IntField = nullptr;
  float TPathElem::*FloatField = nullptr;
  Extended TPathElem::*RealField = nullptr;
  std::string TCurr::*CopyOf = nullptr;
  std::string TPathElem::*TextField = nullptr;
  int Misc = 0;  // 1..9: the word Mn, whose letter, format and value are entry n of their tables
};

// The rows. Those with a FormatKey stand in the order section FORMATS is
// read in, which is the order its errors are found in.
// clang-format off
inline constexpr NcWordDef kNcWords[] = {
    // Address words.
    {.Name = "X", .Kind = TokKind::Axis, .LetterKey = "X", .Letter = &TPst::X, .FormatKey = "X", .Format = &TWordFormats::X, .Value = &TCurr::X, .Last = &TLastWritten::X, .Depth = 0, .Sign = true, .Var = WordVar::Value, .AssignAs = "X", .Load = WordLoad::EndPoint, .Axis = 0},
    {.Name = "Y", .Kind = TokKind::Axis, .LetterKey = "Y", .Letter = &TPst::Y, .FormatKey = "Y", .Format = &TWordFormats::Y, .Value = &TCurr::Y, .Last = &TLastWritten::Y, .Depth = 1, .Sign = true, .Var = WordVar::Value, .AssignAs = "Y", .Load = WordLoad::EndPoint, .Axis = 1},
    {.Name = "Z", .Kind = TokKind::Axis, .LetterKey = "Z", .Letter = &TPst::Z, .FormatKey = "Z", .Format = &TWordFormats::Z, .Value = &TCurr::Z, .Last = &TLastWritten::Z, .Depth = 2, .Sign = true, .Var = WordVar::Value, .AssignAs = "Z", .Load = WordLoad::EndPoint, .Axis = 2},
    {.Name = "I", .Kind = TokKind::Axis, .LetterKey = "I", .Letter = &TPst::I, .FormatKey = "I", .Format = &TWordFormats::I, .Value = &TCurr::I, .Last = &TLastWritten::I, .Depth = 0, .Sign = true, .Var = WordVar::Value, .AssignAs = "I", .Load = WordLoad::Offset, .Axis = 0},
    {.Name = "J", .Kind = TokKind::Axis, .LetterKey = "J", .Letter = &TPst::J, .FormatKey = "J", .Format = &TWordFormats::J, .Value = &TCurr::J, .Last = &TLastWritten::J, .Sign = true, .Var = WordVar::Value, .AssignAs = "J", .Load = WordLoad::Offset, .Axis = 1},
    {.Name = "K", .Kind = TokKind::Axis, .LetterKey = "K", .Letter = &TPst::K, .FormatKey = "K", .Format = &TWordFormats::K, .Value = &TCurr::K, .Last = &TLastWritten::K, .Sign = true, .Var = WordVar::Value, .AssignAs = "K", .Load = WordLoad::Offset, .Axis = 2},
    {.Name = "F", .Kind = TokKind::Modal, .LetterKey = "FEED", .Letter = &TPst::FEED, .FormatKey = "F", .Format = &TWordFormats::F, .Value = &TCurr::F, .Last = &TLastWritten::F, .Sign = true, .Var = WordVar::Value, .AssignAs = "F", .Load = WordLoad::Float, .FloatField = &TPathElem::F},
    {.Name = "S", .Kind = TokKind::Modal, .LetterKey = "SPEED", .Letter = &TPst::SPEED, .FormatKey = "S", .Format = &TWordFormats::S, .Value = &TCurr::S, .Last = &TLastWritten::S, .Sign = true, .Var = WordVar::Value, .AssignAs = "S", .Load = WordLoad::Float, .FloatField = &TPathElem::S},
    // The sequence number (EngineCfg.SeqNo); an upper-case N is no token.
    {.Name = "n", .Kind = TokKind::SeqNo, .LetterKey = "N", .Letter = &TPst::N, .FormatKey = "N", .Format = &TWordFormats::N},
    // The element type: a variable, no token.
    {.Name = "G", .LetterKey = "G", .Letter = &TPst::G, .FormatKey = "G", .Format = &TWordFormats::G, .Value = &TCurr::G, .Var = WordVar::Value, .Load = WordLoad::Int, .IntField = &TPathElem::Type},
    {.Name = "TOOL", .Kind = TokKind::ValueWord, .LetterKey = "TOOL", .Letter = &TPst::TOOL, .FormatKey = "T", .Format = &TWordFormats::T, .Value = &TCurr::TOOL, .AssignAs = "TOOL", .Load = WordLoad::Int, .IntField = &TPathElem::Tool},
    {.Name = "TOOLDIA", .Kind = TokKind::ValueWord, .LetterKey = "D", .Letter = &TPst::D, .FormatKey = "D", .Format = &TWordFormats::D, .Value = &TCurr::TOOLDIA, .Load = WordLoad::Int, .IntField = &TPathElem::ToolDia},
    {.Name = "TOOLLEN", .Kind = TokKind::ValueWord, .LetterKey = "H", .Letter = &TPst::H, .FormatKey = "H", .Format = &TWordFormats::H, .Value = &TCurr::TOOLLEN, .Load = WordLoad::Int, .IntField = &TPathElem::ToolLen},
    // The radius: assigned as R.
    {.Name = "RAD", .Kind = TokKind::Rad, .LetterKey = "R", .Letter = &TPst::R, .FormatKey = "RAD", .Format = &TWordFormats::RAD, .Value = &TCurr::R, .Sign = true, .Var = WordVar::Value, .AssignAs = "R", .Load = WordLoad::Radius, .RealField = &TPathElem::Radius},
    // The program number (EngineCfg.ProgNo).
    {.Name = "PROGNO", .Kind = TokKind::ProgNo, .LetterKey = "PROGPREFIX", .Letter = &TPst::PROGPREFIX, .FormatKey = "PROGNO", .Format = &TWordFormats::PROGNO},
    // Cycle words. REFH writes the value of DREFH with a letter and format of its own.
    {.Name = "DDEPTH", .Kind = TokKind::ValueWord, .LetterKey = "DDEPTH", .Letter = &TPst::DDEPTH, .FormatKey = "DDEPTH", .Format = &TWordFormats::DDEPTH, .Value = &TCurr::DDEPTH, .AssignAs = "DDEPTH", .Load = WordLoad::Float, .FloatField = &TPathElem::DDepth},
    {.Name = "DINITDEPTH", .Kind = TokKind::ValueWord, .LetterKey = "DINITDEPTH", .Letter = &TPst::DINITDEPTH, .FormatKey = "DINITDEPTH", .Format = &TWordFormats::DINITDEPTH, .Value = &TCurr::DINITDEPTH, .AssignAs = "DINITDEPTH", .Load = WordLoad::Float, .FloatField = &TPathElem::DInitDepth},
    {.Name = "DSTEP", .Kind = TokKind::ValueWord, .LetterKey = "DSTEP", .Letter = &TPst::DSTEP, .FormatKey = "DSTEP", .Format = &TWordFormats::DSTEP, .Value = &TCurr::DSTEP, .AssignAs = "DSTEP", .Load = WordLoad::Float, .FloatField = &TPathElem::DStep},
    {.Name = "DLEAD", .Kind = TokKind::ValueWord, .LetterKey = "DLEAD", .Letter = &TPst::DLEAD, .FormatKey = "DLEAD", .Format = &TWordFormats::DLEAD, .Value = &TCurr::DLEAD, .Var = WordVar::Value, .AssignAs = "DLEAD", .Load = WordLoad::Copy, .CopyOf = &TCurr::DSTEP},
    {.Name = "DDWELL", .Kind = TokKind::ValueWord, .LetterKey = "DDWELL", .Letter = &TPst::DDWELL, .FormatKey = "DDWELL", .Format = &TWordFormats::DDWELL, .Value = &TCurr::DDWELL, .AssignAs = "DDWELL", .Load = WordLoad::Float, .FloatField = &TPathElem::DDwell},
    {.Name = "DSAFEH", .Kind = TokKind::ValueWord, .LetterKey = "DSAFEH", .Letter = &TPst::DSAFEH, .FormatKey = "DSAFEH", .Format = &TWordFormats::DSAFEH, .Value = &TCurr::DSAFEH, .AssignAs = "DSAFEH", .Load = WordLoad::Copy, .CopyOf = &TCurr::DINITDEPTH},
    {.Name = "DREFH", .Kind = TokKind::ValueWord, .LetterKey = "DREFH", .Letter = &TPst::DREFH, .FormatKey = "DREFH", .Format = &TWordFormats::DREFH, .Value = &TCurr::DREFH, .AssignAs = "DREFH", .Load = WordLoad::Float, .FloatField = &TPathElem::DRefH},
    {.Name = "REFH", .Kind = TokKind::ValueWord, .LetterKey = "REFH", .Letter = &TPst::REFH, .FormatKey = "REFH", .Format = &TWordFormats::REFH, .Value = &TCurr::DREFH, .AssignAs = "REFH"},
    {.Name = "POCKW", .Kind = TokKind::ValueWord, .LetterKey = "POCKW", .Letter = &TPst::POCKW, .FormatKey = "POCKW", .Format = &TWordFormats::POCKW, .Value = &TCurr::POCKW, .Var = WordVar::Value, .AssignAs = "POCKW", .Load = WordLoad::Real, .RealField = &TPathElem::PockW},
    {.Name = "POCKH", .Kind = TokKind::ValueWord, .LetterKey = "POCKH", .Letter = &TPst::POCKH, .FormatKey = "POCKH", .Format = &TWordFormats::POCKH, .Value = &TCurr::POCKH, .Var = WordVar::Value, .AssignAs = "POCKH", .Load = WordLoad::Real, .RealField = &TPathElem::PockH},
    // The machine's own words: their letters are read whole, and the
    // variable of each is its machine text, where an assignment stores its value.
    {.Name = "M1", .Kind = TokKind::ValueWord, .LetterKey = "M1", .Read = LetterRead::Whole, .FormatKey = "M1", .Var = WordVar::Letter, .AssignAs = "M1", .Misc = 1},
    {.Name = "M2", .Kind = TokKind::ValueWord, .LetterKey = "M2", .Read = LetterRead::Whole, .FormatKey = "M2", .Var = WordVar::Letter, .AssignAs = "M2", .Misc = 2},
    {.Name = "M3", .Kind = TokKind::ValueWord, .LetterKey = "M3", .Read = LetterRead::Whole, .FormatKey = "M3", .Var = WordVar::Letter, .AssignAs = "M3", .Misc = 3},
    {.Name = "M4", .Kind = TokKind::ValueWord, .LetterKey = "M4", .Read = LetterRead::Whole, .FormatKey = "M4", .Var = WordVar::Letter, .AssignAs = "M4", .Misc = 4},
    {.Name = "M5", .Kind = TokKind::ValueWord, .LetterKey = "M5", .Read = LetterRead::Whole, .FormatKey = "M5", .Var = WordVar::Letter, .AssignAs = "M5", .Misc = 5},
    {.Name = "M6", .Kind = TokKind::ValueWord, .LetterKey = "M6", .Read = LetterRead::Whole, .FormatKey = "M6", .Var = WordVar::Letter, .AssignAs = "M6", .Misc = 6},
    {.Name = "M7", .Kind = TokKind::ValueWord, .LetterKey = "M7", .Read = LetterRead::Whole, .FormatKey = "M7", .Var = WordVar::Letter, .AssignAs = "M7", .Misc = 7},
    {.Name = "M8", .Kind = TokKind::ValueWord, .LetterKey = "M8", .Read = LetterRead::Whole, .FormatKey = "M8", .Var = WordVar::Letter, .AssignAs = "M8", .Misc = 8},
    {.Name = "M9", .Kind = TokKind::ValueWord, .LetterKey = "M9", .Read = LetterRead::Whole, .FormatKey = "M9", .Var = WordVar::Letter, .AssignAs = "M9", .Misc = 9},
    // Words without a letter or format key: the all-zero format.
    {.Name = "DTOP", .Kind = TokKind::ValueWord, .Format = &TWordFormats::DTOP, .Value = &TCurr::DTOP, .Load = WordLoad::Float, .FloatField = &TPathElem::DTop},
    {.Name = "SAFEH", .Kind = TokKind::ValueWord, .Format = &TWordFormats::SAFEH, .Value = &TCurr::SAFEH, .AssignAs = "SAFEH", .Load = WordLoad::Copy, .CopyOf = &TCurr::DINITDEPTH},
    // The move from the last written value, and its sign.
    {.Name = "iX", .Kind = TokKind::Incremental, .Letter = &TPst::X, .Format = &TWordFormats::X, .Value = &TCurr::X, .Last = &TLastWritten::X, .Sign = true},
    {.Name = "iY", .Kind = TokKind::Incremental, .Letter = &TPst::Y, .Format = &TWordFormats::Y, .Value = &TCurr::Y, .Last = &TLastWritten::Y, .Sign = true},
    {.Name = "iZ", .Kind = TokKind::Incremental, .Letter = &TPst::Z, .Format = &TWordFormats::Z, .Value = &TCurr::Z, .Last = &TLastWritten::Z, .Sign = true},
    // The arc centre, absolute: the letters, formats and last texts of I, J, K.
    {.Name = "aI", .Kind = TokKind::Axis, .Letter = &TPst::I, .Format = &TWordFormats::I, .Value = &TCurr::aI, .Last = &TLastWritten::I, .Sign = true, .Var = WordVar::Value, .AssignAs = "aI", .Load = WordLoad::Centre, .Axis = 0},
    {.Name = "aJ", .Kind = TokKind::Axis, .Letter = &TPst::J, .Format = &TWordFormats::J, .Value = &TCurr::aJ, .Last = &TLastWritten::J, .Sign = true, .Var = WordVar::Value, .AssignAs = "aJ", .Load = WordLoad::Centre, .Axis = 1},
    {.Name = "aK", .Kind = TokKind::Axis, .Letter = &TPst::K, .Format = &TWordFormats::K, .Value = &TCurr::aK, .Last = &TLastWritten::K, .Sign = true, .Var = WordVar::Value, .AssignAs = "aK", .Load = WordLoad::Centre, .Axis = 2},
    // Only signs: those of I, J, K.
    {.Name = "iI", .Value = &TCurr::I, .Sign = true},
    {.Name = "iJ", .Value = &TCurr::J, .Sign = true},
    {.Name = "iK", .Value = &TCurr::K, .Sign = true},
    // The G letter and a code.
    {.Name = "INCH", .Kind = TokKind::GCode, .LetterKey = "INCH", .Letter = &TPst::INCH},
    {.Name = "MM", .Kind = TokKind::GCode, .LetterKey = "MM", .Letter = &TPst::MM},
    {.Name = "FPM", .Kind = TokKind::GCode, .LetterKey = "FPM", .Letter = &TPst::FPM, .LetterDefault = "*"},
    {.Name = "FPR", .Kind = TokKind::GCode, .LetterKey = "FPR", .Letter = &TPst::FPR, .LetterDefault = "*"},
    {.Name = "MAXRPM", .Kind = TokKind::GCode, .LetterKey = "MAXRPM", .Letter = &TPst::MAXRPM, .LetterDefault = "*"},
    {.Name = "STEPDRILL", .Kind = TokKind::GCode, .LetterKey = "STEPDRILL", .Letter = &TPst::STEPDRILL, .LetterDefault = "*"},
    {.Name = "CUTCOMPOFF", .Kind = TokKind::GCode, .LetterKey = "CUTCOMPOFF", .Letter = &TPst::CUTCOMPOFF, .LetterDefault = "*"},
    {.Name = "CUTCOMPLEFT", .Kind = TokKind::GCode, .LetterKey = "CUTCOMPLEFT", .Letter = &TPst::CUTCOMPLEFT, .LetterDefault = "*"},
    {.Name = "CUTCOMPRIGHT", .Kind = TokKind::GCode, .LetterKey = "CUTCOMPRIGHT", .Letter = &TPst::CUTCOMPRIGHT, .LetterDefault = "*"},
    {.Name = "NOCONSTCUTSPEED", .Kind = TokKind::GCode, .LetterKey = "NOCONSTCUTSPEED", .Letter = &TPst::NOCONSTCUTSPEED, .LetterDefault = "*"},
    {.Name = "CONSTCUTSPEED", .Kind = TokKind::GCode, .LetterKey = "CONSTCUTSPEED", .Letter = &TPst::CONSTCUTSPEED, .LetterDefault = "*"},
    // The AUX letter and a code. The coolant-and-spindle token reads the key COLLANDSPDLON.
    {.Name = "AUX", .LetterKey = "AUX", .Letter = &TPst::AUX},
    {.Name = "SPDLFWD", .Kind = TokKind::AuxCode, .LetterKey = "SPDLFWD", .Letter = &TPst::SPDLFWD, .LetterDefault = "*"},
    {.Name = "SPDLBWD", .Kind = TokKind::AuxCode, .LetterKey = "SPDLBWD", .Letter = &TPst::SPDLBWD, .LetterDefault = "*"},
    {.Name = "SPDLOFF", .Kind = TokKind::AuxCode, .LetterKey = "SPDLOFF", .Letter = &TPst::SPDLOFF, .LetterDefault = "*"},
    {.Name = "COOLON", .Kind = TokKind::AuxCode, .LetterKey = "COOLON", .Letter = &TPst::COOLON, .LetterDefault = "*"},
    {.Name = "COOLOFF", .Kind = TokKind::AuxCode, .LetterKey = "COOLOFF", .Letter = &TPst::COOLOFF, .LetterDefault = "*"},
    {.Name = "PROGRAMEND", .Kind = TokKind::AuxCode, .LetterKey = "PROGRAMEND", .Letter = &TPst::PROGRAMEND, .LetterDefault = "*"},
    {.Name = "COOLANDSPDLON", .Kind = TokKind::AuxCode, .LetterKey = "COLLANDSPDLON", .Letter = &TPst::COLLANDSPDLON, .LetterDefault = "*"},
    // Motions: the G letter and the code in format G. A motion is named by
    // the type text of the elements whose section it belongs to; the
    // incremental twins are motions of their own with the same codes.
    {.Name = "LP", .Kind = TokKind::Motion, .LetterKey = "LP", .Letter = &TPst::LP, .Format = &TWordFormats::G, .Motion = "-1"},
    {.Name = "ILP", .Kind = TokKind::Motion, .Letter = &TPst::LP, .Format = &TWordFormats::G, .Motion = "5"},
    {.Name = "LR", .Kind = TokKind::Motion, .LetterKey = "LR", .Letter = &TPst::LR, .Format = &TWordFormats::G, .Motion = "0"},
    {.Name = "ILR", .Kind = TokKind::Motion, .Letter = &TPst::LR, .Format = &TWordFormats::G, .Motion = "6"},
    {.Name = "LF", .Kind = TokKind::Motion, .LetterKey = "LF", .Letter = &TPst::LF, .Format = &TWordFormats::G, .Motion = "1"},
    {.Name = "ILF", .Kind = TokKind::Motion, .Letter = &TPst::LF, .Format = &TWordFormats::G, .Motion = "7"},
    {.Name = "CFCW", .Kind = TokKind::Motion, .LetterKey = "CFCW", .Letter = &TPst::CFCW, .Format = &TWordFormats::G, .Motion = "2"},
    {.Name = "ICFCW", .Kind = TokKind::Motion, .Letter = &TPst::CFCW, .Format = &TWordFormats::G, .Motion = "8"},
    {.Name = "CFCCW", .Kind = TokKind::Motion, .LetterKey = "CFCCW", .Letter = &TPst::CFCCW, .Format = &TWordFormats::G, .Motion = "3"},
    {.Name = "ICFCCW", .Kind = TokKind::Motion, .Letter = &TPst::CFCCW, .Format = &TWordFormats::G, .Motion = "9"},
    // Letters alone. There is none of Y or J; A, B, C, P, Q, U and W are
    // letters of these alone.
    {.Name = "CA", .Kind = TokKind::LetterOnly, .LetterKey = "A", .Letter = &TPst::A},
    {.Name = "CB", .Kind = TokKind::LetterOnly, .LetterKey = "B", .Letter = &TPst::B},
    {.Name = "CC", .Kind = TokKind::LetterOnly, .LetterKey = "C", .Letter = &TPst::C},
    {.Name = "CD", .Kind = TokKind::LetterOnly, .Letter = &TPst::D},
    {.Name = "CF", .Kind = TokKind::LetterOnly, .Letter = &TPst::FEED},
    {.Name = "CH", .Kind = TokKind::LetterOnly, .Letter = &TPst::H},
    {.Name = "CI", .Kind = TokKind::LetterOnly, .Letter = &TPst::I},
    {.Name = "CK", .Kind = TokKind::LetterOnly, .Letter = &TPst::K},
    {.Name = "CO", .Kind = TokKind::LetterOnly, .Letter = &TPst::PROGPREFIX},
    {.Name = "CP", .Kind = TokKind::LetterOnly, .LetterKey = "P", .Letter = &TPst::P},
    {.Name = "CQ", .Kind = TokKind::LetterOnly, .LetterKey = "Q", .Letter = &TPst::Q},
    {.Name = "CS", .Kind = TokKind::LetterOnly, .Letter = &TPst::SPEED},
    {.Name = "CT", .Kind = TokKind::LetterOnly, .Letter = &TPst::TOOL},
    {.Name = "CU", .Kind = TokKind::LetterOnly, .LetterKey = "U", .Letter = &TPst::U},
    {.Name = "CW", .Kind = TokKind::LetterOnly, .LetterKey = "W", .Letter = &TPst::W},
    {.Name = "CX", .Kind = TokKind::LetterOnly, .Letter = &TPst::X},
    {.Name = "CZ", .Kind = TokKind::LetterOnly, .Letter = &TPst::Z},
    {.Name = "CRAD", .Kind = TokKind::LetterOnly, .Letter = &TPst::R},
    // The rest of the tokens and texts of section MACHINE.
    {.Name = "MAXSPEED", .Kind = TokKind::MaxSpeed, .Letter = &TPst::SPEED},
    {.Name = "REFMOVE", .Kind = TokKind::RefMove, .LetterKey = "RefMove", .Letter = &TPst::RefMove, .LetterDefault = "*", .Read = LetterRead::Bracketed},
    {.Name = "COMMENT", .Kind = TokKind::Comment, .Value = &TCurr::COMMENT, .Load = WordLoad::Text, .TextField = &TPathElem::Comment},
    {.Name = "CSTART", .LetterKey = "CSTART", .Letter = &TPst::CSTART, .Read = LetterRead::Whole},
    {.Name = "CSLUT", .LetterKey = "CSLUT", .Letter = &TPst::CSLUT, .Read = LetterRead::Whole},
    {.Name = "TXT", .Kind = TokKind::Txt, .Value = &TCurr::TXT, .Load = WordLoad::Text, .TextField = &TPathElem::Txt},
    {.Name = "INC", .Kind = TokKind::Inc},
    {.Name = "ABS", .Kind = TokKind::Abs},
};
// clang-format on

inline constexpr std::size_t kNcWordCount = std::size(kNcWords);

// The row of a name known when the program is built.
consteval const NcWordDef& NcWord(std::string_view name) {
  for (const NcWordDef& w : kNcWords)
    if (w.Name == name) return w;
  throw "no such word";  // not a constant expression: the build fails
}

// The row whose token has this name (case-sensitive); nullptr: none.
const NcWordDef* FindTokenWord(std::string_view name);
// The row whose sign '±NAME' writes; nullptr: none.
const NcWordDef* FindSignWord(std::string_view name);
// The row an assignment to `name` stores into; nullptr: none.
const NcWordDef* FindAssignedWord(std::string_view name);

// A row's letter, format and value in the records (const or not); nullptr
// where it has none.
template <class Pst>
requires std::same_as<std::remove_const_t<Pst>, TPst>
auto* LetterOf(Pst& m, const NcWordDef& w) {
  return w.Misc ? &m.MISC[std::size_t(w.Misc)] : w.Letter ? &(m.*w.Letter) : nullptr;
}
template <class Formats>
requires std::same_as<std::remove_const_t<Formats>, TWordFormats>
auto* FormatOf(Formats& f, const NcWordDef& w) {
  return w.Misc ? &f.M[std::size_t(w.Misc)] : w.Format ? &(f.*w.Format) : nullptr;
}
template <class Curr>
requires std::same_as<std::remove_const_t<Curr>, TCurr>
auto* ValueOf(Curr& c, const NcWordDef& w) {
  return w.Misc ? &c.MISC[std::size_t(w.Misc)] : w.Value ? &(c.*w.Value) : nullptr;
}

// How many rows the loader fills in this way.
constexpr std::size_t CountLoads(WordLoad load) {
  std::size_t n = 0;
  for (const NcWordDef& w : kNcWords) n += w.Load == load;
  return n;
}

// The indices of those rows, in catalogue order.
template <WordLoad Load>
inline constexpr auto kLoadRows = [] {
  std::array<std::size_t, CountLoads(Load)> rows{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kNcWordCount; ++i)
    if (kNcWords[i].Load == Load) rows[n++] = i;
  return rows;
}();

}  // namespace engine
