/*
 * Splits an object's comma-separated record into fields and converts single fields to and from
 * numbers. Readers and writers form pairs, so a change of format on one side needs the same change
 * on the other.
 */
#include "lumidrafts/canvas/object_record.h"

#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/string_format.h"

#include <cstdlib>

bool ReadObjectRecord(const std::string& record, std::vector<std::string>& fields) {
    fields.clear();
    return ParseCsvLine(record, fields);
}

int RecordInt(const std::string& field) { return ParseLeadingInt(field); }

// Read as unsigned decimal to match ColourField: white, 0xFFFFFF, is written as 16777215.
COLORREF RecordColour(const std::string& field) { return static_cast<COLORREF>(strtoul(field.c_str(), nullptr, 10)); }

float RecordFloat(const std::string& field) { return static_cast<float>(StringToDouble(field.c_str())); }

std::string IntField(int value) { return std::to_string(value); }

std::string ColourField(COLORREF value) { return std::to_string(value); }

std::string FlagField(bool value) { return value ? "1" : "0"; }

std::string FloatField(float value) { return FloatToString(static_cast<double>(value)); }
