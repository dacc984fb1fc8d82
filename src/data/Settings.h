#pragma once
#include "core/IniFile.h"
#include <QByteArray>
#include <QPointF>
#include <QString>
#include <optional>

namespace data {

// A text key of the settings file and the value it has when missing.
struct TextSetting {
    const char *section;
    const char *key;
    const char *defaultValue;
};

// An integer key of the settings file; a missing value or one that is not a whole number
// reads as the default.
struct IntegerSetting {
    const char *section;
    const char *key;
    int defaultValue;
};

// Every section and key of the settings file of a workstation.
namespace settings {

// Installation settings, set up when the program is installed; the program writes only the texts
// of the printed ADA form (from the configuration window).
inline constexpr TextSetting kHeader1{"INSTALLATION", "HEADER1", "#"};      // the organisation's name
inline constexpr TextSetting kHeader2{"INSTALLATION", "HEADER2", "#"};      // its address line
inline constexpr TextSetting kBackupKey{"INSTALLATION", "BACKUPKEY", ""};  // 64 hexadecimal digits; see backupKey()
// The fixed texts of the printed ADA form, empty when not set.
inline constexpr TextSetting kAdaAgencyName{"INSTALLATION", "ADAAGENCYNAME", ""};        // name of agency/entity
inline constexpr TextSetting kAdaAgencyAddress{"INSTALLATION", "ADAAGENCYADDRESS", ""};  // its address
inline constexpr TextSetting kAdaAccountName{"INSTALLATION", "ADAACCOUNTNAME", ""};      // the account debited:
inline constexpr TextSetting kAdaAccountNumber{"INSTALLATION", "ADAACCOUNTNUMBER", ""};  //   name and number
inline constexpr TextSetting kAdaBankName{"INSTALLATION", "ADABANKNAME", ""};            // depository bank
inline constexpr TextSetting kAdaBankBranch{"INSTALLATION", "ADABANKBRANCH", ""};        //   and its branch

// Connection.
inline constexpr TextSetting kDbName{"DATABASE", "dbname", ""};            // database name given to the client
inline constexpr IntegerSetting kIdleTime{"DATABASE", "IDLETIME", 0};      // read before connecting, not applied
inline constexpr TextSetting kLastUserId{"LASTUSER", "USERID", ""};        // last user id that logged in
inline constexpr IntegerSetting kUpgradeLevel{"UPDATES", "number", 0};     // schema upgrade level done here

// What the windows remember.
inline constexpr IntegerSetting kLabelTop{"SAVE", "LABELTOP", 404};        // top of the main window's caption
inline constexpr TextSetting kFundCode{"SAVE", "FUNDCODE", ""};            // written empty at every disconnect
inline constexpr TextSetting kBank{"SAVE", "BANK", ""};                    // bank and account proposed for
inline constexpr TextSetting kAcctNum{"SAVE", "ACCTNUM", ""};              //   a new check or ADA
inline constexpr TextSetting kSig1{"SAVE", "SIG1", ""};                    // signatories and designations
inline constexpr TextSetting kSig1Pos{"SAVE", "SIG1POS", ""};              //   proposed for the next check
inline constexpr TextSetting kSig2{"SAVE", "SIG2", ""};                    //   or ADA
inline constexpr TextSetting kSig2Pos{"SAVE", "SIG2POS", ""};
inline constexpr IntegerSetting kUnreleasedMonth{"SAVE", "UnreleasedMonth", 0};
inline constexpr IntegerSetting kUnreleasedYear{"SAVE", "UnreleasedYear", 0};
inline constexpr IntegerSetting kUnreleasedAcct{"SAVE", "UnreleasedAcct", 0};
inline constexpr IntegerSetting kRciMonth{"SAVE", "RCIMonth", 0};
inline constexpr IntegerSetting kRciYear{"SAVE", "RCIYear", 0};
inline constexpr IntegerSetting kRciAcct{"SAVE", "RCIAcct", 0};
inline constexpr IntegerSetting kWTaxMonth{"SAVE", "WTaxMonth", 0};
inline constexpr IntegerSetting kWTaxYear{"SAVE", "WTaxYear", 0};
inline constexpr IntegerSetting kMonthInvMonth{"SAVE", "MonthInvMonth", 0};
inline constexpr IntegerSetting kMonthInvYear{"SAVE", "MonthInvYear", 0};

// Report settings.
inline constexpr IntegerSetting kStartYear{"SETTINGS", "STARTYEAR", 2006};   // first year of the year lists
inline constexpr IntegerSetting kStartYearWithholding{"SETTINGS", "STARTYEAR", 2020};  // same key, tax report
inline constexpr TextSetting kRciFooter{"SETTINGS", "RCIFOOTER", "1"};       // "2": two-box footer

// Workbooks: the folder that receives them (empty: "reports" beside the program) and the command
// that opens a saved one, "%f" standing for its path (empty: the desktop's default program).
inline constexpr TextSetting kReportsDir{"SETTINGS", "REPORTSDIR", ""};
inline constexpr TextSetting kSpreadsheet{"SETTINGS", "SPREADSHEET", ""};
// The private release key (a PEM file) of the workstation that uploads new builds of the program;
// a path relative to the program's folder, or absolute. Empty elsewhere.
inline constexpr TextSetting kReleaseKey{"SETTINGS", "RELEASEKEY", ""};

// Printing without a printer: the folder that receives the PDF files; empty means
// defaultPdfFolder().
inline constexpr TextSetting kPdfFolder{"PRINTING", "PDFFOLDER", ""};

// Printer alignment of this workstation: how far each output on pre-printed stock is moved right
// (X) and down (Y), in millimetres with one decimal; see Settings::printOffset().
inline constexpr TextSetting kCheckOffsetX{"PRINTER", "CHECKOFFSETX", "0"};
inline constexpr TextSetting kCheckOffsetY{"PRINTER", "CHECKOFFSETY", "0"};
inline constexpr TextSetting kDuplicateOffsetX{"PRINTER", "DUPLICATEOFFSETX", "0"};
inline constexpr TextSetting kDuplicateOffsetY{"PRINTER", "DUPLICATEOFFSETY", "0"};
inline constexpr TextSetting kAdaOffsetX{"PRINTER", "ADAOFFSETX", "0"};
inline constexpr TextSetting kAdaOffsetY{"PRINTER", "ADAOFFSETY", "0"};

} // namespace settings

// The outputs printed on pre-printed stock, each with its own printer alignment.
enum class PrintedStock { Check, Duplicate, Ada };

// The settings file of this workstation: "<folder of the program>/<program>.ini", or the
// file named by --settings. Every read and write opens and closes the file.
class Settings {
public:
    static QString filePath();
    // Uses another settings file (the --settings option; tests). An empty path returns to
    // the program's own file.
    static void setFileOverride(const QString &path);
    static core::IniFile file();

    static QString read(const TextSetting &setting);
    static int read(const IntegerSetting &setting);
    // Throw core::IniError, whose message names the file, when it cannot be written.
    static void write(const TextSetting &setting, const QString &value);
    static void write(const IntegerSetting &setting, int value);

    // The printer alignment of an output, millimetres (x right, y down): a value that is not a
    // number reads as 0, and each is rounded to one decimal and held within kMaxPrintOffset.
    static constexpr double kMaxPrintOffset = 50.0;
    static QPointF printOffset(PrintedStock stock);
    // Writes the offset as read back by printOffset() (rounded and held within the limit).
    static void writePrintOffset(PrintedStock stock, const QPointF &offsetMm);

    // The 32-byte key of the stored administrator password; nothing when BACKUPKEY is
    // missing or is not exactly 64 hexadecimal digits.
    static std::optional<QByteArray> backupKey();
    // The PDF folder setting, or defaultPdfFolder() when it is empty.
    static QString pdfFolder();
    // "<documents folder>/<program> PDF", or "<program folder>/PDF" without a documents folder.
    static QString defaultPdfFolder();
};

} // namespace data
