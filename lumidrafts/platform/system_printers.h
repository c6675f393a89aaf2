// The system's printers through its print server (CUPS): the default destination, a printer's
// paper with the margins the printer reports, and documents handed to a printer as jobs.
#pragma once

#include <string>

namespace afx::printers {

// A printer's paper in millimetres, as the printer reports it.
struct Paper {
    std::string name;   // the paper's short PWG name ("iso_a4"); empty for a size without one
    std::string media;  // the printer's own name of it, given back with a job
    double widthMm = 0, heightMm = 0;
    double leftMm = 0, rightMm = 0, topMm = 0, bottomMm = 0;
};

// The name of the system's default printer; empty when there is none or no server answers.
std::string DefaultPrinter();

// Whether the server knows the printer; |reason| gets the server's word when it does not.
bool PrinterExists(const std::string& printer, std::string* reason);

// The printer's paper of the given size, or its default paper when the size is 0 x 0; false when
// the printer cannot tell.
bool PrinterPaper(const std::string& printer, double widthMm, double heightMm, Paper* paper);

// Hands the PDF document to the printer as one job of one copy on the given media (the printer's
// name of it, or empty); false with the printer's reason when it refuses the job.
bool PrintDocument(const std::string& printer, const std::string& path, const std::string& title,
                   const std::string& media, std::string* reason);

}  // namespace afx::printers
