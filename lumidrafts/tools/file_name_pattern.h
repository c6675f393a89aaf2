// The file-name pattern engine: the new name of one photo file from a naming rule (title, running
// number, date and time), a separator, date and time formats, a prefix, a postfix and the output
// extension; and the option lists and messages of the naming controls that use it.
#pragma once

#include <ctime>
#include <string>

// One file to name: the rename tool keeps the name it computed beside the path; the batch run
// fills only the path.
struct FileNameItem {
    std::string path;
    std::string newName;
};

// Extension choices: 0 keeps the photo's own, then "jpg", "png", "bmp", anything else "gif".
enum FileNameExtension : int { kKeepExtension = 0, kJpgExtension = 1, kPngExtension = 2, kBmpExtension = 3 };
// Date sources: today, the file's creation date, the shot date of its Exif data.
enum FileNameDateSource : int { kDateToday = 0, kDateOfFile = 1, kDateOfShot = 2 };

// The name (no folder) "prefix body postfix . extension"; with newName false, the photo's title and
// the chosen extension. Empty when the prefix or the postfix holds a character a file name cannot
// hold, or when the name does not fit the formatting buffer: callers show GetInvalidNameMessage
// and neither save nor rename. now stands for the clock (tests); null reads it.
std::string ExpandFileNamePattern(const FileNameItem& file, int extension, bool newName, int rule, int dateSource,
                                  int separator, int dateFormat, int timeFormat, const std::string& prefix,
                                  const std::string& postfix, int number, int digits, const std::tm* now = nullptr);

// The moment a dated rule uses: the shot date (local time), else the file's birth time (its
// modification time where the file system keeps none), else today. now as above.
std::tm GetFileNameMoment(const std::string& path, int dateSource, const std::tm* now = nullptr);

// Which pieces a rule holds (the dialogs enable their controls by these).
bool NamingRuleHasNumber(int rule);
bool NamingRuleHasDate(int rule);
bool NamingRuleHasTime(int rule);
bool NamingRuleHasSeparator(int rule);

// The combo box lists, in index order (a selection index is the value the engine takes).
int GetNamingRuleCount();                  // 13
std::string GetNamingRuleName(int index);  // language text; empty outside the list
int GetSeparatorCount();                   // 5
std::string GetSeparatorName(int index);   // empty outside the list
int GetFormatCount();                      // 6, for dates and times alike
std::string GetDateFormatName(int index);  // "YYYY-MM-DD", ...; empty outside the list
std::string GetTimeFormatName(int index);  // "HH-MM-SS", ...; empty outside the list

// True when the text holds none of \ / : * ? " < > |
bool IsValidNamePart(const std::string& text);
// "You cannot use \ / : * ? " < > | as a file name." from the language table.
std::string GetInvalidNameMessage();
