/*
 * Defaults the display path to the file path and reports real label changes to the handler.
 */
#include "quillet_text/sheet.h"

std::string sheet::display_path() const { return file_path(); }

void sheet::set_label_detail(const std::string& detail) {
    if (detail == label_detail_) return;
    label_detail_ = detail;
    if (handler_) handler_->on_sheet_changed(this);
}
