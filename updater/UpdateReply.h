#pragma once
// The update server's reply: a text of tokens separated by commas, blanks, tabs and line
// breaks. A token in double quotes may hold those characters; a doubled double quote in it
// stands for one. Recognised tokens: "Latest", "Get" followed by the installer's URL, "Run".
#include <QString>
#include <QStringList>

QStringList TokenizeUpdateReply(const QString &reply);
