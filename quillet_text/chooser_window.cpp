#include "quillet_text/chooser_window.h"

int32_t run_chooser_window(px_window*, window_list&, filter_window_state&, int32_t, const std::string&,
                           const std::vector<std::string>&) {
    return -1;
}
