// The machine definition file (.qdp): an ini file with section MACHINE
// (letters, codes, settings), FORMATDEFS (number formats 0..99), FORMATS
// (the format of every word) and the block sections of templates.
//
// Files written on Windows (Windows-1252, CR LF) and on Linux (UTF-8, LF)
// read alike: the shared profile reader (platform/ini.h) decodes the text
// to UTF-8 on loading.
//
// Ini rules: section and key names without regard to case, blanks around
// names and values removed, a value in one pair of matching quotes loses
// them, the first section and key of a name wins, lines without '=' and
// lines starting with ';' are skipped. A missing key gives
// the default; a key that is present with an empty value gives the empty
// text. An integer key whose value is not a whole integer (in 32 bits) gives
// its default (no reading of leading digits).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/records.h"

namespace engine {

// Reads the file into e.Machine. A missing file reads as an empty file
// (every key takes its default); a file that exists but cannot be read
// throws EngineError.
void LoadMachineFile(Engine& e, const std::string& path);

// Parses decoded text (UTF-8, any line ends) into `file`.
void ParseMachineText(TMachineFile& file, std::string_view text);

// The value of a key, or `def` when the section or key is missing.
std::string ReadMachineString(const Engine& e, std::string_view section, std::string_view key,
                              std::string_view def);

// An integer key: `def` when missing or not an integer.
std::int32_t ReadMachineInt(const Engine& e, std::string_view section, std::string_view key, std::int32_t def);

// True when the file has the section (names without regard to case).
bool MachineSectionExists(const Engine& e, std::string_view section);

// Loads the file named by e.Job.MachinePath, reads section MACHINE into
// e.MachineCodes and e.EngineCfg, copies the program number (cut to 10
// characters) and resets the output state.
void ReadMachineSettings(Engine& e);

// Reads FORMATDEFS 0..99 into e.FormatDefs and gives every word of FORMATS
// a copy of the format it names. Throws EngineError for a format number
// outside 0..99 or a format whose factor is not a number.
void ReadFormats(Engine& e);

}  // namespace engine
