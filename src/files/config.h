// KORVANTE.CFG and the configuration menu.
#pragma once
#include <string>
#include <string_view>

inline constexpr const char* kConfigFileName = "KORVANTE.CFG";

void ReadConfiguration();
// The file ReadConfiguration reads: KORVANTE.CFG of the working directory,
// or, when it has none, the installed one beside the help file found.
std::string ConfigurationToRead();
void SaveConfiguration();
void ConfigurationMenu();
void ChooseAnalysisType();

// Outcome of parsing the bytes of a configuration file into gSettings.
enum class ConfigParse { kOk, kFaulty };
// Fills the settings from the file's bytes (help index included); on
// kFaulty the caller applies the defaults. No screen output.
ConfigParse ParseConfiguration(std::string_view bytes);
// The file's bytes for the current settings, as SaveConfiguration writes them.
std::string FormatConfiguration();
// Writes the settings to path through a temporary file; false (last DOS
// error code set) leaves an existing file untouched.
bool WriteConfigurationFile(const std::string& path);

// Page geometry that leaves at least one printable line and sane sizes.
bool PageGeometryValid(long leftMargin, long pageLength, long topMargin, long bottomMargin);
