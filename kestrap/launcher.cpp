#include "kestrap/launcher.h"

#include "kestrap/desktop_windows.h"
#include "kestrap/message_box.h"
#include "kestrap/offer_dates.h"
#include "kestrap/partner_library.h"
#include "kestrap/registry_store.h"
#include "kestrap/system_language.h"

#include <cstdint>
#include <optional>

namespace kestrap {

namespace {

constexpr const char* chromeCheckEntry = "GoogleChromeCompatibilityCheck";
constexpr const char* toolbarCheckEntry = "ToolbarCompatibilityCheck";
constexpr const char* driveCheckEntry = "GoogleDriveCompatibilityCheck";
constexpr const char* launchChromeEntry = "LaunchGoogleChrome";
constexpr const char* launchDriveEntry = "LaunchGoogleDrive";

constexpr int browserShellMode = 2;
constexpr int toolbarShellMode = 0;

constexpr const char* driveOfferKey = "SOFTWARE\\Google\\No Drive Offer Until";
constexpr const char* driveOfferKeyWow = "SOFTWARE\\Wow6432Node\\Google\\No Drive Offer Until";
constexpr const char* driveOfferValue = "Tavix";

struct CheckResult {
    int result = 0;
    std::uint32_t reasons = 0;
};

// One compatibility check; the reasons word starts at 0 for every call.
CheckResult callCheck(CompatibilityCheck* check, bool setFlag, int shellMode) {
    CheckResult out;
    out.reasons = 0;
    out.result = check(setFlag ? 1 : 0, shellMode, &out.reasons);
    return out;
}

// A report mode: 0 when the offer is allowed, else the reasons word. A refusal never exits 0,
// which callers read as "allowed": with no reason bits it gives 255, the status a refusal
// with reasons beyond eight bits already has.
int reportCheck(const LauncherEnvironment& environment, const char* library, const char* entry, int shellMode,
                const char* text, bool verbose) {
    PartnerLibrary partner(environment.programFolder, library);
    CompatibilityCheck* check = partner.entry<CompatibilityCheck>(entry);
    if (check == nullptr) return missingPartnerReason;
    CheckResult answer = callCheck(check, false, shellMode);
    partner.free();
    if (verbose) showMessage("Kestrap", formatText(text, answer.result, answer.reasons));
    if (answer.result != 0) return 0;
    return answer.reasons == 0 ? refusedWithoutReasons : static_cast<int>(answer.reasons);
}

// One partner's turn while the offers are weighed: true when its check takes the offer. A missing
// library or entry passes the turn on. The text takes the command line, the result and the reasons.
bool offerTaken(const LauncherState& state, const LauncherEnvironment& environment, const char* library,
                const char* entry, int shellMode, const char* title, const char* text) {
    PartnerLibrary partner(environment.programFolder, library);
    CompatibilityCheck* check = partner.entry<CompatibilityCheck>(entry);
    if (check == nullptr) return false;
    CheckResult answer = callCheck(check, state.setFlag, shellMode);
    partner.free();
    if (state.verbose)
        showMessage(title, formatText(text, environment.commandLine.c_str(), answer.result, answer.reasons));
    return answer.result != 0;
}

}  // namespace

int checkOffers(const LauncherState& state, const LauncherEnvironment& environment) {
    if (offerTaken(state, environment, chromeLibrary, chromeCheckEntry, browserShellMode,
                   "GoogleChomeCompatibilityCheck", "GCCC %s\nRet:%d, Reason:0x%x"))
        return 2;
    if (offerTaken(state, environment, toolbarLibrary, toolbarCheckEntry, toolbarShellMode, "ToolbarCompatibilityCheck",
                   "TCC %s\nRet:%d Reason:0x%x"))
        return 1;
    if (offerTaken(state, environment, driveLibrary, driveCheckEntry, browserShellMode, "GoogleDriveCompatibilityCheck",
                   "GDCC %s\nRet:%d, Reason:0x%x")) {
        if (state.setFlag) setNoDriveOfferUntil(environment.hiveFolder, state.verbose);
        return 3;
    }
    return 0;
}

int checkToolbarOffer(const LauncherState& state, const LauncherEnvironment& environment) {
    PartnerLibrary partner(environment.programFolder, toolbarLibrary);
    auto* check = partner.entry<CompatibilityCheck>(toolbarCheckEntry);
    if (check == nullptr) return 0;
    partner.keepLoaded();
    CheckResult answer = callCheck(check, true, toolbarShellMode);
    if (state.verbose)
        showMessage("GTAPI", formatText("%s\nRet:%d Reason:0x%x", environment.commandLine.c_str(), answer.result,
                                        answer.reasons));
    return answer.result;
}

int checkChromeOffer(const LauncherState& state, const LauncherEnvironment& environment) {
    PartnerLibrary partner(environment.programFolder, chromeLibrary);
    auto* check = partner.entry<CompatibilityCheck>(chromeCheckEntry);
    if (check == nullptr) return 0;
    partner.keepLoaded();
    CheckResult off = callCheck(check, false, browserShellMode);
    CheckResult on = callCheck(check, true, browserShellMode);
    if (state.verbose)
        showMessage("GCAPI", formatText("%s\nRet_OFF:%d, nRet_ON:%d, Reason:0x%x", environment.commandLine.c_str(),
                                        off.result, on.result, on.reasons));
    return on.result;
}

int languageAnswer(const LauncherState& state, const LauncherEnvironment& environment) {
    LangId id = systemDefaultLangId();
    if (state.verbose)
        showMessage("Kestrap", formatText("%s\nID:%u LANG:%u SUBLANG:%u", environment.commandLine.c_str(),
                                          static_cast<unsigned>(id), primaryLanguageOf(id), subLanguageOf(id)));
    return static_cast<int>(state.mode == Mode::primaryLanguage ? primaryLanguageOf(id) : subLanguageOf(id));
}

int reportChromeCheck(const LauncherState& state, const LauncherEnvironment& environment) {
    return reportCheck(environment, chromeLibrary, chromeCheckEntry, browserShellMode,
                       "GoogleCCC. result_flag:%d reason:0x%x", state.verbose);
}

int reportToolbarCheck(const LauncherState& state, const LauncherEnvironment& environment) {
    return reportCheck(environment, toolbarLibrary, toolbarCheckEntry, toolbarShellMode,
                       "ToolbarCompatibilityCheck. result_flag:%d reason:0x%x", state.verbose);
}

int reportDriveCheck(const LauncherState& state, const LauncherEnvironment& environment) {
    return reportCheck(environment, driveLibrary, driveCheckEntry, browserShellMode,
                       "GoogleDriverCompatibilityCheck. result_flag:%d reason:0x%x", state.verbose);
}

int launchChromeOffer(const LauncherState& state, const LauncherEnvironment& environment) {
    PartnerLibrary partner(environment.programFolder, chromeLibrary);
    auto* launch = partner.entry<LaunchChrome>(launchChromeEntry);
    if (launch == nullptr) return 1;
    int launched = launch();
    partner.free();
    if (state.verbose)
        showMessage("Kestrap", formatText("LaunchGoogleChrome returns %d. (0:fail, 1:succeed) bBack:%d", launched,
                                          state.bBack ? 1 : 0));
    if (launched != 0 && state.bBack) sendBrowserWindowBack(state.verbose);
    return launched != 0 ? 0 : 1;
}

int launchDriveOffer(const LauncherState& state, const LauncherEnvironment& environment) {
    PartnerLibrary partner(environment.programFolder, driveLibrary);
    auto* launch = partner.entry<LaunchDrive>(launchDriveEntry);
    if (launch == nullptr) return 1;
    int launched = launch(state.bBack);
    partner.free();
    if (state.verbose)
        showMessage("Kestrap", formatText("LaunchGoogleDrive returns %d. (0:fail, 1:succeed) bBack:%d", launched,
                                          state.bBack ? 1 : 0));
    return launched != 0 ? 0 : 1;
}

int runSelfTest() { return 0; }

void setNoDriveOfferUntil(const std::filesystem::path& hiveFolder, bool verbose) {
    CalendarDay today;
    bool known = localToday(today);
    setNoDriveOfferUntil(hiveFolder, verbose, known ? ymdOf(today) : 0, known ? sixMonthsLaterOf(today) : 0);
}

void setNoDriveOfferUntil(const std::filesystem::path& hiveFolder, bool verbose, int today, int sixMonthsLater) {
    std::optional<RegistryKey> key = RegistryKey::open(hiveFolder, driveOfferKey);
    if (!key) key = RegistryKey::open(hiveFolder, driveOfferKeyWow);
    if (!key) return;
    std::optional<std::uint32_t> stored = key->queryDword(driveOfferValue);
    if (stored && storedDateHolds(*stored, today)) return;
    if (verbose) {
        if (stored)
            showMessage("setNoDriveOfferUntil()", formatText("NoDriveOfferUntil/Tavix:%d < today:%d, sixMonthsLater:%d",
                                                             static_cast<int>(*stored), today, sixMonthsLater));
        else
            showMessage("setNoDriveOfferUntil()",
                        formatText("NoDriveOfferUntil/Tavix:None, today:%d, sixMonthsLater:%d", today, sixMonthsLater));
    }
    key->setDword(driveOfferValue, static_cast<std::uint32_t>(sixMonthsLater));
}

int launcherMain(const std::vector<std::string>& args, const LauncherEnvironment& environment) {
    LauncherState state = readSwitches(args);
    switch (state.mode) {
    case Mode::none: return checkOffers(state, environment);
    case Mode::toolbarCheck: return checkToolbarOffer(state, environment);
    case Mode::chromeCheck: return checkChromeOffer(state, environment);
    case Mode::primaryLanguage:
    case Mode::subLanguage: return languageAnswer(state, environment);
    case Mode::reasonChrome: return reportChromeCheck(state, environment);
    case Mode::reasonToolbar: return reportToolbarCheck(state, environment);
    case Mode::reasonDrive: return reportDriveCheck(state, environment);
    case Mode::launchChrome:
        if (state.bBack) bringWindowToFront(state.targetWindow, state.verbose);
        return launchChromeOffer(state, environment);
    case Mode::launchDrive:
        if (state.bBack) bringWindowToFront(state.targetWindow, state.verbose);
        return launchDriveOffer(state, environment);
    case Mode::selfTest: return runSelfTest();
    }
    return 0;
}

int processExitStatus(int code) { return code >= 0 && code <= 255 ? code : 255; }

std::string commandLineOf(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& arg : argv) {
        if (!line.empty()) line += ' ';
        bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        if (quote) line += '"' + arg + '"';
        else line += arg;
    }
    return line;
}

}  // namespace kestrap
