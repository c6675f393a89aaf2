// The photo editor's program: the one application object and the framework's entry.
#include "lumidrafts/lumidrafts_app.h"

namespace {

CLumidraftsApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
