#pragma once
#include <QString>

// Where the running program finds what it ships with and keeps what it writes. A program run from
// its build tree keeps everything beside itself; a program installed from the Debian package lies
// in <prefix>/bin with its shipped files in <prefix>/share/paytrove, keeps each user's settings
// under $XDG_CONFIG_HOME/paytrove/, writes reports under the user's documents folder and never
// writes under <prefix>.
namespace core::installation {

// Installed from a package: the program's folder is "<prefix>/bin" and "<prefix>/share/paytrove"
// exists.
bool isPackaged();

// The shipped files (templates, the login picture): "<prefix>/share/paytrove" when packaged, the
// program's folder otherwise.
QString dataFolder();

// The office's defaults of a packaged install ("/etc/paytrove" for the prefix "/usr"); empty when
// not packaged.
QString configFolder();

// What every program answers to --version: the version text and the build number.
QString versionLine();

} // namespace core::installation
