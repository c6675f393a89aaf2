// The launcher's entry point and its mode routines.
#pragma once

#include "kestrap/switches.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kestrap {

// Where one start finds what it works with.
struct LauncherEnvironment {
    std::filesystem::path programFolder;  // the partner libraries lie here
    std::filesystem::path hiveFolder;     // the machine hive
    std::string commandLine;              // the raw command line, for the debug texts
};

// Reads the switches, runs the asked routine and gives the exit code it ends with.
int launcherMain(const std::vector<std::string>& args, const LauncherEnvironment& environment);

// The mode routines; each gives the exit code that ends the process.
int checkOffers(const LauncherState& state, const LauncherEnvironment& environment);
int checkToolbarOffer(const LauncherState& state, const LauncherEnvironment& environment);
int checkChromeOffer(const LauncherState& state, const LauncherEnvironment& environment);
int languageAnswer(const LauncherState& state, const LauncherEnvironment& environment);
int reportChromeCheck(const LauncherState& state, const LauncherEnvironment& environment);
int reportToolbarCheck(const LauncherState& state, const LauncherEnvironment& environment);
int reportDriveCheck(const LauncherState& state, const LauncherEnvironment& environment);
int launchChromeOffer(const LauncherState& state, const LauncherEnvironment& environment);
int launchDriveOffer(const LauncherState& state, const LauncherEnvironment& environment);
int runSelfTest();

// Holds the drive offer back for six months unless a stored date still holds it back.
void setNoDriveOfferUntil(const std::filesystem::path& hiveFolder, bool verbose);
// The same with the dates given.
void setNoDriveOfferUntil(const std::filesystem::path& hiveFolder, bool verbose, int today, int sixMonthsLater);

// The exit code a report mode gives when the partner library or its entry is missing.
inline constexpr int missingPartnerReason = 4096;

// The exit code a report mode gives when the check refuses with a reasons word of 0.
inline constexpr int refusedWithoutReasons = 255;

// The status the process can carry for an exit code. A process status holds eight bits, so a
// code outside 0..255 (a reasons mask with high bits, the missing-partner reason) becomes 255
// rather than wrapping, which could turn a refusal into 0, the answer for "allowed".
int processExitStatus(int code);

// The raw command line made from the argument vector, program name included.
std::string commandLineOf(const std::vector<std::string>& argv);

}  // namespace kestrap
