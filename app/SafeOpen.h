#pragma once
// Handing files and web addresses to the desktop without running anything. A path stored
// with a note can come from a backup or a database made elsewhere, and the web site from
// the installation file; the desktop's opener runs programs, scripts and desktop entries,
// so those are refused here and only documents and web pages are opened.
#include <QString>

class QUrl;

// Why the file at path must not be handed to the desktop (it is a program, a script or a
// desktop entry, by its execute permission, its name or its content); empty when it is a
// document that may be opened. A link is judged by the file it points to.
QString AttachmentRefusal(const QString &path);

// Opens a note's attachment with the desktop when it exists and is a document; otherwise
// says why not ("The selected attachment cannot be found.", the refusal with the full path,
// or that no program opens it). True when it was handed to the desktop.
bool OpenAttachment(const QString &path);

// An http or https address with a host.
bool IsWebAddress(const QUrl &url);

// Opens address in the browser when it is a web address; otherwise says that it is not
// one. True when it was handed to the desktop.
bool OpenWebAddress(const QString &address);
