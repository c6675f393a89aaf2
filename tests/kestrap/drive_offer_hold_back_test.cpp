#include "kestrap/launcher.h"
#include "kestrap/offer_dates.h"
#include "kestrap/registry_store.h"
#include "launcher_harness.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace fs = std::filesystem;
using kestrap_test::allPartners;
using kestrap_test::Sandbox;

const std::string plainKey = "SOFTWARE\\Google\\No Drive Offer Until";
const std::string wowKey = "SOFTWARE\\Wow6432Node\\Google\\No Drive Offer Until";

std::optional<std::uint32_t> storedDate(const fs::path& hiveFile, const std::string& key) {
    std::optional<kestrap::Hive> hive = kestrap::parseHive(kestrap_test::readFile(hiveFile));
    if (!hive) return std::nullopt;
    const kestrap::HiveKey* found = hive->findKey(key);
    if (found == nullptr) return std::nullopt;
    for (const kestrap::HiveValue& value : found->values) {
        if (value.name == "Tavix" && value.type == kestrap::HiveValue::Type::dword) return value.dword;
    }
    return std::nullopt;
}

// The decision itself, with the dates given: the stored date holds the offer back from that day
// on; a missing or past date is replaced by the date six months ahead.
struct DecisionCase {
    const char* name;
    const char* storedLine;  // the value line under the key, or empty for none
    std::uint32_t expected;
};

void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

const DecisionCase decisionCases[] = {
    {"MissingValueCreated", "", 20241215},
    {"YesterdayReplaced", "Tavix=dword:20240614", 20241215},
    {"LongAgoReplaced", "Tavix=dword:19991231", 20241215},
    {"TodayKept", "Tavix=dword:20240615", 20240615},
    {"TomorrowKept", "Tavix=dword:20240616", 20240616},
    {"OtherTypeReplaced", "Tavix=sz:20991231", 20241215},
    {"NameWithOtherCaseKept", "TAVIX=dword:20990101", 20990101},
};

class HoldBackDecision : public testing::TestWithParam<DecisionCase> {};

TEST_P(HoldBackDecision, StoredDateAfterwards) {
    const DecisionCase& c = GetParam();
    support::temp_dir folder;
    std::string text = "[" + plainKey + "]\nOther=sz:kept\n" + c.storedLine + "\n";
    kestrap_test::writeFile(kestrap::hiveFileIn(folder.path()), text);

    kestrap::setNoDriveOfferUntil(folder.path(), false, 20240615, 20241215);

    std::optional<kestrap::Hive> hive = kestrap::parseHive(kestrap_test::readFile(kestrap::hiveFileIn(folder.path())));
    ASSERT_TRUE(hive);
    std::optional<kestrap::RegistryKey> key = kestrap::RegistryKey::open(folder.path(), plainKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->queryDword("Tavix"), c.expected);
    ASSERT_EQ(hive->findKey(plainKey)->values.front().name, "Other");
    EXPECT_EQ(hive->findKey(plainKey)->values.front().text, "kept");
}

INSTANTIATE_TEST_SUITE_P(Dates, HoldBackDecision, testing::ValuesIn(decisionCases),
                         [](const testing::TestParamInfo<DecisionCase>& info) { return info.param.name; });

// Through the program: "/set" with the drive offer allowed.
struct ProgramCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::optional<std::string> hiveText;  // nothing: no hive file
    enum class Expect { unchanged, plainRenewed, wowRenewed } expect;
    int status;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

const std::map<std::string, std::string> driveAllowed{{"STUB_GDCC", "1 0"}};

