#pragma once
// The file version of our own programs. Each program carries its version in a marker text,
// kFileVersionMarker followed by "major.minor.patch.build", so the version can be read from
// the file without running it.
#include <QString>

#define VRN_FILE_VERSION_MARKER "VRN-FileVersion="

// The version text marked in the file at path; "File Not Found" when the file does not
// exist; "error" when it cannot be read or carries no version mark.
QString GetFileVersionText(const QString &path);
