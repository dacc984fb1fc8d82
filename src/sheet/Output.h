#pragma once
// Where finished workbooks go: the templates and reports folders, and the rules for writing an
// output file without ever touching a file the user has open.
#include <QString>

namespace sheet {

class Workbook;

// The folder of the workbook templates: "templates" beside the program, or in the data folder of a
// packaged program (core::installation).
QString templatesFolder();
// The folder of the outputs: the "REPORTSDIR" setting when it is not empty, else "reports"
// beside the program, or "<documents>/<program> reports" for a packaged program.
QString reportsFolder(const QString &reportsDirSetting);

// Whether LibreOffice holds the file open: its lock file ".~lock.<name>#" lies beside it.
bool isHeldOpen(const QString &path);
// The file an output for path is written to: path itself, or when LibreOffice holds it open
// the first of "<name> (2).xlsx", "<name> (3).xlsx" ... that it does not hold open (an earlier
// output of that name that is not open is replaced, as path itself would be).
QString outputPath(const QString &path);

struct SavedOutput {
    QString path;        // the file written
    QString requested;   // the file asked for
    bool diverted() const { return path != requested; }
    // "The workbook was saved as <path>.", or, when the requested file was open, why it went
    // elsewhere; for the message that tells the user where the file is.
    QString message() const;
};

// Saves the workbook as outputPath(path), creating its folder when missing; the file is
// written to a temporary file in the same folder and renamed over an earlier one. Throws
// sheet::Error with the system's text and the path when that fails; an earlier file of the
// same name then stays as it was.
SavedOutput saveOutput(Workbook &workbook, const QString &path);

} // namespace sheet