const ProgramCase programCases[] = {
    {"PastDateOverwritten",
     {"/set"},
     driveAllowed,
     "[" + plainKey + "]\nTavix=dword:20000101\n",
     ProgramCase::Expect::plainRenewed,
     3},
    {"FutureDateKept",
     {"/set"},
     driveAllowed,
     "[" + plainKey + "]\nTavix=dword:29991231\n",
     ProgramCase::Expect::unchanged,
     3},
    {"MissingValueCreated",
     {"/set"},
     driveAllowed,
     "[" + plainKey + "]\nOther=dword:5\n",
     ProgramCase::Expect::plainRenewed,
     3},
    {"MissingKeyStaysMissing",
     {"/set"},
     driveAllowed,
     "[SOFTWARE\\Google]\nOther=dword:5\n",
     ProgramCase::Expect::unchanged,
     3},
    {"NoHiveFile", {"/set"}, driveAllowed, std::nullopt, ProgramCase::Expect::unchanged, 3},
    {"MalformedHiveLeftAlone",
     {"/set"},
     driveAllowed,
     "[" + plainKey + "]\nTavix=dword:abc\n",
     ProgramCase::Expect::unchanged,
     3},
    {"WowKeyWhenPlainMissing",
     {"/set"},
     driveAllowed,
     "[" + wowKey + "]\nTavix=dword:20000101\n",
     ProgramCase::Expect::wowRenewed,
     3},
    {"PlainKeyFirst",
     {"/set"},
     driveAllowed,
     "[" + wowKey + "]\nTavix=dword:20000101\n\n[" + plainKey + "]\nTavix=dword:20000101\n",
     ProgramCase::Expect::plainRenewed,
     3},
    {"KeyNameCaseIgnored",
     {"/set"},
     driveAllowed,
     "[software\\google\\no drive offer until]\n",
     ProgramCase::Expect::plainRenewed,
     3},
    {"WithoutSetNothingWritten",
     {},
     driveAllowed,
     "[" + plainKey + "]\nTavix=dword:20000101\n",
     ProgramCase::Expect::unchanged,
     3},
    {"DriveRefusedNothingWritten",
     {"/set"},
     {{"STUB_GDCC", "0 1"}},
     "[" + plainKey + "]\nTavix=dword:20000101\n",
     ProgramCase::Expect::unchanged,
     0},
    {"BrowserAllowedFirst",
     {"/set"},
     {{"STUB_GCCC", "1 0"}, {"STUB_GDCC", "1 0"}},
     "[" + plainKey + "]\nTavix=dword:20000101\n",
     ProgramCase::Expect::unchanged,
     2},
    {"ReportModeNeverWrites",
     {"/set", "/reasongdcc"},
     driveAllowed,
     "[" + plainKey + "]\nTavix=dword:20000101\n",
     ProgramCase::Expect::unchanged,
     0},
};

class HoldBackThroughProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(HoldBackThroughProgram, HiveAfterwards) {
    const ProgramCase& c = GetParam();
    Sandbox sandbox;
    sandbox.installPartners(allPartners);
    if (c.hiveText) kestrap_test::writeFile(sandbox.hiveFile(), *c.hiveText);

    int before = kestrap::sixMonthsLaterYmd();
    kestrap_test::RunResult result = sandbox.run(c.args, c.env);
    int after = kestrap::sixMonthsLaterYmd();
    EXPECT_EQ(result.status, c.status);

    if (!c.hiveText) {
        EXPECT_FALSE(fs::exists(sandbox.hiveFile()));
        return;
    }
    if (c.expect == ProgramCase::Expect::unchanged) {
        EXPECT_EQ(kestrap_test::readFile(sandbox.hiveFile()), *c.hiveText);
        return;
    }
    const std::string& renewed = c.expect == ProgramCase::Expect::plainRenewed ? plainKey : wowKey;
    std::optional<std::uint32_t> date = storedDate(sandbox.hiveFile(), renewed);
    ASSERT_TRUE(date);
    // The run may cross midnight.
    EXPECT_TRUE(*date == static_cast<std::uint32_t>(before) || *date == static_cast<std::uint32_t>(after)) << *date;
    if (c.expect == ProgramCase::Expect::plainRenewed && c.hiveText->find(wowKey) != std::string::npos) {
        EXPECT_EQ(storedDate(sandbox.hiveFile(), wowKey), 20000101u);
    }
    for (const auto& entry : fs::directory_iterator(sandbox.hiveFolder()))
        EXPECT_EQ(entry.path().filename(), "machine.hive") << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Hive, HoldBackThroughProgram, testing::ValuesIn(programCases),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

}  // namespace
