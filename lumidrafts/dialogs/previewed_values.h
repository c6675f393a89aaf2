// The values a filter dialog's preview was last computed from. A slider moved by keys updates
// the dialog's values without a new preview, so OK asks whether the preview still matches what
// was chosen before the caller takes it.
#pragma once

#include <optional>

template <class Values>
class CPreviewedValues {
public:
    void Mark(const Values& values) { m_values = values; }
    bool Matches(const Values& values) const { return m_values.has_value() && *m_values == values; }

private:
    std::optional<Values> m_values;
};
